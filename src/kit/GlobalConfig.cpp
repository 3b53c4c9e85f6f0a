/*
 * Holds the application's default configuration as one XML string compiled into the binary and
 * hands it out through text(). A test can lay its own text over it: text() prefers the replacement
 * while one is set and falls back to the built-in string after the reset, whereas builtIn()
 * bypasses the replacement. Nothing is parsed or checked here, so callers receive the raw XML.
 */
#include "kit/GlobalConfig.h"

#include <optional>

#include "platform/ResetList.h"

namespace pondaro {

namespace {

// Every key must be present: a missing element copies "" or 0 over the registry's default.
const char* const kGlobalConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<config>
    <build>020801</build>
    <snAppId>431290806919735</snAppId>
    <qAppLiveId>pondaro_mobile</qAppLiveId>
    <appId>com.kelbrin.pondaro</appId>
    <qdkSN_UrlSchemeSuffix></qdkSN_UrlSchemeSuffix>
    <fullModelSyncTime>10000</fullModelSyncTime>
    <loginTimeout>3600</loginTimeout>
    <resaveBlobTime>4000</resaveBlobTime>
    <hmac>2da3cd0a345500764653ce56e4ec709a25742857fae718331c37432de252a24b5e2225149aab410ab5bce154b608a62209a8e4141f30376fd0741123e8b043a3</hmac>
    <isKindle>true</isKindle>
    <cheatMode>false</cheatMode>
    <thresholdBeforeReaction>604800</thresholdBeforeReaction>
    <thresholdBeforeLoad1>86400</thresholdBeforeLoad1>
    <thresholdBeforeLoad2>172800</thresholdBeforeLoad2>
    <thresholdForHidingAd>2</thresholdForHidingAd>
    <intervalForPullDelta>10</intervalForPullDelta>
    <language>English</language>
    <dvUrl>http://127.0.0.1:8080/dv/</dvUrl>
    <mqsUrl>http://127.0.0.1:8080/mqs/</mqsUrl>
    <serverPath>http://127.0.0.1:8080/</serverPath>
    <staticDataPath>http://127.0.0.1:8080/static/</staticDataPath>
    <interstitialAdPeriod>60000</interstitialAdPeriod>
    <bragCD>64800</bragCD>
    <askEnergyCD>64800</askEnergyCD>
    <slotCD>86400</slotCD>
    <energyPerSend>3</energyPerSend>
    <configFile>
        <!-- loaded in this order -->
        <item name="regionLevel" type="JSON" path="data/region_levels.json" info="Region level info"/>
        <item name="gameSetting" type="JSON" path="data/game_setting.json" info="Game configuration info"/>
        <item name="loc_language" type="XML" path="data/loc_language.xml" info="Localization language info"/>
    </configFile>
    <platforms>
        <ios>
            <tarvoSku>17001</tarvoSku>
            <pushEventId>5101</pushEventId>
            <statsClientId>2</statsClientId>
        </ios>
        <kindle>
            <tarvoSku>17003</tarvoSku>
            <pushEventId>5103</pushEventId>
            <statsClientId>24</statsClientId>
        </kindle>
        <android>
            <tarvoSku>17002</tarvoSku>
            <pushEventId>5102</pushEventId>
            <statsClientId>3</statsClientId>
        </android>
    </platforms>
</config>
)";

// A function-local static is built on first use, so it exists even when another unit's static
// initialiser asks for the text. No value means that the built-in text applies.
std::optional<std::string>& replacement() {
    static std::optional<std::string> text;
    return text;
}

} // namespace

// The test is whether a replacement is set, not whether it has content, so an installed empty
// string is returned as it is. The caller gets its own copy, which a later replacement leaves
// unchanged.
std::string GlobalConfig::text() { return replacement() ? *replacement() : std::string(kGlobalConfig); }

// Points into static storage: valid for the whole run and not to be freed.
const char* GlobalConfig::builtIn() { return kGlobalConfig; }

void GlobalConfig::replaceForTests(const std::string& text) { replacement() = text; }

void GlobalConfig::resetForTests() { replacement().reset(); }

namespace {
// Initialising this constant enters the reset in the list, so no caller has to name this class.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GlobalConfig", [] { GlobalConfig::resetForTests(); });
} // namespace

} // namespace pondaro
