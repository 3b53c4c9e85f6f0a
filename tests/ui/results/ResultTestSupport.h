/*
 * Runs the menus that follow a level against real player services and a live GameScene, with time
 * moved by hand. SetUp loads the built packs and starts the services; a test then logs in with
 * player(), adds bubble records, and calls enter() if it needs a scene. The scene takes its level
 * from LevelData and its menus from the factories enter() registers: the screens under test are
 * real, the rest are RecordingMenus kept by name. After that, run() drives timers, tweens and
 * scene together, while tap() and backKey() send input straight to its receiver.
 */
#pragma once
// The screens after a level, built from the built menu packs over the real player services (the
// in-memory blob, the scripted SDK) and a real level scene of level 12 (region 2, level 3 of the
// small region table), with the other helpers' menus recording what they are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GlobalEngine.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "kit/ApplicationEvents.h"
#include "kit/TimerManager.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/player/PlayerTestSupport.h"
#include "objects/LevelObject.h"
#include "objects/RegionObject.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Juggler.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "scene/CommonScene.h"
#include "scene/GameScene.h"
#include "scene/LevelSelection.h"
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/base/BaseUI.h"
#include "ui/base/LevelMenuAdapter.h"
#include "ui/base/LevelMenuRegistry.h"
#include "ui/base/MenuClassTable.h"

namespace resulttest {

using namespace pondaro;
namespace fs = std::filesystem;

// The build passes this directory in as a macro; the menu packs and the game's texts are both read
// from beneath it.
inline const fs::path kBuild = PONDARO_BINARY_DIR;

// A file that cannot be opened gives an empty string and no error, so it is up to the caller to
// notice.
inline std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The level's data as the level scene reads it: one level of two rows and a looping hopper.
struct LevelData : LevelServices {
    std::map<std::string, nlohmann::json> resources;
    // An unknown id gives a null JSON value instead of throwing, so the level can ask for data
    // this helper does not provide.
    nlohmann::json jsonResource(const std::string& id) override {
        auto it = resources.find(id);
        return it == resources.end() ? nlohmann::json() : it->second;
    }
    std::shared_ptr<TimerManager> createLevelTimer() override { return std::make_shared<TimerManager>(); }
    void disposeLevelTimer(TimerManager& timer) override { timer.dispose(); }

    // Both documents are keyed by name: the level under its number as text, so 12 is stored under
    // "12" with the name LEVEL_12, and the hopper under "h", which must match the level's
    // hopperName.
    void level(int number) {
        nlohmann::json rows = nlohmann::json::array();
        // Each row is 11 bubbles of a single colour, one pink and one blue, the same two colours
        // the hopper deals.
        for (const char* color : {"pink", "blue"}) rows.push_back(std::vector<std::string>(11, color));
        resources["level_json"] = {{"game_level",
                                    {{std::to_string(number),
                                      {{"name", "LEVEL_" + std::to_string(number)},
                                       {"numBallsPerRound", 18},
                                       {"numBirds", 0},
                                       {"star_values", {23000, 28000, 33000}},
                                       {"rackData", rows},
                                       {"hopperName", "h"}}}}}};
        // Two balls are far fewer than the 18 of a round, so the hopper has to loop to go on
        // supplying them.
        nlohmann::json list =
            nlohmann::json::array({{{"type", "ball"}, {"color", "pink"}}, {{"type", "ball"}, {"color", "blue"}}});
        resources["game_hopper"] = {
            {"game_hopper",
             {{"h",
               {{"name", "h"}, {"ballCount", 2}, {"hopperMode", "Ordered"}, {"loop", true}, {"ballList", list}}}}}};
    }
};

// A menu of another screen group: it keeps every data it is given.
struct RecordingMenu : ILevelMenu {
    // The view is an empty sprite, so the scene can handle this menu like any other without a pack
    // being loaded for it.
    explicit RecordingMenu(std::string name) : name_(std::move(name)), view_(std::make_shared<platform::Sprite>()) {}
    const std::string& uiName() const override { return name_; }
    // Appends instead of overwriting, so a test can see how often data came and in which order.
    void setData(const std::any& d) override { data.push_back(d); }
    void toTop() override {}
    std::shared_ptr<platform::DisplayObject> view() override { return view_; }
    void dispose() override {}
    std::string name_;
    std::shared_ptr<platform::Sprite> view_;
    std::vector<std::any> data;
};

// The text a part shows (a text field or the fields inside it).
inline std::string text(const std::shared_ptr<platform::DisplayObject>& part) { return BaseUI::partText(part.get()); }
// Gives null for a missing part as well as for one that is not a clip.
inline std::shared_ptr<pellix::VffClip> clip(const std::shared_ptr<platform::DisplayObject>& part) {
    return std::dynamic_pointer_cast<pellix::VffClip>(part);
}
// Passes null through, so calls can be nested to go down several levels, and a part missing
// anywhere on the way gives null at the end.
inline std::shared_ptr<platform::DisplayObject> child(const std::shared_ptr<platform::DisplayObject>& part,
                                                      const std::string& name) {
    auto c = clip(part);
    return c ? c->getProperty(name) : nullptr;
}
// -1 means the part is missing or not a clip.
inline int frameOf(const std::shared_ptr<platform::DisplayObject>& part) {
    auto c = clip(part);
    return c ? c->currentFrame() : -1;
}

// A test that only checks what a menu shows can skip enter(); scene then stays null, which
// TearDown, run() and current() allow for.
class ResultTest : public playertest::PlayerTest {
public:
    void SetUp() override {
        PlayerTest::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown is still called, with no
        // scene made yet.
        for (const char* pack : {"assets/inGameMenu.vsa", "assets/sharedMenus.vsa"})
            if (!fs::exists(kBuild / pack)) GTEST_SKIP() << "the built menus are not there yet";
        inGame = load("inGameMenu.vsa");
        shared = load("sharedMenus.vsa");
        ASSERT_TRUE(inGame && shared);
        // Inserts one more setting right after the opening brace, so {"x": 1} becomes
        // {"BFFUnlockLevel": 7, "x": 1}. The shipped text must therefore start with the brace
        // itself and hold at least one member after it.
        startWithTexts(std::string(playertest::shippedSettings()).replace(1, 0, "\"BFFUnlockLevel\": 7, "));
        GlobalValue::bragCD = 64800;
    }
    void TearDown() override {
        // The scene is disposed while the player services it uses are still up. The reset lets a
        // test call TearDown by hand and have it run again at the end.
        if (scene) scene->dispose();
        scene.reset();
        PlayerTest::TearDown();
    }
    // The player services as start() makes them, with the game's own texts.
    void startWithTexts(const std::string& settings) {
        start(settings, playertest::regionTable(), readFile(kBuild / "data/loc_language.xml"));
    }
    // A failed load is reported with the pack's own reason, but the resource object is returned
    // all the same.
    std::shared_ptr<pellix::VffResource> load(const std::string& file) {
        auto res = std::make_shared<pellix::VffResource>("assets/" + file);
        std::string why;
        EXPECT_TRUE(res->loadFromBytes(file, readFile(kBuild / "assets" / file), &why)) << why;
        return res;
    }
    // Of the menus built here, only the rank-and-brag dialog comes from the shared pack.
    std::shared_ptr<pellix::VffResource> packFor(const std::string& menuId) {
        return menuId == "leaderBoardBrag/leaderboard02" ? shared : inGame;
    }

    // Logs in (social "1" or guest "24") with that many levels reached, and these friends.
    void player(const std::string& mode, int levelsReached, const nlohmann::ordered_json& friends = {}) {
        // One star for each level reached: 10 gives a list of ten ones, and its length is what
        // says how far the player has come.
        std::vector<int> stars(static_cast<size_t>(levelsReached), 1);
        login(mode, "100", playertest::blobWith({{"levelsInfo", playertest::levels(stars, 1000)}}));
        // The default argument is a null JSON value, not an empty object, so leaving it out does
        // not touch the friends at all.
        if (friends.is_object()) ppm().setPlayerSNFriend(friends);
        settle();
    }
    // A friend's bubble record in the player's blob.
    void friendBubble(const std::string& qid, const std::string& type, int score, bool active = true) {
        auto r = ppm().getFriendBubble(qid, true);
        r->setType(type);
        r->setScore(score);
        r->setActive(active);
    }

    // The level scene of level `number` of the map; our screens are the real ones, the others
    // record.
    GameScene& enter(int number = 12) {
        // Both calls below report trouble as text, and an empty string means success. Checking it
        // here shows a bad region table or level number directly, not as a scene that fails later.
        std::string fault;
        const nlohmann::json* table = config->getConfigFile("regionLevel");
        EXPECT_TRUE(table);
        if (table) {
            EXPECT_EQ(LevelSelection::buildRegions(*table), "");
        }
        LevelSelection::selectLevel(number, fault);
        EXPECT_EQ(fault, "");
        services = std::make_shared<LevelData>();
        services->level(number);
        // The level services are set globally; the fixture keeps its own pointer to the same
        // object.
        LevelServices::set(services);
        for (const auto& id : MenuClassTable::levelMenuIds()) {
            const bool ours = id == "outroMenu/Outro_page" || id == "sendBonuMenu/sendBonuMenu" ||
                              id == "leaderBoardBrag/leaderboard02";
            // The factory holds a pointer to this fixture, so it may only be called while the
            // fixture lives.
            LevelMenuRegistry::registerMenu(
                id, [this, ours](const std::string& resourceId, const std::string& ui) -> std::shared_ptr<ILevelMenu> {
                    if (ours) {
                        auto menu = MenuClassTable::create(ui, packFor(ui));
                        menu->setResourceId(resourceId);
                        // The real menus are display objects, so an adapter gives them the
                        // interface the scene expects; its view() leads back to the menu, which
                        // shown() relies on.
                        return std::make_shared<LevelMenuAdapter>(menu);
                    }
                    auto m = std::make_shared<RecordingMenu>(ui);
                    // Keeps the latest menu made under each name, so a scene that builds one again
                    // replaces the earlier recording.
                    others[ui] = m;
                    return m;
                });
        }
        // The friend-bubble tab over its built clip.
        LevelMenuRegistry::registerMenu(GameScene::BFF_HUD_UINAME,
                                        [this](const std::string& resourceId, const std::string& ui) {
                                            auto hud = BaseDisplayObject::create<BubbleFromFriendsHUD>(inGame, ui);
                                            hud->setResourceId(resourceId);
                                            return std::static_pointer_cast<ILevelMenu>(hud);
                                        });
        // Created last, because it draws on the level selection, the level data and the menu
        // factories set up above.
        scene = pellix::BaseScene::create<GameScene>();
        stage->addChild(scene);
        return *scene;
    }
    // Gives null when the scene has no such menu and also when its view is of another type.
    template <class T>
    std::shared_ptr<T> shown(const std::string& id) {
        auto it = scene->menus().find(id);
        if (it == scene->menus().end()) return nullptr;
        return std::dynamic_pointer_cast<T>(it->second->view());
    }
    std::string current() const { return scene && scene->curMenu() ? scene->curMenu()->uiName() : std::string(); }
    // Null until the scene has had this menu made; the real screens never appear here.
    RecordingMenu* other(const std::string& id) {
        auto it = others.find(id);
        return it == others.end() ? nullptr : it->second.get();
    }
    // Sets the score without any play. It goes through the global world, so enter() must have come
    // first.
    void score(int points) { GameGlobal::world->scoreManager()->setLevelScore(points); }

    // Seconds of play: the loop's timers (the level's and the shared one) and the tweens.
    void run(double seconds) {
        // Rounds to whole steps, 30 for each second. Every step is 34 ms, so run(1) moves the
        // clock by 1020 ms, slightly more than was asked for.
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) {
            // The clock moves before the frame, so timers due within this step fire in it; the
            // tweens then advance by the same 34 ms, and the scene updates last. The cast is
            // unchecked and relies on the loop running on a virtual clock.
            static_cast<platform::VirtualClock&>(loop().clock()).advance(34);
            loop().frame();
            platform::Juggler::main().advanceTime(0.034);
            if (scene) scene->update();
        }
    }
    static void backKey() {
        BackKeyEvent e(BackKeyEvent::BACK_KEY);
        GlobalValue::nativeApplicationMannager->dispatchEvent(e);
    }
    // A tap on a button part: down, then up, on the part itself.
    static void tap(const std::shared_ptr<platform::DisplayObject>& button) {
        // The events go straight to the part with no hit test, so position and overlapping parts
        // play no role. The press and the release are two separate events.
        ASSERT_TRUE(button);
        for (auto phase : {platform::TouchPhase::Began, platform::TouchPhase::Ended}) {
            platform::Touch t;
            t.phase = phase;
            t.setTarget(button);
            platform::TouchEvent e({t});
            button->dispatchEvent(e);
        }
    }

    std::shared_ptr<pellix::VffResource> inGame;
    std::shared_ptr<pellix::VffResource> shared;
    std::shared_ptr<LevelData> services;
    // Made with the fixture and not in SetUp, so it stays the same when a test runs TearDown and
    // SetUp by hand.
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(640, 960);
    std::shared_ptr<GameScene> scene;
    std::map<std::string, std::shared_ptr<RecordingMenu>> others;
};

} // namespace resulttest
