#pragma once
// How much a content file may ask for. Each bound is far above what the game's own content uses and low
// enough that a mistaken or hostile file is refused with a message instead of taking the machine's memory.
// content/FORMAT.md states the same numbers.

#include <cstddef>

namespace game::limits {

// A content file's size in bytes, and how deep its arrays and objects may nest.
constexpr std::size_t kContentFileBytes = 16u << 20;
constexpr int kNestingDepth = 32;
// Any array the loaders read without a tighter bound of their own.
constexpr std::size_t kArrayElements = 1000;

// city.json
constexpr std::size_t kCityTrafficLoops = 32;
constexpr std::size_t kPedestrianAreas = 64;
constexpr std::size_t kSignals = 64;
constexpr std::size_t kDistricts = 64;
constexpr std::size_t kOpenBanks = 16;
// levels.json, per level
constexpr std::size_t kLevelTrafficLoops = 8;
constexpr std::size_t kPickups = 32;
constexpr std::size_t kAgentAreas = 16;
constexpr std::size_t kObstacles = 16;
constexpr std::size_t kFreeStarts = 100;

}  // namespace game::limits
