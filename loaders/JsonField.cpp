/*
 * Reads a JSON document through small views, each a pointer to one value together with the file
 * name and the path that led to it. ParseFile and ParseText produce the document; operator[] and
 * Array step into it and extend the path; the typed readers check kind and range and copy the
 * value out. Failed checks end in Fail, which throws a ContentError. The views own no JSON, so the
 * parsed document must outlive them.
 */
#include "loaders/JsonField.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loaders/ContentError.h"
#include "loaders/ContentLimits.h"
#include "loaders/SafeText.h"

namespace game {

using nlohmann::json;

namespace {

std::string Shown(const json& v);

std::string KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array of " + std::to_string(v.size());
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "true/false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "the number " + Shown(v);
        default:
            return "something else";
    }
}

// A value as the file has it, cut short: a bad field may be megabytes long.
std::string Shown(const json& v) {
    // Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8
    // where dump would otherwise throw a library exception in place of the ContentError being
    // built.
    return Clip(v.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

JsonField::JsonField(std::string file, std::string path, const nlohmann::json* value)
    : file_(std::move(file)), path_(std::move(path)), value_(value) {}

json JsonField::ParseFile(const std::string& file) {
    std::error_code ec;
    // The error_code overload does not throw. A missing file is neither a folder nor a regular
    // file, so it falls through to the open below and fails there.
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) throw ContentError(file + ": is a folder, not a content file");
    // The size is checked before anything is read into memory. A failed size query returns the
    // largest possible number and sets ec, so the !ec test keeps it from being reported as too
    // large.
    if (std::filesystem::is_regular_file(status) &&
        std::filesystem::file_size(file, ec) > limits::kContentFileBytes && !ec)
        throw ContentError(file + ": larger than " + std::to_string(limits::kContentFileBytes >> 20) +
                           " MB; not a content file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file + ": cannot be read (missing or not a file)");
    std::stringstream text;
    text << in.rdbuf();
    // An empty file is no read error: its empty text goes on to ParseText, which rejects it as
    // invalid JSON.
    if (in.bad()) throw ContentError(file + ": cannot be read");
    return ParseText(file, text.str());
}

json JsonField::ParseText(const std::string& file, const std::string& text) {
    // Refused while parsing, before the nesting is built: later walks over the value (its text for a
    // message, its destruction) would otherwise go as deep as the file does.
    const json::parser_callback_t depthCheck = [&file](int depth, json::parse_event_t event, json&) {
        // depth counts the containers already open, so with a limit of 32 the 33rd nested one is
        // refused. The ContentError is no json::exception and passes the catch below unchanged.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= limits::kNestingDepth)
            throw ContentError(file + ": nested deeper than " + std::to_string(limits::kNestingDepth) +
                               " arrays and objects");
        return true;
    };
    try {
        return json::parse(text, depthCheck);
    } catch (const json::exception& e) {
        // A syntax error, or a number beyond the range of a double. The library's message carries the line
        // and column of the fault.
        std::string what = e.what();
        // Cuts the library's bracketed prefix; a message without these words, such as a number
        // overflow, is kept from its start.
        const auto at = what.find("parse error");
        throw ContentError(file + ": not valid JSON: " + Clip(at == std::string::npos ? what : what.substr(at), 200));
    }
}

std::string JsonField::Describe() const {
    return path_.empty() ? std::string("(top level)") : path_;
}

void JsonField::Fail(const std::string& what) const {
    throw ContentError(file_ + ": " + Clip(Describe(), 120) + ": " + what);
}

JsonField JsonField::operator[](std::string_view name) const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    auto it = value_->find(name);
    const std::string child = path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    // The parent's value only fills the constructor here: Fail uses just the file and the path,
    // which already names the absent member.
    if (it == value_->end()) JsonField(file_, child, value_).Fail("missing (required)");
    return JsonField(file_, child, &*it);
}

bool JsonField::Has(std::string_view name) const {
    // A member written as null counts as present, so the optional readers then throw for its type
    // rather than return the fallback.
    return value_->is_object() && value_->contains(name);
}

void JsonField::AllowOnly(std::initializer_list<std::string_view> names) const {
    if (!value_->is_object()) Fail("expected an object, found " + KindOf(*value_));
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        bool known = false;
        for (std::string_view n : names) known = known || n == it.key();
        if (known) continue;
        std::string list;
        for (std::string_view n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        const std::string child = path_.empty() ? it.key() : path_ + "." + it.key();
        JsonField(file_, child, &*it).Fail("unknown field (expected one of: " + list + ")");
    }
}

std::vector<JsonField> JsonField::Array(std::size_t minCount, std::size_t maxCount) const {
    if (!value_->is_array()) Fail("expected an array, found " + KindOf(*value_));
    const std::size_t n = value_->size();
    // SIZE_MAX means the caller gave no maximum: the general limit of 1000 applies, raised to
    // minCount if that is larger.
    if (maxCount == SIZE_MAX) maxCount = std::max(minCount, limits::kArrayElements);
    if (n < minCount || n > maxCount) {
        std::string range = minCount == maxCount ? std::to_string(minCount)
                            : maxCount == SIZE_MAX
                                ? "at least " + std::to_string(minCount)
                                : std::to_string(minCount) + " to " + std::to_string(maxCount);
        Fail("expected an array of " + range + " elements, found " + std::to_string(n));
    }
    std::vector<JsonField> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.emplace_back(file_, path_ + "[" + std::to_string(i) + "]", &(*value_)[i]);
    return out;
}

std::string JsonField::String() const {
    if (!value_->is_string()) Fail("expected a text, found " + KindOf(*value_));
    return value_->get<std::string>();
}

bool JsonField::Bool() const {
    if (!value_->is_boolean()) Fail("expected true or false, found " + KindOf(*value_));
    return value_->get<bool>();
}

float JsonField::Float(float min, float max) const {
    if (!value_->is_number()) Fail("expected a number, found " + KindOf(*value_));
    const double v = value_->get<double>();
    // Compared as the float the game keeps: 0.1 in the file is the bound 0.1f, not the double below it.
    const bool representable = std::isfinite(v) && std::fabs(v) <= FLT_MAX;
    // The range test comes before the cast, since converting a double beyond the float range is
    // undefined; the 0 is held only until the throw below.
    const float f = representable ? static_cast<float>(v) : 0.0f;
    if (!representable || f < min || f > max) {
        // The default bounds of 1e30 either way count as unbounded, so a call with only a min of 1
        // reads "at least 1".
        const bool low = min > -1e30f, high = max < 1e30f;
        std::string range = low && !high   ? "at least " + Num(min)
                            : high && !low ? "at most " + Num(max)
                                           : "from " + Num(min) + " to " + Num(max);
        Fail("expected a number " + range + ", found " + Shown(*value_));
    }
    return f;
}

int JsonField::Int(int min, int max) const {
    // A number written 3.0 passes as whole and 3.5 does not.
    if (!value_->is_number_integer() && !value_->is_number_unsigned() &&
        !(value_->is_number_float() && std::floor(value_->get<double>()) == value_->get<double>()))
        Fail("expected a whole number, found " + KindOf(*value_));
    // A double holds every int exactly, so a value such as 3000000000 is refused here before the
    // cast could overflow.
    const double v = value_->get<double>();
    if (v < min || v > max)
        Fail("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
             ", found " + Shown(*value_));
    return static_cast<int>(v);
}

platform::Vector3 JsonField::Vec3() const {
    // The shape is tested first so that the message shows the whole value; Floats then checks each
    // component's range.
    if (!value_->is_array() || value_->size() != 3 || !(*value_)[0].is_number() ||
        !(*value_)[1].is_number() || !(*value_)[2].is_number())
        Fail("expected an array of 3 numbers, found " + Shown(*value_));
    const std::vector<float> v = Floats(3, 3);
    return {v[0], v[1], v[2]};
}

platform::Vector2 JsonField::Vec2() const {
    if (!value_->is_array() || value_->size() != 2 || !(*value_)[0].is_number() || !(*value_)[1].is_number())
        Fail("expected an array of 2 numbers, found " + Shown(*value_));
    const std::vector<float> v = Floats(2, 2);
    return {v[0], v[1]};
}

std::vector<float> JsonField::Floats(std::size_t minCount, std::size_t maxCount, float min, float max) const {
    std::vector<float> out;
    // Each element is read as its own field, so a failure names its index, e.g. position[1].
    for (const JsonField& e : Array(minCount, maxCount)) out.push_back(e.Float(min, max));
    return out;
}

std::vector<int> JsonField::Ints(std::size_t minCount, std::size_t maxCount, int min, int max) const {
    std::vector<int> out;
    for (const JsonField& e : Array(minCount, maxCount)) out.push_back(e.Int(min, max));
    return out;
}

// The fallback is returned as given, without the min and max check that a present member gets.
float JsonField::Float(std::string_view name, float fallback, float min, float max) const {
    return Has(name) ? (*this)[name].Float(min, max) : fallback;
}

int JsonField::Int(std::string_view name, int fallback, int min, int max) const {
    return Has(name) ? (*this)[name].Int(min, max) : fallback;
}

bool JsonField::Bool(std::string_view name, bool fallback) const {
    return Has(name) ? (*this)[name].Bool() : fallback;
}

std::string JsonField::String(std::string_view name, const std::string& fallback) const {
    return Has(name) ? (*this)[name].String() : fallback;
}

}  // namespace game
