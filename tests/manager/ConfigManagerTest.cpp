/*
 * Tests how game configuration is loaded, converted, saved and renewed. Constructing a
 * ConfigManager already copies the global values and reads the settings file; load() then brings
 * in the listed data files through the main loop and ends in completion or an error. Changes to
 * the settings file are collected and written by the next frame. Much of the state is static or
 * global, so the fixture resets it around each test and tests that mimic a restart drop the global
 * reference too. The renewal tests add a fake HTTP client and a session to check when runtime
 * values may be fetched and replaced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/GameTestSupport.h"
#include "manager/SNManager.h"
#include "platform/FakeHttpClient.h"
#include "platform/sdk/SecretRedactor.h"

using namespace pondaro;

namespace {

class ConfigManagerTest : public ::testing::Test {
protected:
    // The files must exist before a manager is built, since the constructor already reads the
    // settings.
    void SetUp() override {
        gametest::resetAll();
        writeData();
    }
    void TearDown() override {
        // The manager goes before the global reset, so that it does not outlive the state it works
        // on.
        config.reset();
        gametest::resetAll();
    }
    static void writeData() {
        gametest::writeAppFile("data/region_levels.json", R"({"1":{},"2":{}})");
        // The text starts with a comment line, which strict JSON forbids, so the loader has to
        // accept it. The values mix types on purpose to feed the getter tests.
        gametest::writeAppFile("data/game_setting.json", R"(// tuning
{"beeSwarmHitCounter":"6","MEGA_SPAWN_INITIAL_TIME":"0.01","launchConfirmTime":300,"bird_ball_drop_flash_scale":1.75,
 "ten":"10.0","yes":true,"no":false,"empty":"","zero":0,"word":"abc","nothing":null,"nan":"NaN",
 "huge":1e30,"tiny":-1e30,"obj":{"a":1},"list":[1]})");
        gametest::writeAppFile("data/loc_language.xml",
                               R"(<localization><item id="$OK" English="OK"/></localization>)");
        // This is the packaged default from which the settings file is made on first start or
        // after damage.
        gametest::writeAppFile("data/registerInfo", R"({"firstFlag":0})");
    }
    // Returns on success and on a load error alike, so a test that needs the data should check
    // completed() itself. The global reference is set before loading and keeps the manager alive
    // after config is reset.
    void makeAndLoad() {
        config = std::make_shared<ConfigManager>();
        GlobalValue::configManager = config;
        config->load();
        platform::MainLoop::instance().runUntil([&] { return config->completed() || !config->loadError().empty(); });
    }
    std::shared_ptr<ConfigManager> config;
};

TEST_F(ConfigManagerTest, GetterConversions) {
    makeAndLoad();
    ASSERT_TRUE(config->completed());
    const char* gs = ConfigManager::GAME_SETTING_FILE;
    struct IntCase {
        const char* key;
        double def;
        int32_t expected;
    };
    // Fractions are cut toward zero, so 1.75 gives 1 and a default of -7.9 gives -7. Null or
    // absent keys use the default, but a present "word" gives 0 and not its default 5. NaN becomes
    // 0, and numbers beyond the int32 range stop at its limits.
    const IntCase ints[] = {{"beeSwarmHitCounter", 0, 6},
                            {"MEGA_SPAWN_INITIAL_TIME", 0.01, 0},
                            {"bird_ball_drop_flash_scale", 1.75, 1},
                            {"ten", 0, 10},
                            {"yes", 0, 1},
                            {"no", 5, 0},
                            {"word", 5, 0},
                            {"nothing", 7, 7},
                            {"absent", 7.9, 7},
                            {"absent", -7.9, -7},
                            {"absent", std::nan(""), 0},
                            {"nan", 3, 0},
                            {"huge", 0, std::numeric_limits<int32_t>::max()},
                            {"tiny", 0, std::numeric_limits<int32_t>::min()}};
    for (auto& c : ints) EXPECT_EQ(config->getInt(gs, c.key, c.def), c.expected) << c.key;

    EXPECT_DOUBLE_EQ(config->getNumber(gs, "MEGA_SPAWN_INITIAL_TIME", 9), 0.01);
    EXPECT_DOUBLE_EQ(config->getNumber(gs, "yes", 9), 1);
    // As with getInt, text that is no number reads as 0; the default is kept for a missing key.
    EXPECT_DOUBLE_EQ(config->getNumber(gs, "word", 9), 0);
    EXPECT_DOUBLE_EQ(config->getNumber(gs, "absent", 9), 9);

    // An empty string counts as missing here, while the number 0 is a real value and comes back as
    // "0".
    EXPECT_EQ(config->getString(gs, "empty", "dflt"), "dflt");
    EXPECT_EQ(config->getString(gs, "zero", "dflt"), "0");
    EXPECT_EQ(config->getString(gs, "yes"), "true");
    EXPECT_EQ(config->getString(gs, "bird_ball_drop_flash_scale"), "1.75");

    // Zero, the empty string and false all read as null here, unlike a real object or list.
    EXPECT_TRUE(config->getObject(gs, "zero").is_null());
    EXPECT_TRUE(config->getObject(gs, "empty").is_null());
    EXPECT_TRUE(config->getObject(gs, "no").is_null());
    EXPECT_EQ(config->getObject(gs, "obj")["a"], 1);
    EXPECT_TRUE(config->getObject(gs, "list").is_array());
}

TEST_F(ConfigManagerTest, MissingObjectsAnswerDefaultsAndSettersChangeNothing) {
    makeAndLoad();
    EXPECT_EQ(config->getConfigFile("nope"), nullptr);
    EXPECT_EQ(config->getInt("nope", "k", 4), 4);
    // Setting a key in an unknown file must not create that file.
    config->setInt("nope", "k", 1);
    EXPECT_EQ(config->getConfigFile("nope"), nullptr);
    config->loadVirtualFile(ConfigManager::SLOT_MACHINE_CONFIG, {{"a", 1}});
    // A second load under the same name replaces the first instead of merging with it, so "a"
    // falls back to its default.
    config->loadVirtualFile(ConfigManager::SLOT_MACHINE_CONFIG, {{"b", 2}});
    EXPECT_EQ(config->getInt(ConfigManager::SLOT_MACHINE_CONFIG, "a", -1), -1);
    EXPECT_EQ(config->getInt(ConfigManager::SLOT_MACHINE_CONFIG, "b", -1), 2);
    // The XML data file is a list of its records.
    const nlohmann::json* loc = config->getConfigFile(ConfigManager::LOC_LANGUAGE_FILE);
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ((*loc)[0]["English"], "OK");
}

TEST_F(ConfigManagerTest, EmptyListCompletesInsideLoad) {
    std::string text = GlobalConfig::builtIn();
    auto a = text.find("<configFile>"), b = text.find("</configFile>");
    // Cuts out the file list and puts an empty one in its place; 13 is the length of the closing
    // tag.
    GlobalConfig::replaceForTests(text.substr(0, a) + "<configFile><!-- none --></configFile>" + text.substr(b + 13));
    config = std::make_shared<ConfigManager>();
    bool done = false;
    // The listener has to be added before load(): with no files to wait for, completion fires
    // inside that call and no loop turn follows.
    config->addEventListener(ConfigManager::COMPLETE, [&](platform::Event&) { done = true; });
    config->load();
    EXPECT_TRUE(done);
}

TEST_F(ConfigManagerTest, GlobalConfigurationIsCopiedWithItsTypesAndTheKeyIsASecret) {
    makeAndLoad();
    // The version stays text, since a number would lose the leading zero.
    EXPECT_EQ(GlobalValue::version, "020801");
    EXPECT_EQ(GlobalValue::fullModelSyncTime, 10000);
    EXPECT_EQ(GlobalValue::loginTimeout, 3600);
    EXPECT_EQ(GlobalValue::language, "English");
    EXPECT_EQ(GlobalValue::interstitialAdPeriod, 60000);
    EXPECT_EQ(GlobalValue::bragCD, 64800u);
    EXPECT_EQ(GlobalValue::energyPerSend, 3u);
    EXPECT_EQ(GlobalValue::intervalForPullDelta, 10);
    EXPECT_EQ(StatsTrackingManager::MOBILE_CLIENT_ID, "3");
    EXPECT_EQ(GlobalValue::hmac.size(), 128u);
    // Loading registers the key with the redactor, so it is masked by its value even in text that
    // does not name it as a secret.
    EXPECT_EQ(platform::SecretRedactor::redactText("k=" + GlobalValue::hmac), "k=" + platform::SecretRedactor::MASK);
}

TEST_F(ConfigManagerTest, KindlePicksItsPlatformBlock) {
    // Must be set before construction, because the platform block is chosen there; load() is never
    // called in this test.
    GlobalValue::isKindle = true;
    config = std::make_shared<ConfigManager>();
    EXPECT_EQ(StatsTrackingManager::MOBILE_CLIENT_ID, "24");
    EXPECT_NE(GlobalValue::sku, 0);
}

TEST_F(ConfigManagerTest, AMissingDataFileStopsLoadingWithItsName) {
    // SetUp wrote the file, so it is removed here to make a listed file fail to load.
    std::filesystem::remove(std::filesystem::path(platform::Storage::applicationDir()) / "data/game_setting.json");
    std::string error;
    config = std::make_shared<ConfigManager>();
    // The event carries the same text that loadError() returns later.
    config->addEventListener(ConfigManager::LOAD_ERROR, [&](platform::Event& e) { error = *e.dataAs<std::string>(); });
    bool done = false;
    config->addEventListener(ConfigManager::COMPLETE, [&](platform::Event&) { done = true; });
    config->load();
    platform::MainLoop::instance().drain();
    EXPECT_FALSE(done);
    EXPECT_NE(error.find("data/game_setting.json"), std::string::npos) << error;
    EXPECT_EQ(config->loadError(), error);
}

TEST_F(ConfigManagerTest, AnUnsupportedListTypeIsRejectedByName) {
    std::string text = GlobalConfig::builtIn();
    auto a = text.find("<configFile>"), b = text.find("</configFile>");
    GlobalConfig::replaceForTests(text.substr(0, a) +
                                  "<configFile><item name=\"x\" type=\"CSV\" path=\"data/x.csv\"/></configFile>" +
                                  text.substr(b + 13));
    makeAndLoad();
    // The search is case-sensitive, so the lower-case path x.csv cannot satisfy it; the type
    // itself has to be named.
    EXPECT_NE(config->loadError().find("CSV"), std::string::npos);
}

// The settings file on first start, after a deactivation, and when it is damaged.
TEST_F(ConfigManagerTest, SettingsFileLifecycle) {
    const std::string path = ConfigManager::registerFilePath();
    makeAndLoad();
    // First start: the packaged default was copied and read; no switches means both on.
    EXPECT_TRUE(platform::Storage::exists(path));
    // The default of 1 differs from the stored 0, so the answer can only come from the file.
    EXPECT_EQ(config->getInt(ConfigManager::REGISTER_FILE, "firstFlag", 1), 0);
    EXPECT_TRUE(GameSoundManager::isON);
    EXPECT_TRUE(GameSoundManager::isMusic);
    // Assigned directly and not through the manager, so the switch reaches the file only because
    // deactivation collects it.
    GameSoundManager::isMusic = false;
    config->setInt(ConfigManager::REGISTER_FILE, "firstFlag", 1);
    platform::AppEvents::instance().deactivate();
    platform::MainLoop::instance().drain();
    auto saved = nlohmann::json::parse(*platform::Storage::readFile(path));
    EXPECT_EQ(saved["sound"], true);
    EXPECT_EQ(saved["music"], false);
    EXPECT_EQ(saved["firstFlag"], 1);

    config.reset();
    // Both references must go, or the old manager would live on beside the new one. The sound
    // state is reset too, so the false read below has to come from the file.
    GlobalValue::configManager.reset();
    GameSoundManager::resetForTests();
    config = std::make_shared<ConfigManager>();
    EXPECT_EQ(config->getInt(ConfigManager::REGISTER_FILE, "music", 1), 0);
    EXPECT_FALSE(GameSoundManager::isMusic);
    // Sound comes first and music second, matching the saved true and false.
    EXPECT_EQ(config->soundStateData(), (std::vector<int>{1, 0}));
}

TEST_F(ConfigManagerTest, DamagedSettingsAreReportedAndReplacedByTheDefaultElseEmpty) {
    const std::string path = ConfigManager::registerFilePath();
    // Three kinds of damage: JSON cut short, valid JSON that is not an object, and bytes that are
    // not valid UTF-8.
    const char* damaged[] = {"{\"sound\":", "[1,2]", "\xff\xfe"};
    for (const char* text : damaged) {
        ASSERT_TRUE(platform::Storage::writeFileAtomic(path, text));
        config = std::make_shared<ConfigManager>();
        EXPECT_NE(config->settingsProblem().find("damaged"), std::string::npos) << text;
        EXPECT_EQ(config->getInt(ConfigManager::REGISTER_FILE, "firstFlag", 1), 0) << text;
        // The repair reaches the disk during construction, so the next start finds a good file.
        EXPECT_EQ(nlohmann::json::parse(*platform::Storage::readFile(path)), nlohmann::json({{"firstFlag", 0}}));
        config.reset();
    }
    // With the packaged default damaged too: empty settings, written once.
    gametest::writeAppFile("data/registerInfo", "not json");
    ASSERT_TRUE(platform::Storage::writeFileAtomic(path, "{"));
    config = std::make_shared<ConfigManager>();
    EXPECT_NE(config->settingsProblem().find("empty settings"), std::string::npos);
    // Writing the empty object leaves a readable file behind, so the same damage is not met again
    // on the next start.
    EXPECT_EQ(*platform::Storage::readFile(path), "{}");
    // No default and no file: empty settings, still no loop.
    config.reset();
    std::filesystem::remove(std::filesystem::path(platform::Storage::applicationDir()) / "data/registerInfo");
    std::filesystem::remove(path);
    config = std::make_shared<ConfigManager>();
    EXPECT_EQ(*platform::Storage::readFile(path), "{}");
}

TEST_F(ConfigManagerTest, AFailedSettingsWriteKeepsTheOldFile) {
    makeAndLoad();
    const std::string path = ConfigManager::registerFilePath();
    std::string before = *platform::Storage::readFile(path);
    config->setInt(ConfigManager::REGISTER_FILE, "firstFlag", 5);
    // Returning true makes that step fail. Failing at the rename shows that new text is first
    // written elsewhere and only then takes the place of the old file.
    platform::Storage::setWriteFaultForTests(
        [](const std::string& step, const std::string&) { return step == "rename"; });
    EXPECT_FALSE(config->saveRegisterFile());
    // The hook is global and would go on failing later writes if left in place.
    platform::Storage::setWriteFaultForTests(nullptr);
    EXPECT_EQ(*platform::Storage::readFile(path), before);
}

// A change the game acts on must outlive a kill: it is on disk before the next frame, the
// changes of one turn in one write, and a value set again to what it is writes nothing.
TEST_F(ConfigManagerTest, ASettingsChangeIsOnDiskBeforeTheNextFrame) {
    makeAndLoad();
    const std::string path = ConfigManager::registerFilePath();
    int writes = 0;
    // Used as a counter only: returning false lets the write go through. Other steps and other
    // files are not counted.
    platform::Storage::setWriteFaultForTests([&writes, path](const std::string& step, const std::string& p) {
        if (step == "write" && p == path) ++writes;
        return false;
    });
    config->setInt(ConfigManager::REGISTER_FILE, "anonymousCash", 0);
    config->setString(ConfigManager::REGISTER_FILE, "lastTimeMode", "1");
    config->setNumber(ConfigManager::REGISTER_FILE, "lastPromotionTime", 1.5e12);
    // The three setters above only mark the settings as changed; this one frame writes them
    // together.
    platform::MainLoop::instance().frame();
    EXPECT_EQ(writes, 1);
    auto saved = nlohmann::json::parse(*platform::Storage::readFile(path));
    EXPECT_EQ(saved["anonymousCash"], 0);
    EXPECT_EQ(saved["lastTimeMode"], "1");
    EXPECT_EQ(saved["lastPromotionTime"], 1.5e12);
    config->setString(ConfigManager::REGISTER_FILE, "lastTimeMode", "1");
    // This change belongs to another configuration file, so it must not cause a write of the
    // settings file.
    config->setInt("gameSetting", "launchConfirmTime", 10);
    platform::MainLoop::instance().frame();
    EXPECT_EQ(writes, 1) << "nothing of the settings file changed";
    platform::Storage::setWriteFaultForTests(nullptr);
    // A kill: no deactivation, the next start reads what was set.
    config.reset();
    GlobalValue::configManager.reset();
    config = std::make_shared<ConfigManager>();
    EXPECT_EQ(config->getString(ConfigManager::REGISTER_FILE, "lastTimeMode"), "1");
}

// The write of a settings change, the app's activation and a data file's answer arrive later;
// a manager that is gone by then is not touched (the sanitizer build sees any touch).
TEST_F(ConfigManagerTest, QueuedWorkOfAManagerThatIsGoneDoesNothing) {
    makeAndLoad();
    config->setString(ConfigManager::REGISTER_FILE, "lastTimeMode", "7");
    // Dropping both references destroys the manager while its write is still queued; the next
    // frame must then skip that work.
    config.reset();
    GlobalValue::configManager.reset();
    platform::MainLoop::instance().frame();
    platform::AppEvents::instance().deactivate();

    config = std::make_shared<ConfigManager>();
    // This time the answers of the data files are outstanding when the manager goes. The five
    // frames give them time to arrive.
    config->load();
    config.reset();
    for (int i = 0; i < 5; ++i) platform::MainLoop::instance().frame();
    config = std::make_shared<ConfigManager>();
    // The new manager has not been loaded, so late answers meant for the old one must not mark it
    // as complete or failed.
    EXPECT_FALSE(config->completed());
    EXPECT_EQ(config->loadError(), "");
}

class RenewalTest : public ConfigManagerTest {
protected:
    void SetUp() override {
        ConfigManagerTest::SetUp();
        http = std::make_shared<platform::FakeHttpClient>();
        // The fake client is in place before the manager is made, so no request of these tests can
        // reach a real server.
        platform::HttpClient::setInstance(http);
        makeAndLoad();
        GlobalValue::snManager = std::make_shared<SNManager>();
        // Renewal needs a mode other than MODE_NONE, and the request rules below change it back to
        // show the refusal.
        GlobalValue::snManager->curMode = SNManager::MODE_ANONYMOUS;
        GlobalValue::snManager->setUserSession("sess-123456");
    }
    std::shared_ptr<platform::FakeHttpClient> http;
};

TEST_F(RenewalTest, RequestRules) {
    // Forcing a renewal does not help while no runtime values were ever installed.
    EXPECT_FALSE(ConfigManager::updateRuntime(true)); // never installed
    config->initializeRuntimes({{"qrt_ver", "5"}});
    EXPECT_FALSE(ConfigManager::updateRuntime()); // within the limit
    // The force argument does not override the network switch either.
    qdk::NetworkManager::setNetworkEnabled(false);
    EXPECT_FALSE(ConfigManager::updateRuntime(true));
    qdk::NetworkManager::setNetworkEnabled(true);
    GlobalValue::snManager->curMode = SNManager::MODE_NONE;
    EXPECT_FALSE(ConfigManager::updateRuntime(true));
    GlobalValue::snManager->curMode = SNManager::MODE_ANONYMOUS;
    // The current version travels in the request as qrt_ver, which is checked in the body below.
    ConfigManager::qrtVersion = "5";
    EXPECT_TRUE(ConfigManager::updateRuntime(true));
    ASSERT_EQ(http->requests().size(), 1u);
    EXPECT_EQ(http->requests()[0].request.url, "http://127.0.0.1:8080/mobile_login.json");
    EXPECT_NE(http->requests()[0].request.body.find("action=runtime_renew"), std::string::npos);
    EXPECT_NE(http->requests()[0].request.body.find("qrt_ver=5"), std::string::npos);
    // The session never goes over plain http to another host.
    GlobalValue::serverPath = "http://example.com/";
    EXPECT_FALSE(ConfigManager::updateRuntime(true));
    // This host only begins with the loopback address. The host must be compared as a whole, or
    // the session would be sent to it unencrypted.
    GlobalValue::serverPath = "http://127.0.0.1.example.com/";
    EXPECT_FALSE(ConfigManager::updateRuntime(true));
    GlobalValue::serverPath = "https://example.com/";
    EXPECT_TRUE(ConfigManager::updateRuntime(true));
    // One request came from the loopback address and one from https, so the refused calls sent
    // nothing.
    EXPECT_EQ(http->requests().size(), 2u);
}

TEST_F(RenewalTest, Replies) {
    config->initializeRuntimes({{"qrt_ver", "5"}, {"KEEP", "1"}});
    ConfigManager::qrtVersion = "5";
    struct Case {
        int status;
        const char* body;
        const char* error;
        bool replaced;
        const char* version;
    };
    // Only a 200 with an object under runtimeData replaces the values. The 500 case carries a
    // usable body and is still ignored. When the new object has no qrt_ver, the values change but
    // the version stays "5".
    const Case cases[] = {
        {200, "", "", false, "5"},
        {200, "not json", "", false, "5"},
        {200, R"({"other":1})", "", false, "5"},
        {200, R"({"runtimeData":[1]})", "", false, "5"},
        {500, R"({"runtimeData":{"qrt_ver":"9"}})", "", false, "5"},
        {0, "", "connection refused", false, "5"},
        {200, R"({"runtimeData":{"NEW":"1"}})", "", true, "5"},
        {200, R"({"runtimeData":{"qrt_ver":"7","NEW":"1"}})", "", true, "7"},
    };
    for (auto& c : cases) {
        // Restored for each case, because a reply that replaced the values would otherwise affect
        // the cases after it.
        config->initializeRuntimes({{"KEEP", "1"}});
        ConfigManager::qrtVersion = "5";
        ConfigManager::onRenewalReply(c.status, c.body, c.error);
        // KEEP is not in the new data, so its absence shows that the values were replaced as a
        // whole and not merged.
        EXPECT_EQ(RuntimeManager::instance().getRawValue("KEEP").is_null(), c.replaced) << c.body;
        EXPECT_EQ(ConfigManager::qrtVersion, c.version) << c.body;
    }
}

TEST_F(RenewalTest, CheckLimitFromTheRuntimeValues) {
    config->initializeRuntimes({{"MOBILE_QRT_CHECK_LIMIT", "60"}});
    // The runtime value is text in seconds and the limit is in milliseconds, so "60" gives 60000.
    EXPECT_EQ(ConfigManager::renewalLimitMs(), 60000);
    config->initializeRuntimes({{"MOBILE_QRT_CHECK_LIMIT", "x"}});
    // Text that is no number gives 0, the same as a missing value.
    EXPECT_EQ(ConfigManager::renewalLimitMs(), 0);
    config->initializeRuntimes({});
    EXPECT_EQ(ConfigManager::renewalLimitMs(), 0);
    EXPECT_TRUE(ConfigManager::updateRuntime());
}

} // namespace
