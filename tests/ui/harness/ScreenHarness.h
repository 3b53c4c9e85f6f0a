#pragma once
// The game itself, headless and in this process, for the screen tests: the real start-up over
// the built content (menu packs, atlases, data), the real routers, the real player services on
// the in-memory blob store with the desktop SDK stand-ins, on the virtual clock. On top of it:
// a touch injector that presses, drags and taps named children at their stage positions through
// the display kit's touch processor, a sound recorder, a recorder of every changeMenu, and a
// check that every name a screen class binds is in its menu.
//
//     uitest::ScreenHarness game;              // boots to the title menu
//     game.login();                            // the sample player, social mode, level 10 reached
//     game.open("helpMenu/what");              // through GameMain::changeMenu
//     game.seconds(1);                         // the slide-in
//     EXPECT_TRUE(game.tap("button_close"));
//     game.seconds(1);
//     EXPECT_EQ(game.menuChanges().back().menuId, "introMenu/Intro");
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/RecordingSoundBackend.h"
#include "platform/display/Point.h"

namespace platform {
class Bitmap;
class DisplayKit;
class DisplayObject;
class Stage;
} // namespace platform

namespace pondaro {
class BaseScene;
class BaseUI;
class CompositionRoot;
class MemoryStorageHandler;
} // namespace pondaro

namespace uitest {

// The sound backend of the run: every play with the sound-table id it was asked as and the
// virtual time (ms since the harness started).
class SoundRecorder : public platform::RecordingSoundBackend {
public:
    struct Play {
        std::string id;
        int64_t atMs;
    };
    platform::ChannelId play(platform::SoundId sound, int loops, double volume, double pan,
                             EndHandler onEnd = {}) override;
    platform::SoundId load(const std::string& path, std::string* error = nullptr) override;
    // Sound-table ids by file, read from assets/soundConfig.xml (the first id of a shared file).
    void readTable(const std::string& soundConfigPath);
    int count(const std::string& id) const;
    // The time of the first play of the id since `sinceMs`, -1 when none.
    int64_t firstAt(const std::string& id, int64_t sinceMs = 0) const;
    void clearPlays() { plays.clear(); }

    std::vector<Play> plays;
    int64_t startMs = 0;

private:
    std::map<platform::SoundId, std::string> paths_;
    std::map<std::string, std::string> idOfPath_;
};

struct MenuChange {
    std::string menuId;
    std::string sceneName;
    std::any data;
    // The data as text when it is a text, "<none>" when empty, "<other>" else.
    std::string dataText() const;
};

class ScreenHarness {
public:
    struct Options {
        int screenWidth = 640;
        int screenHeight = 960;
        // Boot until the title menu shows (false: only build the services and the game).
        bool toTitle = true;
        // Fail the test for every name a screen class lists and its menu lacks.
        bool checkBindings = true;
        // Draw in a window (a display is needed) instead of headless, on the same virtual clock;
        // no frame is read back.
        bool window = false;
    };

    ScreenHarness();
    explicit ScreenHarness(Options options);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    // Why start-up stopped, empty when it did not.
    std::string startupError() const;
    const std::string& storageDir() const { return storage_; }

    // The player. The sample: social mode "1", levels 1 to 10 reached with stars and scores,
    // 950 cash and 12,500 coins, two of each power-up, two friends with bubbles waiting.
    static nlohmann::ordered_json sampleBlob();
    // The login reply as the local server serves it (server/runtime_data.json).
    static nlohmann::json servedReply();
    // Logs in on the in-memory store with that blob (null: a new player) and reply.
    void login(const std::string& mode = "1", const std::string& qid = "100000000000001",
               const nlohmann::ordered_json& blob = sampleBlob(), const nlohmann::json& reply = servedReply());
    pondaro::MemoryStorageHandler* store() const { return store_.get(); }

    // Navigation through GameMain::changeMenu; runs frames until the scene switch is done.
    void open(const std::string& menuId, const std::string& sceneName = "", const std::any& data = {});
    // Selects level n and its region as the map does (for an intro opened in the menu scene).
    void selectLevel(int levelNumber);
    // Selects level n as the map does and enters the level scene with no menu.
    void enterLevel(int levelNumber);
    std::string currentMenu() const;
    std::string currentScene() const;
    // The screen of that menu id in the current scene (null when it was never made there).
    std::shared_ptr<pondaro::BaseUI> screen(const std::string& menuId) const;

    // Time, on the virtual clock, one frame step per frame.
    void frames(int n);
    void seconds(double s);
    int64_t nowMs() const;

    // A named child anywhere on the display, top-most first: an instance name, or a path of them
    // ("button_next/button_next/txt_ask_friends_for_energy"); `within` narrows the search.
    std::shared_ptr<platform::DisplayObject> find(const std::string& path,
                                                  const platform::DisplayObject* within = nullptr) const;
    // Whether the object is on the display and every ancestor visible.
    static bool visible(const platform::DisplayObject& object);
    // Its centre on the stage.
    static platform::Point stagePosition(const platform::DisplayObject& object);
    // The object a touch at that stage point begins on (the top-most visible touchable one).
    std::shared_ptr<platform::DisplayObject> hitAt(platform::Point at) const;

    // Touches through the display kit's touch processor, at the named child's centre. Each
    // answers whether the touch began on the child (or inside it): a masked or untouchable button
    // answers false and gets no tap. A frame runs after each step.
    bool tap(const std::string& path, const platform::DisplayObject* within = nullptr);
    bool press(const std::string& path, const platform::DisplayObject* within = nullptr);
    // Moves the pressed finger by (dx, dy) in `steps` moves, a frame each.
    void drag(float dx, float dy, int steps = 5);
    void release();
    void tapAt(platform::Point at);
    // The device's back key (Escape), as the runtime delivers it.
    void backKey();
    void deactivate();
    void activate();

    SoundRecorder& sounds() { return *sounds_; }
    const std::vector<MenuChange>& menuChanges() const { return changes_; }
    void clearMenuChanges() { changes_.clear(); }

    // Draws a frame and answers it (software rendering).
    std::unique_ptr<platform::Bitmap> frameBitmap();
    void screenshot(const std::string& path);
    platform::DisplayKit& displayKit() const;

    // Every binding fault seen so far: "menu id: name".
    const std::vector<std::string>& bindingFaults() const { return bindingFaults_; }
    // A listed name the menu may lack (the class tests the member before use).
    void allowUnbound(const std::string& menuId, const std::string& name);

private:
    void boot();
    void checkBindings(const std::string& menuId);
    void waitForScene(const std::string& sceneName);

    Options options_;
    std::string storage_;
    std::unique_ptr<pondaro::CompositionRoot> root_;
    std::shared_ptr<SoundRecorder> sounds_;
    std::shared_ptr<pondaro::MemoryStorageHandler> store_;
    std::vector<MenuChange> changes_;
    std::vector<std::string> bindingFaults_;
    std::vector<std::string> allowed_;
    platform::Point finger_;
    bool fingerDown_ = false;
};

// Where the built content is (the build folder) and the source tree.
std::string buildDir();
std::string sourceDir();

} // namespace uitest
