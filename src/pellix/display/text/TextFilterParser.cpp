#include "pellix/display/text/TextFilterParser.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/ScriptValue.h"
#include "platform/Text.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/GlowFilter.h"

namespace pellix {

std::vector<TextFilterParser::FilterEntry> TextFilterParser::parse(const std::string& filters) {
    std::vector<FilterEntry> entries;
    if (filters.empty() || filters == "0") return entries;
    // Key -> value; a pair without ":" leaves its key with no value.
    std::map<std::string, std::optional<std::string>> table;
    platform::GlowFilter glowDefaults;
    platform::DropShadowFilter shadowDefaults;

    for (const std::string& entryText : platform::text::split(filters, ';')) {
        std::set<std::string> given;
        for (const std::string& pair : platform::text::split(entryText, ',')) {
            auto parts = platform::text::split(pair, ':');
            table[parts[0]] = parts.size() > 1 ? std::optional<std::string>(parts[1]) : std::nullopt;
            given.insert(parts[0]);
        }
        auto flag = [&](const char* key) {
            if (!given.count(key)) return false;
            auto& v = table[key];
            return v && *v == "true";
        };
        auto& q = table["quality"];
        if (q && *q == "low") q = "1";
        if (q && *q == "medium") q = "2";
        if (q && *q == "high") q = "3";

        auto number = [&](const char* key, double fallback) {
            auto it = table.find(key);
            if (it == table.end() || !it->second) return fallback;
            double v = platform::script::toNumber(*it->second);
            return std::isnan(v) ? fallback : v;
        };
        auto name = table["name"];
        if (!name) continue;
        FilterEntry s;
        s.inner = flag("inner");
        s.knockout = flag("knockout");
        s.hideObject = flag("hideObject");
        // The settings both kinds have, each kind with its own defaults.
        auto shared = [&](const auto& defaults) {
            s.color = platform::script::toUint32(number("color", defaults.color)) & 0xFFFFFFu;
            s.alpha = number("alpha", defaults.alpha);
            s.blurX = number("blurX", defaults.blurX);
            s.blurY = number("blurY", defaults.blurY);
            s.strength = number("strength", defaults.strength);
            s.quality = platform::script::toInt32(number("quality", defaults.quality));
        };
        if (*name == "glowFilter") {
            s.kind = FilterEntry::Kind::Glow;
            shared(glowDefaults);
        } else if (*name == "dropShadowFilter") {
            s.kind = FilterEntry::Kind::DropShadow;
            s.distance = number("distance", shadowDefaults.distance);
            s.angle = number("angle", shadowDefaults.angle);
            shared(shadowDefaults);
        } else {
            continue;
        }
        s.quality = std::clamp(s.quality, 1, 3);
        entries.push_back(s);
    }
    return entries;
}

std::shared_ptr<platform::BitmapFilter> TextFilterParser::makeFilter(const FilterEntry& s) {
    if (s.kind == FilterEntry::Kind::Glow)
        return std::make_shared<platform::GlowFilter>(s.color, s.alpha, s.blurX, s.blurY, s.strength, s.quality, s.inner,
                                                      s.knockout);
    return std::make_shared<platform::DropShadowFilter>(s.distance, s.angle, s.color, s.alpha, s.blurX, s.blurY, s.strength,
                                                        s.quality, s.inner, s.knockout, s.hideObject);
}

std::vector<std::shared_ptr<platform::BitmapFilter>> TextFilterParser::makeFilters(const std::string& filters) {
    std::vector<std::shared_ptr<platform::BitmapFilter>> out;
    for (auto& s : parse(filters)) out.push_back(makeFilter(s));
    return out;
}

} // namespace pellix
