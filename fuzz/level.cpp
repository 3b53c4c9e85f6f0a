// Level files: read as the game reads them and checked, file and level by level (building a
// level's objects needs the whole game; its tests cover that).
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "game/definition/LevelCheck.h"
#include "platform/JsonWriter.h"

namespace {

// Three hoppers of the sample content; levels name them.
const char* const kHoppers =
    R"json({"game_hopper":{"random":{"name":"random","ballCount":1,"hopperMode":"Ordered","loop":true,"ballList":[{"color":"none","type":"ball"}]},"1_Hopper":{"name":"1_Hopper","ballCount":10,"hopperMode":"Ordered","loop":false,"ballList":[{"color":"pink","type":"ball"},{"color":"purple","type":"ball"},{"color":"orange","type":"ball"},{"color":"pink","type":"ball"},{"color":"purple","type":"ball"},{"color":"orange","type":"ball"},{"color":"pink","type":"ball"},{"color":"purple","type":"ball"},{"color":"orange","type":"ball"},{"color":"pink","type":"ball"}]},"2_Hopper":{"name":"2_Hopper","ballCount":10,"hopperMode":"Ordered","loop":false,"ballList":[{"color":"pink","type":"ball"},{"color":"purple","type":"ball"},{"color":"orange","type":"ball"},{"color":"pink","type":"ball"},{"color":"purple","type":"ball"},{"color":"orange","type":"ball"},{"color":"pink","type":"ball"},{"color":"purple","type":"ball"},{"color":"orange","type":"ball"},{"color":"pink","type":"ball"}]}}})json";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const nlohmann::json hoppers = nlohmann::json::parse(kHoppers);
    auto parsed = platform::parseJsonStrict(fuzz::text(data, size));
    if (!parsed) return 0;
    const nlohmann::json levels(*parsed);
    pondaro::LevelCheck::checkFiles(levels, hoppers);
    if (!levels.is_object() || !levels.contains("game_level") || !levels["game_level"].is_object()) return 0;
    for (const auto& item : levels["game_level"].items()) pondaro::LevelCheck::checkLevel(item.key(), levels, hoppers);
    return 0;
}
