/*
 * Forwards game events to the platform's analytics and decides, from a stored setting and the
 * settings store's location, where the local event file goes.
 */
#include "services/AnalyticsEvents.h"

#include "data/DataStorage.h"
#include "platform/analytics/Analytics.h"
#include "platform/settings/KeyValueStore.h"

namespace game {

void AnalyticsEvents::Initialize() {
    platform::Analytics::Initialize();
}

void AnalyticsEvents::DesignEvent(const std::string& name) {
    platform::Analytics::DesignEvent(name);
}

void AnalyticsEvents::DesignEvent(const std::string& name, float value) {
    platform::Analytics::DesignEvent(name, value);
}

void AnalyticsEvents::ProgressionEvent(Status status, const std::string& part1, const std::string& part2) {
    platform::Analytics::ProgressionEvent(status, part1, part2);
}

void AnalyticsEvents::LevelProgression(Status status) {
    ProgressionEvent(status, "Mode:", std::to_string(DataStorage::current_mode));
    ProgressionEvent(status, "BonusLevel:", std::to_string(DataStorage::bonus_level));
    ProgressionEvent(status, "CareerLevel:", std::to_string(DataStorage::current_level));
}

// The setting is stored inverted: a 1 turns the file off and any other number leaves it on.
bool AnalyticsEvents::FileLogging() {
    return platform::KeyValueStore::Current().GetInt(kFileOffKey) != 1;
}

void AnalyticsEvents::SetFileLogging(bool on) {
    // Stored before UseDataFolder runs, because that reads the setting back through FileLogging.
    platform::KeyValueStore::Current().SetInt(kFileOffKey, on ? 0 : 1);
    UseDataFolder();
}

// Does nothing without a local sink. An empty path stops the file; otherwise a store at
// "/data/settings.json" gives "/data/analytics.jsonl".
void AnalyticsEvents::UseDataFolder() {
    platform::LocalAnalyticsSink* sink = platform::Analytics::Local();
    if (!sink) return;
    const std::filesystem::path& store = platform::KeyValueStore::Current().File();
    if (store.empty() || !FileLogging()) {
        sink->SetLogPath({});
        return;
    }
    sink->SetLogPath(store.parent_path() / kFileName);
}

}  // namespace game
