/*
 * Supplies the built-in XML configuration as named documents, each pairing a name with a text
 * compiled into the program. A reader asks a document to parse itself; data() first looks for a
 * replacement under the document's name in one shared table and otherwise takes the built-in text.
 * Nothing parsed is cached, so a replacement affects later parses only.
 */
#include "pellix/config/ConfigFileList.h"

#include <map>
#include <stdexcept>

#include "platform/ResetList.h"

namespace pellix {

namespace {

// A function-local static is built on first use, so the table is ready even for a call made during
// static initialisation.
std::map<std::string, std::string>& replacements() {
    static std::map<std::string, std::string> table;
    return table;
}

// The XML declaration must be the very first characters of a document, so the text starts right
// after the opening parenthesis, with no line break.
const char* const kMainConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<pellix>
    <debug>false</debug>
    <FPS>60</FPS>
    <FPS2>30</FPS2>
    <productionWidth>640</productionWidth>
    <productionHeight>960</productionHeight>
    <productionHeight_i5>1136</productionHeight_i5>
    <handleLostContext>true</handleLostContext>
    <multiTouchEnable>false</multiTouchEnable>
    <fixFrameRate>true</fixFrameRate>
    <respectRatio>false</respectRatio>
    <weakDevice>iPad1,iPhone2,iPod3,iPod4</weakDevice>
    <weakDeviceAndroid>
        <modelName>Kindle Fire</modelName>
        <modelName>GT-P1010</modelName>
    </weakDeviceAndroid>
    <unsupportDevice>iPhone2</unsupportDevice>
</pellix>
)";

// Each resource item points by id into one of the tables below, and its type tells which:
// "regionMap" with type Image is found in kImageResourceConfig. Renaming an id means changing both
// places.
const char* const kSceneConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<config>
    <scene name="gameLoadingAndMask" class="com.kelbrin.scene.CommonScene">
        <resource>
            <item type="Image" id="basicImageResource"/>
            <item type="Vff" id="sharedMenus_vff"/>
            <item type="Vff" id="monkeyLogo_vff"/>
            <item type="Xml" id="sound_xml"/>
            <item type="Json" id="level_json"/>
            <item type="Image" id="regionMap"/>
            <item type="Image" id="slotMachineItems"/>
            <item type="Vff" id="slotMachineRewardAnimation_vff"/>
            <item type="Vff" id="outGameMenus_vff"/>
            <item type="Animation" id="BirdAnimation"/>
            <item type="Animation" id="BallAnimation"/>
            <item type="Vff" id="inGameMenu_vff"/>
            <item type="Animation" id="BallAnimation2"/>
            <item type="Json" id="game_hopper"/>
            <item type="Xml" id="FTUE"/>
            <item type="Xml" id="ComboFont1"/>
            <item type="Xml" id="ComboFont2"/>
            <item type="Xml" id="TikiFont"/>
            <item type="Xml" id="CounterFont"/>
        </resource>
    </scene>
    <scene name="gameMenu" class="com.kelbrin.scene.GameMenuScene">
        <resource/>
    </scene>
    <scene name="gamePlay" class="com.kelbrin.scene.GameScene">
        <resource/>
    </scene>
</config>
)";

const char* const kImageResourceConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<ImageResource>
    <item id="regionMap" path="assets/RegionMap/regionMap.xml"/>
    <item id="basicImageResource" path="assets/BasicImageResource.xml"/>
    <item id="slotMachineItems" path="assets/SlotMachineItems/slotMachineItems.xml"/>
</ImageResource>
)";

// weakPath is optional: here only BirdAnimation has one, so a reader must cope without it.
const char* const kAnimationResourceConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<AnimationResource>
    <item id="BallAnimation" path="assets/InGame/BallAnimation.ani"/>
    <item id="BirdAnimation" path="assets/InGame/BirdAnimation.ani" weakPath="assets/InGame/BirdAnimation256.ani"/>
    <item id="BallAnimation2" path="assets/InGame/BallAnimation2.ani"/>
</AnimationResource>
)";

// An id may differ from its file name: "monkeyLogo_vff" leads to logoMonkey.vsa, so look paths up
// here and do not build them from the id.
const char* const kVffResourceConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<VFFResource>
    <item id="gameLoading" path="assets/gameLoading.vsa"/>
    <item id="outGameMenus_vff" path="assets/outGameMenus.vsa" weakPath="assets/outGameMenus.vsa"/>
    <item id="slotMachineRewardAnimation_vff" path="assets/slotMachineRewardAnimation.vsa" weakPath="assets/slotMachineRewardAnimation256.vsa"/>
    <item id="inGameMenu_vff" path="assets/inGameMenu.vsa" weakPath="assets/inGame256.vsa"/>
    <item id="sharedMenus_vff" path="assets/sharedMenus.vsa" weakPath="assets/shared256.vsa"/>
    <item id="monkeyLogo_vff" path="assets/logoMonkey.vsa" weakPath="assets/logoMonkey256.vsa"/>
</VFFResource>
)";

const char* const kXmlResourceConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<XMLResource>
    <item id="sound_xml" path="assets/soundConfig.xml"/>
    <item id="FTUE" path="assets/FTUE.xml"/>
    <item id="ComboFont1" path="assets/ComboFont1.xml"/>
    <item id="ComboFont2" path="assets/ComboFont2.xml"/>
    <item id="TikiFont" path="assets/TikiFont.xml"/>
    <item id="CounterFont" path="assets/CounterFont.xml"/>
</XMLResource>
)";

// Only level_json carries checkVersion and version; a reader must accept entries without them.
const char* const kJsonResourceConfig = R"(<?xml version="1.0" encoding="utf-8"?>
<JSONResource>
    <item id="level_json" path="data/levels_1_to_100.json" checkVersion="false" version="1"/>
    <item id="game_hopper" path="data/game_hopper.json"/>
</JSONResource>
)";

} // namespace

// The name has two uses: it is the key in the replacement table and the label in parse errors. Two
// documents with the same name would share one replacement.
const ConfigFileList::Document ConfigFileList::MAIN_CONFIG{"MAIN_CONFIG", kMainConfig};
const ConfigFileList::Document ConfigFileList::SCENE_CONFIG{"SCENE_CONFIG", kSceneConfig};
const ConfigFileList::Document ConfigFileList::IMAGE_RESOURCE_CONFIG{"IMAGE_RESOURCE_CONFIG", kImageResourceConfig};
const ConfigFileList::Document ConfigFileList::ANIMATION_RESOURCE_CONFIG{"ANIMATION_RESOURCE_CONFIG",
                                                                         kAnimationResourceConfig};
const ConfigFileList::Document ConfigFileList::VFF_RESOURCE_CONFIG{"VFF_RESOURCE_CONFIG", kVffResourceConfig};
const ConfigFileList::Document ConfigFileList::XML_RESOURCE_CONFIG{"XML_RESOURCE_CONFIG", kXmlResourceConfig};
const ConfigFileList::Document ConfigFileList::JSON_RESOURCE_CONFIG{"JSON_RESOURCE_CONFIG", kJsonResourceConfig};

// Returns a copy, so later changes to the table do not affect a text already handed out. Being in
// the table is what counts: an empty replacement still wins over the built-in text.
std::string ConfigFileList::Document::data() const {
    auto& r = replacements();
    auto it = r.find(name_);
    return it != r.end() ? it->second : std::string(builtIn_);
}

// Parses afresh on each call. Failure is thrown and never returned as null, which is why
// Pellix::readConfiguration() uses the result unchecked.
std::shared_ptr<platform::XmlDocument> ConfigFileList::Document::parse() const {
    std::string why;
    auto doc = platform::XmlDocument::parse(data(), name_, &why);
    // Uses the parser's own reason when it gave one, otherwise a message built from the name, such
    // as "MAIN_CONFIG is not well-formed XML".
    if (!doc) throw std::runtime_error(why.empty() ? std::string(name_) + " is not well-formed XML" : why);
    return doc;
}

// Can be const because the text goes into the shared table, not the document; a second call for
// the same document overwrites the first.
void ConfigFileList::Document::replaceForTests(const std::string& text) const { replacements()[name_] = text; }

// Drops the replacements of all documents at once, which brings back the built-in texts.
void ConfigFileList::resetForTests() { replacements().clear(); }

namespace {
// The variable exists only so that its initialiser registers the reset at program start; nothing
// reads it, hence maybe_unused.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pellix, "ConfigFileList", [] { ConfigFileList::resetForTests(); });
} // namespace

} // namespace pellix
