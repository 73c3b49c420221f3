#pragma once
// One value of a content file with its path from the file's root ("career[3].stops[1].position"), read
// with checks: every reader either returns a value of the asked shape and range or throws a ContentError
// naming the file, the path and what was expected.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace game {

class JsonField {
public:
    JsonField(std::string file, std::string path, const nlohmann::json* value);

    // Parses a whole file; a missing file or a syntax error throws with the file name (and the byte offset).
    static nlohmann::json ParseFile(const std::string& file);
    static nlohmann::json ParseText(const std::string& file, const std::string& text);

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const nlohmann::json& value() const { return *value_; }

    // A required member of an object.
    JsonField operator[](std::string_view name) const;
    // The member when present.
    bool Has(std::string_view name) const;
    // Every member must be one of names (catches misspelt fields).
    void AllowOnly(std::initializer_list<std::string_view> names) const;

    // The elements of an array of minCount..maxCount elements (without a maximum, at most
    // limits::kArrayElements).
    std::vector<JsonField> Array(std::size_t minCount = 0, std::size_t maxCount = SIZE_MAX) const;
    std::string String() const;
    bool Bool() const;
    // A number within [min, max].
    float Float(float min = -1e30f, float max = 1e30f) const;
    // A whole number within [min, max].
    int Int(int min = -2147483647, int max = 2147483647) const;
    // An array of 3 numbers.
    platform::Vector3 Vec3() const;
    // An array of 2 numbers.
    platform::Vector2 Vec2() const;
    // An array of numbers, each within [min, max].
    std::vector<float> Floats(std::size_t minCount, std::size_t maxCount, float min = -1e30f,
                              float max = 1e30f) const;
    std::vector<int> Ints(std::size_t minCount, std::size_t maxCount, int min, int max) const;

    // The optional forms: the member's value, or fallback when absent.
    float Float(std::string_view name, float fallback, float min = -1e30f, float max = 1e30f) const;
    int Int(std::string_view name, int fallback, int min = -2147483647, int max = 2147483647) const;
    bool Bool(std::string_view name, bool fallback) const;
    std::string String(std::string_view name, const std::string& fallback) const;

    // Throws "file: path: what".
    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::string Describe() const;
    std::string file_;
    std::string path_;
    const nlohmann::json* value_;
};

}  // namespace game
