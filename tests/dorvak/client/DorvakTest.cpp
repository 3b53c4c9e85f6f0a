#include "dorvak/client/ClientFixture.h"

#include "dorvak/client/Storage.h"
#include "dorvak/client/base/DorvakService.h"
#include "platform/KeyValueStore.h"
#include "platform/MemoryKeyValueStore.h"

using namespace dorvak;
using namespace dorvak::test;

using DorvakTest = ClientFixture;

TEST_F(DorvakTest, InitAcceptsOnlyItsOwnVersion) {
    auto fresh = Dorvak::create();
    EXPECT_FALSE(fresh->init("0.0.1", Json{{"dv_services_url", "https://dv.example/"}}));
    EXPECT_TRUE(fresh->startParams().is_null());
    EXPECT_TRUE(fresh->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}}));
    EXPECT_EQ(fresh->startParams()["dv_services_url"], "https://dv.example/");
}

TEST_F(DorvakTest, ServicesItDoesNotProvideAreNull) {
    EXPECT_EQ(root->assets(), nullptr);
    EXPECT_EQ(root->dataServices(), nullptr);
    EXPECT_EQ(root->events(), nullptr);
    EXPECT_EQ(root->experiments(), nullptr);
    EXPECT_EQ(root->payments(), nullptr);
    EXPECT_EQ(root->admin(), nullptr);
    EXPECT_EQ(root->operation("user.blob.get", root->auth()), nullptr);
    EXPECT_NE(root->storage(), nullptr);
    EXPECT_NE(root->graph(), nullptr);
    EXPECT_NE(root->meta(), nullptr);
    EXPECT_NE(root->query(), nullptr);
    EXPECT_NE(root->logging(), nullptr);
    EXPECT_NE(root->time(), nullptr);
    EXPECT_EQ(root->auth(), &root->authService());
    EXPECT_FALSE(root->offline());
}

TEST_F(DorvakTest, RelativeUrls) {
    const DorvakService& s = root->storageService();
    EXPECT_EQ(s.relativeUrl("user.blob.get.php", "mobileuser,other"),
              "https://dv.example/user.blob.get.php/mobileuser%2Cother");
    EXPECT_EQ(s.relativeUrl("friend.blob.addDelta.php", "2002/generic"),
              "https://dv.example/friend.blob.addDelta.php/2002/generic");
    EXPECT_EQ(s.relativeUrl("user.blob.queryDeltas.php"), "https://dv.example/user.blob.queryDeltas.php/");
    for (const Json& params : {Json::object(), Json{{"dv_services_url", ""}}}) {
        root->init("0.0.0", params);
        EXPECT_EQ(s.relativeUrl("user.blob.get.php", "mobileuser"), "services/user.blob.get.php/mobileuser");
    }
}

TEST_F(DorvakTest, ResourceEscaping) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AZaz09@*_+-./", "AZaz09@*_+-./"},
        {"a,b", "a%2Cb"},
        {"a b", "a%20b"},
        {"x?y=1&z#", "x%3Fy%3D1%26z%23"},
        {"%", "%25"},
        {"~!'()", "%7E%21%27%28%29"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0\x7f", 2), "%00%7F"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DorvakService::escapeResource(in), out) << in;
}

TEST_F(DorvakTest, CacheStoreIsNamedAfterTheSafePlayerId) {
    std::vector<std::string> opened;
    platform::KeyValueStore::setFactory([&](const std::string& name) {
        opened.push_back(name);
        return std::make_shared<platform::MemoryKeyValueStore>(name);
    });
    auto fresh = Dorvak::create();
    fresh->setHttpClient(http);
    fresh->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}});
    fresh->authService().setAuthorization("dv:a/b c\\d%~.1767229200.AAAAAA==|s");
    fresh->storageService().cache();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "dorvak-a_b_c_d__");
    EXPECT_NE(fresh->localstore(), nullptr);
    platform::KeyValueStore::resetForTests();
}
