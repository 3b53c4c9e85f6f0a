/*
 * Reads a compact filter string into entries and turns these into platform filters. Specifications
 * are separated by semicolons, their pairs by commas, and key and value by a colon. Text that
 * can't be used is collected as problems and logged in one message, while the usable
 * specifications still give filters. makeFilters runs the whole path: parse, then makeFilter for
 * each entry, in the order of the text.
 */
#include "pellix/display/text/TextFilterParser.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "pellix/debug/Debug.h"
#include "platform/ScriptValue.h"
#include "platform/Text.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"

namespace pellix {

namespace {
const std::set<std::string> kKeys = {"name",    "color", "alpha",    "blurX",      "blurY",    "strength",
                                     "quality", "inner", "knockout", "hideObject", "distance", "angle"};
const std::set<std::string> kNumbers = {"color", "alpha", "blurX", "blurY", "strength", "quality", "distance", "angle"};
const std::set<std::string> kQualities = {"low", "medium", "high"};
} // namespace

std::vector<TextFilterParser::FilterEntry> TextFilterParser::parse(const std::string& filters) {
    std::vector<FilterEntry> entries;
    if (filters.empty() || filters == "0") return entries;
    // Key -> value; a pair without ":" leaves its key with no value.
    std::map<std::string, std::optional<std::string>> table;
    // Fallback values come from default-built platform filters, so the parser holds none of its
    // own.
    platform::GlowFilter glowDefaults;
    platform::DropShadowFilter shadowDefaults;

    // What the text says that no filter reads: reported once for the whole text, which still
    // gives what it can.
    std::vector<std::string> problems;
    int number = 0;
    for (const std::string& entryText : platform::text::split(filters, ';')) {
        ++number;
        const std::string where = "specification " + std::to_string(number);
        // The table outlives a single specification, but this set doesn't. Numbers and the name
        // therefore carry over, while flags must be given again: in
        // "name:glowFilter,color:255,inner:true;blurX:4" the second entry is also a glow with
        // color 255, but not an inner one.
        std::set<std::string> given;
        for (const std::string& pair : platform::text::split(entryText, ',')) {
            if (pair.empty()) continue; // a separator too many
            auto parts = platform::text::split(pair, ':');
            // A key given twice keeps its last value, and parts after a second colon are ignored.
            // A key without a value clears what was carried over.
            table[parts[0]] = parts.size() > 1 ? std::optional<std::string>(parts[1]) : std::nullopt;
            given.insert(parts[0]);
            if (!kKeys.count(parts[0]))
                problems.push_back(where + ": unknown key \"" + parts[0] + "\"");
            else if (parts.size() < 2)
                problems.push_back(where + ": \"" + parts[0] + "\" has no value");
            else if (kNumbers.count(parts[0]) && !(parts[0] == "quality" && kQualities.count(parts[1])) &&
                     std::isnan(platform::script::toNumber(parts[1])))
                problems.push_back(where + ": " + parts[0] + " \"" + parts[1] + "\" is not a number");
        }
        auto flag = [&](const char* key) {
            if (!given.count(key)) return false;
            auto& v = table[key];
            // Only the exact text "true" switches a flag on; "1" or "TRUE" leaves it off.
            return v && *v == "true";
        };
        // The lookup adds the key with no value if it is missing, which numberOf treats like an
        // absent key. The words are replaced in the table itself, so a later specification
        // inherits the number.
        auto& q = table["quality"];
        if (q && *q == "low") q = "1";
        if (q && *q == "medium") q = "2";
        if (q && *q == "high") q = "3";

        auto numberOf = [&](const char* key, double fallback) {
            auto it = table.find(key);
            if (it == table.end() || !it->second) return fallback;
            double v = platform::script::toNumber(*it->second);
            // A value that is not a number gives the default of the filter kind, not the value of
            // an earlier specification.
            return std::isnan(v) ? fallback : v;
        };
        // The name may come from an earlier specification; one is missing only if none was given
        // so far or the last "name" had no value.
        auto name = table["name"];
        if (!name) {
            if (!entryText.empty()) problems.push_back(where + " names no filter");
            continue;
        }
        FilterEntry s;
        s.inner = flag("inner");
        s.knockout = flag("knockout");
        s.hideObject = flag("hideObject");
        // The settings both kinds have, each kind with its own defaults.
        auto shared = [&](const auto& defaults) {
            // The mask keeps the low 24 bits, so 0xFF336699 becomes 0x336699.
            s.color = platform::script::toUint32(numberOf("color", defaults.color)) & 0xFFFFFFu;
            s.alpha = numberOf("alpha", defaults.alpha);
            s.blurX = numberOf("blurX", defaults.blurX);
            s.blurY = numberOf("blurY", defaults.blurY);
            s.strength = numberOf("strength", defaults.strength);
            s.quality = platform::script::toInt32(numberOf("quality", defaults.quality));
        };
        if (*name == "glowFilter") {
            s.kind = FilterEntry::Kind::Glow;
            shared(glowDefaults);
        } else if (*name == "dropShadowFilter") {
            s.kind = FilterEntry::Kind::DropShadow;
            // Distance and angle are read for a shadow only. In a glow they count as known keys
            // and are passed over without a report.
            s.distance = numberOf("distance", shadowDefaults.distance);
            s.angle = numberOf("angle", shadowDefaults.angle);
            shared(shadowDefaults);
        } else {
            problems.push_back(where + ": unknown filter \"" + *name + "\"");
            continue;
        }
        // Brings quality into 1 to 3: 0 becomes 1 and 7 becomes 3.
        s.quality = std::clamp(s.quality, 1, 3);
        entries.push_back(s);
    }
    if (!problems.empty()) {
        std::string why;
        for (const auto& p : problems) why += (why.empty() ? "" : "; ") + p;
        Debug::ERROR("Text filter \"" + filters + "\" not read as written: " + why);
    }
    return entries;
}

std::shared_ptr<platform::BitmapFilter> TextFilterParser::makeFilter(const FilterEntry& s) {
    // A glow is built without distance, angle and hideObject, even if the entry has hideObject
    // set.
    if (s.kind == FilterEntry::Kind::Glow)
        return std::make_shared<platform::GlowFilter>(s.color, s.alpha, s.blurX, s.blurY, s.strength, s.quality,
                                                      s.inner, s.knockout);
    return std::make_shared<platform::DropShadowFilter>(s.distance, s.angle, s.color, s.alpha, s.blurX, s.blurY,
                                                        s.strength, s.quality, s.inner, s.knockout, s.hideObject);
}

std::vector<std::shared_ptr<platform::BitmapFilter>> TextFilterParser::makeFilters(const std::string& filters) {
    std::vector<std::shared_ptr<platform::BitmapFilter>> out;
    for (auto& s : parse(filters)) out.push_back(makeFilter(s));
    return out;
}

} // namespace pellix
