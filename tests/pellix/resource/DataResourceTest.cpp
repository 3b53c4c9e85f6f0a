/*
 * Loads small JSON and XML files through JsonResource and XmlResource and checks what getData
 * gives afterwards. A test writes its file, has loadToEnd run the main loop until the load reports
 * its end, and then reads the data. Framework state outlives a single test, so the fixture resets
 * it before and after each one.
 */
#include <gtest/gtest.h>

#include "../CoreTestSupport.h"
#include "pellix/resource/JsonResource.h"
#include "pellix/resource/XmlResource.h"

using pellix::JsonResource;
using pellix::ResourceEvent;
using pellix::XmlResource;

class DataResourceTest : public ::testing::Test {
protected:
    void SetUp() override { core::resetAll(); }
    void TearDown() override { core::resetAll(); }

    // Answers the error text, or "" when the load completed. The listeners refer to locals of this
    // call and are not removed, so load a given resource through here only once.
    std::string loadToEnd(pellix::BaseResource& r) {
        bool done = false;
        std::string error;
        r.addEventListener(ResourceEvent::LOAD_COMPLETE, [&](platform::Event&) { done = true; });
        r.addEventListener(ResourceEvent::LOAD_ERROR, [&](platform::Event& e) {
            done = true;
            error = *e.dataAs<std::string>();
        });
        EXPECT_TRUE(r.load());
        EXPECT_FALSE(done); // never inside load()
        platform::MainLoop::instance().runUntil([&] { return done; });
        EXPECT_TRUE(done);
        return error;
    }
};

TEST_F(DataResourceTest, JsonIsDecodedAfreshOnEveryCallAndMayCarryComments) {
    core::writeFile("data/game_setting.json", "// settings\n{ \"b\": 1, /* note */ \"a\": [1, 2] }\n");
    JsonResource json("data/game_setting.json", true);
    EXPECT_TRUE(json.checkVersion);
    ASSERT_EQ(loadToEnd(json), "");
    auto one = json.getData();
    auto two = json.getData();
    EXPECT_EQ(one, two);
    // Changing one result must not reach the resource or the other copy.
    one["b"] = 5;
    EXPECT_EQ(json.getData()["b"], 1);
    EXPECT_EQ(two["a"], nlohmann::json({1, 2}));
    auto ordered = json.getOrderedData();
    // The plain json type sorts its keys and would begin with "a"; the ordered form keeps the
    // order of the file.
    EXPECT_EQ(ordered.begin().key(), "b");
}

TEST_F(DataResourceTest, XmlIsParsedOnce) {
    core::writeFile("assets/FTUE.xml", "<FTUE><LEVEL Name=\"1\"/></FTUE>");
    XmlResource xml("assets/FTUE.xml");
    EXPECT_EQ(xml.getData(), nullptr);
    ASSERT_EQ(loadToEnd(xml), "");
    ASSERT_NE(xml.getData(), nullptr);
    // Equal pointers show that both calls hand out the same parsed document.
    EXPECT_EQ(xml.getData(), xml.getData());
    EXPECT_STREQ(xml.getData()->root().child("LEVEL").attribute("Name").value(), "1");
    xml.dispose();
    EXPECT_EQ(xml.getData(), nullptr);
    xml.dispose();
}

TEST_F(DataResourceTest, UnreadableOrDamagedFilesEndTheLoadWithAnErrorNamingThem) {
    core::writeFile("data/bad.json", "{ \"a\": ");
    core::writeFile("assets/bad.xml", "<a><b></a>");
    JsonResource missingJson("data/none.json");
    JsonResource badJson("data/bad.json");
    XmlResource missingXml("assets/none.xml");
    XmlResource badXml("assets/bad.xml");
    const std::pair<pellix::BaseResource*, std::string> cases[] = {{&missingJson, "data/none.json"},
                                                                   {&badJson, "data/bad.json"},
                                                                   {&missingXml, "assets/none.xml"},
                                                                   {&badXml, "assets/bad.xml"}};
    // Even for a missing file load() returns true, which loadToEnd expects; the fault arrives
    // later as LOAD_ERROR.
    for (auto& [resource, path] : cases) {
        SCOPED_TRACE(path);
        std::string error = loadToEnd(*resource);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_TRUE(badJson.getData().is_null());
    EXPECT_EQ(badXml.getData(), nullptr);
}

TEST_F(DataResourceTest, PathsLeavingTheApplicationDirectoryAreRefused) {
    JsonResource json("../outside.json");
    // A refused path is reported through the same event as a file that cannot be read.
    std::string error = loadToEnd(json);
    EXPECT_NE(error.find("../outside.json"), std::string::npos) << error;
}
