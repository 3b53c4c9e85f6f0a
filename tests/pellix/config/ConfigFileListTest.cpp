// The compiled framework documents, compared key by key and value by value: a typo here
// silently changes a frame rate, a device list or a resource path.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pellix/config/ConfigFileList.h"
#include "platform/Xml.h"

using pellix::ConfigFileList;

namespace {

using Attributes = std::map<std::string, std::string>;

// Turns each child element into a map of its attributes, with the tag name under "<element>", a
// key no XML attribute can have. Comparing the results ignores the order of attributes but notices
// the order of items and any missing or additional attribute. For example, an item with id and
// path becomes a map of three entries.
std::vector<Attributes> itemsOf(pugi::xml_node parent) {
    std::vector<Attributes> out;
    for (pugi::xml_node item : parent.children()) {
        // Text and other nodes between the elements are children too and would otherwise count as
        // items.
        if (item.type() != pugi::node_element) continue;
        Attributes a{{"<element>", item.name()}};
        for (pugi::xml_attribute attr : item.attributes()) a[attr.name()] = attr.value();
        out.push_back(a);
    }
    return out;
}

// Builds the map that itemsOf yields for an item element. The additional attributes come by value,
// so they can be completed and returned without touching the caller's map.
Attributes entry(const std::string& id, const std::string& path, Attributes extra = {}) {
    extra["<element>"] = "item";
    extra["id"] = id;
    extra["path"] = path;
    return extra;
}

} // namespace

// The documents are static objects shared by the whole process, so a replacement left by one test
// would be read by the next. Resetting on both sides prevents that in either direction.
class ConfigFileListTest : public ::testing::Test {
protected:
    void SetUp() override { ConfigFileList::resetForTests(); }
    void TearDown() override { ConfigFileList::resetForTests(); }
};

TEST_F(ConfigFileListTest, MainConfigurationHoldsEveryKeyWithItsValue) {
    // The nodes used below are only handles into the parsed document, so doc has to stay alive as
    // long as they do.
    auto doc = ConfigFileList::MAIN_CONFIG.parse();
    pugi::xml_node root = doc->root();
    EXPECT_STREQ(root.name(), "pellix");
    // A vector of pairs rather than a map, so a repeated key or a changed order fails the
    // comparison as well.
    std::vector<std::pair<std::string, std::string>> keys;
    // weakDeviceAndroid holds child elements instead of a plain text, so it is left out here and
    // compared on its own further down.
    for (pugi::xml_node n : root.children())
        if (n.type() == pugi::node_element && std::string(n.name()) != "weakDeviceAndroid")
            keys.emplace_back(n.name(), platform::xml::text(n));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"debug", "false"},
        {"FPS", "60"},
        {"FPS2", "30"},
        {"productionWidth", "640"},
        {"productionHeight", "960"},
        {"productionHeight_i5", "1136"},
        {"handleLostContext", "true"},
        {"multiTouchEnable", "false"},
        {"fixFrameRate", "true"},
        {"respectRatio", "false"},
        {"weakDevice", "iPad1,iPhone2,iPod3,iPod4"},
        {"unsupportDevice", "iPhone2"},
    };
    EXPECT_EQ(keys, expected);
    // The switch the root reads is spelled differently and is absent.
    EXPECT_FALSE(platform::xml::child(root, "fixedFrameRate"));
    // Tag and text are joined into one string, so a renamed element fails just as a changed model
    // name does.
    std::vector<std::string> models;
    for (pugi::xml_node m : platform::xml::children(platform::xml::child(root, "weakDeviceAndroid")))
        models.push_back(std::string(m.name()) + "=" + platform::xml::text(m));
    EXPECT_EQ(models, (std::vector<std::string>{"modelName=Kindle Fire", "modelName=GT-P1010"}));
}

TEST_F(ConfigFileListTest, SceneTableListsTheThreeScenesAndTheCommonSceneResourcesInLoadOrder) {
    auto doc = ConfigFileList::SCENE_CONFIG.parse();
    EXPECT_STREQ(doc->root().name(), "config");
    struct Scene {
        std::string name, className;
        std::vector<std::string> items; // "type id"
    };
    std::vector<Scene> scenes;
    for (pugi::xml_node s : doc->root().children()) {
        if (s.type() != pugi::node_element) continue;
        ASSERT_STREQ(s.name(), "scene");
        // An attribute that is missing reads as an empty text and then fails the name and class
        // checks below.
        Scene scene{s.attribute("name").value(), s.attribute("class").value(), {}};
        auto resources = platform::xml::children(s, "resource");
        // Each scene needs exactly one resource element, even when it lists nothing, as gameMenu
        // and gamePlay do. Stopping here also keeps the access to the first entry in range.
        ASSERT_EQ(resources.size(), 1u) << scene.name;
        for (auto& a : itemsOf(resources[0])) {
            // A further attribute on an item makes the map larger and fails here, so it cannot
            // slip in although only type and id are kept.
            ASSERT_EQ(a.size(), 3u) << scene.name; // element, type, id
            scene.items.push_back(a.at("type") + " " + a.at("id"));
        }
        scenes.push_back(scene);
    }
    // Must stop the test on a mismatch, since the checks below index the first three scenes.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "gameLoadingAndMask");
    EXPECT_EQ(scenes[0].className, "com.kelbrin.scene.CommonScene");
    // Compared as an ordered list, so moving an entry fails even when the set of resources stays
    // the same.
    EXPECT_EQ(scenes[0].items,
              (std::vector<std::string>{"Image basicImageResource", "Vff sharedMenus_vff", "Vff monkeyLogo_vff",
                                        "Xml sound_xml", "Json level_json", "Image regionMap", "Image slotMachineItems",
                                        "Vff slotMachineRewardAnimation_vff", "Vff outGameMenus_vff",
                                        "Animation BirdAnimation", "Animation BallAnimation", "Vff inGameMenu_vff",
                                        "Animation BallAnimation2", "Json game_hopper", "Xml FTUE", "Xml ComboFont1",
                                        "Xml ComboFont2", "Xml TikiFont", "Xml CounterFont"}));
    EXPECT_EQ(scenes[1].name, "gameMenu");
    EXPECT_EQ(scenes[1].className, "com.kelbrin.scene.GameMenuScene");
    EXPECT_TRUE(scenes[1].items.empty());
    EXPECT_EQ(scenes[2].name, "gamePlay");
    EXPECT_EQ(scenes[2].className, "com.kelbrin.scene.GameScene");
    EXPECT_TRUE(scenes[2].items.empty());
}

TEST_F(ConfigFileListTest, ResourceListsHoldEveryPathAndWeakVariant) {
    struct List {
        const ConfigFileList::Document* doc;
        std::string root;
        std::vector<Attributes> items;
    };
    // A weakPath is compared as written and follows no naming rule: outGameMenus_vff repeats its
    // normal path, while inGameMenu_vff goes from inGameMenu.vsa to inGame256.vsa. A new resource
    // in a built-in document needs its entry here, at the same position.
    const List lists[] = {
        {&ConfigFileList::IMAGE_RESOURCE_CONFIG,
         "ImageResource",
         {entry("regionMap", "assets/RegionMap/regionMap.xml"),
          entry("basicImageResource", "assets/BasicImageResource.xml"),
          entry("slotMachineItems", "assets/SlotMachineItems/slotMachineItems.xml")}},
        {&ConfigFileList::ANIMATION_RESOURCE_CONFIG,
         "AnimationResource",
         {entry("BallAnimation", "assets/InGame/BallAnimation.ani"),
          entry("BirdAnimation", "assets/InGame/BirdAnimation.ani",
                {{"weakPath", "assets/InGame/BirdAnimation256.ani"}}),
          entry("BallAnimation2", "assets/InGame/BallAnimation2.ani")}},
        {&ConfigFileList::VFF_RESOURCE_CONFIG,
         "VFFResource",
         {entry("gameLoading", "assets/gameLoading.vsa"),
          entry("outGameMenus_vff", "assets/outGameMenus.vsa", {{"weakPath", "assets/outGameMenus.vsa"}}),
          entry("slotMachineRewardAnimation_vff", "assets/slotMachineRewardAnimation.vsa",
                {{"weakPath", "assets/slotMachineRewardAnimation256.vsa"}}),
          entry("inGameMenu_vff", "assets/inGameMenu.vsa", {{"weakPath", "assets/inGame256.vsa"}}),
          entry("sharedMenus_vff", "assets/sharedMenus.vsa", {{"weakPath", "assets/shared256.vsa"}}),
          entry("monkeyLogo_vff", "assets/logoMonkey.vsa", {{"weakPath", "assets/logoMonkey256.vsa"}})}},
        {&ConfigFileList::XML_RESOURCE_CONFIG,
         "XMLResource",
         {entry("sound_xml", "assets/soundConfig.xml"), entry("FTUE", "assets/FTUE.xml"),
          entry("ComboFont1", "assets/ComboFont1.xml"), entry("ComboFont2", "assets/ComboFont2.xml"),
          entry("TikiFont", "assets/TikiFont.xml"), entry("CounterFont", "assets/CounterFont.xml")}},
        {&ConfigFileList::JSON_RESOURCE_CONFIG,
         "JSONResource",
         {entry("level_json", "data/levels_1_to_100.json", {{"checkVersion", "false"}, {"version", "1"}}),
          entry("game_hopper", "data/game_hopper.json")}},
    };
    for (auto& list : lists) {
        // Names the list in a failure message, because all five go through the same two checks.
        SCOPED_TRACE(list.root);
        auto doc = list.doc->parse();
        EXPECT_EQ(doc->root().name(), list.root);
        // Compares the whole list at once: number of items, their order, and the complete
        // attribute set of each.
        EXPECT_EQ(itemsOf(doc->root()), list.items);
    }
}

TEST_F(ConfigFileListTest, ATestReplacementLastsUntilReset) {
    ConfigFileList::SCENE_CONFIG.replaceForTests("<config/>");
    EXPECT_EQ(ConfigFileList::SCENE_CONFIG.data(), "<config/>");
    // Replacing one document leaves the others on their built-in text.
    EXPECT_EQ(ConfigFileList::MAIN_CONFIG.data(), ConfigFileList::MAIN_CONFIG.builtIn());
    // The replacement is taken without being checked; the unclosed element is noticed only when
    // the document is parsed. It also shows that a second replacement takes the place of the
    // first.
    ConfigFileList::SCENE_CONFIG.replaceForTests("<config>");
    try {
        ConfigFileList::SCENE_CONFIG.parse();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to name the document, since a bare parser error would not tell which of
        // the several documents is broken.
        EXPECT_NE(std::string(e.what()).find("SCENE_CONFIG"), std::string::npos) << e.what();
    }
    // Called in the body, although TearDown does it too, so that the return to the built-in text
    // can be checked.
    ConfigFileList::resetForTests();
    EXPECT_EQ(ConfigFileList::SCENE_CONFIG.data(), ConfigFileList::SCENE_CONFIG.builtIn());
}
