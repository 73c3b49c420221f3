// Any text as each content file: it loads or is refused with a ContentError, nothing else.

#include <cstddef>
#include <cstdint>
#include <string>

#include "city/CityMap.h"
#include "loaders/ContentError.h"
#include "loaders/JsonField.h"
#include "loaders/LevelTable.h"
#include "loaders/VehicleTable.h"

namespace {

// The shipped city, for reading levels against.
const game::CityMap& City() {
    static const game::CityMap city = game::CityMap::Load(GAME_SOURCE_DIR "/content/city.json");
    return city;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    City();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    try {
        doc = game::JsonField::ParseText("fuzz.json", text);
    } catch (const game::ContentError&) {
        return 0;
    }
    const game::JsonField root("fuzz.json", "", &doc);
    try {
        game::CityMap::FromJson(root);
    } catch (const game::ContentError&) {
    }
    try {
        game::VehicleTable::FromJson(root);
    } catch (const game::ContentError&) {
    }
    try {
        game::LevelTable::FromJson(root, City());
    } catch (const game::ContentError&) {
    }
    return 0;
}
