/*
 * Boots the real game in the test process, drives it frame by frame and records what it does for
 * the tests to check. The constructor runs boot, which makes a private storage folder, builds the
 * composition root, installs the sound recorder and the menu watcher, and then starts the game.
 * Navigation and touches go through the game's own router and touch processor and run frames
 * afterwards, since the game moves on only while the main loop runs. Menu changes, sound plays and
 * binding faults gather in the harness. The destructor reports the binding faults and takes the
 * set-up down again.
 */
#include "ui/harness/ScreenHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "app/CompositionRoot.h"
#include "app/GameMain.h"
#include "app/PondaroPellix.h"
#include "backends/sdl/SdlPainter.h"
#include "engine/GlobalEngine.h"
#include "engine/model/MemoryStorageHandler.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/OfflineLogin.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "pellix/scene/BaseScene.h"
#include "pellix/scene/MainScene.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/SoundBackend.h"
#include "platform/Storage.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "scene/CommonScene.h"
#include "scene/GameMenuScene.h"
#include "scene/GameScene.h"
#include "scene/LevelEntry.h"
#include "scene/LevelSelection.h"
#include "ui/GameLoading.h"
#include "ui/base/BaseUI.h"
#include "ui/base/LevelMenuAdapter.h"

namespace fs = std::filesystem;

namespace uitest {

std::string buildDir() { return PONDARO_BINARY_DIR; }
// The ".." parts are resolved as text, without asking the disk: the source tree is two folders
// above the test data.
std::string sourceDir() { return (fs::path(PONDARO_TEST_DATA) / ".." / "..").lexically_normal().string(); }

// ---- sounds

void SoundRecorder::readTable(const std::string& soundConfigPath) {
    pugi::xml_document doc;
    // A table that can't be read leaves the map empty, and play then names each sound by its file
    // name without extension.
    if (!doc.load_file(soundConfigPath.c_str())) return;
    for (auto item : doc.child("config").children("item")) {
        std::string path = item.attribute("sourcePath").as_string();
        if (!idOfPath_.count(path)) idOfPath_[path] = item.attribute("id").as_string();
    }
}

platform::SoundId SoundRecorder::load(const std::string& path, std::string* error) {
    platform::SoundId id = RecordingSoundBackend::load(path, error);
    // Play is handed only the sound id, so the path is kept here to find the table id from.
    paths_[id] = path;
    return id;
}

platform::ChannelId SoundRecorder::play(platform::SoundId sound, int loops, double volume, double pan,
                                        EndHandler onEnd) {
    // Stays empty when the sound was never loaded through this recorder; the play is recorded all
    // the same.
    std::string id;
    auto p = paths_.find(sound);
    if (p != paths_.end()) {
        // The path as loaded may be absolute; match the table's relative path at its end.
        for (const auto& [rel, name] : idOfPath_)
            if (p->second.size() >= rel.size() &&
                p->second.compare(p->second.size() - rel.size(), rel.size(), rel) == 0) {
                id = name;
                break;
            }
        // No entry of the table fits: a file loaded as "x/click.mp3" is recorded as "click".
        if (id.empty()) id = fs::path(p->second).stem().string();
    }
    const int64_t now = platform::MainLoop::instance().clock().monotonicMs();
    // The time is stored relative to startMs, the same scale as ScreenHarness::nowMs, so a value
    // of nowMs can be handed to firstAt as sinceMs.
    plays.push_back({id, now - startMs});
    return RecordingSoundBackend::play(sound, loops, volume, pan, std::move(onEnd));
}

int SoundRecorder::count(const std::string& id) const {
    int n = 0;
    for (const auto& p : plays) n += p.id == id;
    return n;
}

int64_t SoundRecorder::firstAt(const std::string& id, int64_t sinceMs) const {
    // Plays are appended as they happen, so the first match is also the earliest; one exactly at
    // sinceMs counts.
    for (const auto& p : plays)
        if (p.id == id && p.atMs >= sinceMs) return p.atMs;
    return -1;
}

std::string MenuChange::dataText() const {
    // std::any matches the exact type only, and a string literal is held as const char*, so both
    // text types are asked for. The pointer form of any_cast gives null on a mismatch instead of
    // throwing.
    if (auto* s = std::any_cast<std::string>(&data)) return *s;
    if (auto* c = std::any_cast<const char*>(&data)) return *c;
    return data.has_value() ? "<other>" : "<none>";
}

// ---- start-up

namespace {
// Counts the harnesses made in this process, so that two tests sharing one process id still get
// different storage folders.
int s_runs = 0;

// A file that can't be opened reads as an empty string; servedReply relies on that and turns it
// into an empty object.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

ScreenHarness::ScreenHarness() : ScreenHarness(Options{}) {}

ScreenHarness::ScreenHarness(Options options) : options_(options) { boot(); }

// Does the work of the constructor in a void function, because the ASSERT macros return from the
// function they stand in and can't be used in a constructor. A failed one ends boot only; the
// harness object still exists.
void ScreenHarness::boot() {
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    storage_ =
        (fs::temp_directory_path() / ("pondaro-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++s_runs)))
            .string();
    // Process ids are reused, so a folder of the same name may remain from an earlier run; its
    // saved data must not reach this one.
    fs::remove_all(storage_);
    fs::create_directories(storage_);
    platform::Storage::setStorageDir(storage_);
    platform::Storage::setApplicationDir(buildDir());

    pondaro::CompositionRoot::Options o;
    o.headless = !options_.window;
    o.scripted = options_.window; // the virtual clock
    o.screenWidth = options_.screenWidth;
    o.screenHeight = options_.screenHeight;
    // Only the headless run has its frames read back, by frameBitmap.
    o.keepLastFrame = !options_.window;
    root_ = std::make_unique<pondaro::CompositionRoot>(o);
    sounds_ = std::make_shared<SoundRecorder>();
    sounds_->readTable(buildDir() + "/assets/soundConfig.xml");
    // Installed before startGame, so that sounds loaded during start-up pass through the recorder
    // and their paths are known when they are played.
    platform::SoundBackend::setInstance(sounds_);
    sounds_->startMs = platform::MainLoop::instance().clock().monotonicMs();

    // The watcher is static and holds this harness, so the destructor has to clear it. It is set
    // before startGame in order to record the menu changes of the start-up too.
    pondaro::GameMain::menuWatcher = [this](const std::string& id, const std::string& scene, const std::any& data) {
        changes_.push_back({id, scene, data});
    };
    root_->startGame();
    if (!options_.toTitle) return;
    auto& loop = platform::MainLoop::instance();
    // At most 600 frames. Leaving the loop says nothing about success, whether by the title menu,
    // a start-up error or the limit; the checks below decide that.
    for (int i = 0; i < 600; ++i) {
        auto* main = pondaro::GameMain::instanceOrNull();
        if (main && !main->isPreloading() && main->currentMenuID() == pondaro::GameMain::TITLE_MENU &&
            main->currentSceneName() == pondaro::GameMain::GAME_MENU_SCENE)
            break;
        if (!startupError().empty()) break;
        loop.run(1);
    }
    // Checked first, so that a failed start-up is reported with its own text and not just as a
    // missing title menu.
    ASSERT_EQ(startupError(), "");
    ASSERT_TRUE(pondaro::GameMain::instanceOrNull());
    ASSERT_EQ(currentMenu(), pondaro::GameMain::TITLE_MENU) << "the title menu did not open";
    checkBindings(pondaro::GameMain::TITLE_MENU);
}

ScreenHarness::~ScreenHarness() {
    // Faults are gathered even when the option is off; the option only decides whether they fail
    // the test.
    if (options_.checkBindings)
        for (const auto& f : bindingFaults_) ADD_FAILURE() << "a screen binds a name its menu lacks: " << f;
    // Cleared before the game goes down, so that a menu change during the teardown can't reach a
    // harness being destroyed.
    pondaro::GameMain::menuWatcher = nullptr;
    root_.reset();
    store_.reset();
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    std::error_code ec;
    // The error_code form doesn't throw on a file system error, which matters in a destructor.
    fs::remove_all(storage_, ec);
}

std::string ScreenHarness::startupError() const { return root_ ? root_->startupError() : std::string(); }

platform::DisplayKit& ScreenHarness::displayKit() const {
    auto* kit = root_ ? root_->displayKit() : nullptr;
    // Throws rather than asserts, since a function that returns a reference can't leave through an
    // ASSERT macro.
    if (!kit) throw std::logic_error("the game has not started");
    return *kit;
}

// ---- the player

nlohmann::ordered_json ScreenHarness::sampleBlob() {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    const int stars[] = {3, 3, 2, 3, 1, 2, 3, 2, 1, 0};
    // Scores rise by 1500 a level, from 24000 for the first to 36000 for the ninth (i = 8). The
    // tenth is unlocked but has no score and no stars: reached, not yet won.
    for (int i = 0; i < 10; ++i)
        levels.push_back({{"isLocked", false}, {"highScore", i < 9 ? 24000 + 1500 * i : 0}, {"stars", stars[i]}});
    nlohmann::ordered_json powerUps = nlohmann::ordered_json::array();
    for (const char* name : {"AddFriends", "ExtendedGuide", "ExtraBubbles", "ScrollPeak"})
        powerUps.push_back({{"name", name}, {"value", 2}});
    return {{"energy", 15},
            {"cash", 900},
            {"coins", 10000},
            {"bonusCash", 50},
            {"bonusCoin", 2500},
            {"refillEnergyStartTime", 0},
            {"lastSlotTime", -1},
            {"lastBragTime", -1},
            {"lastTimeRecorded", 0},
            {"hasUpdateData", true},
            {"hasLoggedSN", true},
            {"consumeMoney", 0},
            {"levelsInfo", levels},
            {"powerUps", powerUps},
            {"friendBubbleHash",
             {{"100000000000002", {{"qid", "100000000000002"}, {"type", "0"}, {"score", 3200}, {"active", true}}},
              {"100000000000003", {{"qid", "100000000000003"}, {"type", "1"}, {"score", 4100}, {"active", true}}}}}};
}

nlohmann::json ScreenHarness::servedReply() {
    auto text = readFile(fs::path(sourceDir()) / "server" / "runtime_data.json");
    // With exceptions turned off, text that doesn't parse comes back as a discarded value, which
    // is answered as an empty object.
    auto reply = nlohmann::json::parse(text, nullptr, false);
    return reply.is_discarded() ? nlohmann::json::object() : reply;
}

void ScreenHarness::login(const std::string& mode, const std::string& qid, const nlohmann::ordered_json& blob,
                          const nlohmann::json& reply) {
    store_ = pondaro::MemoryStorageHandler::install();
    // The blob has to be in the store under the same qid before the login starts. A null blob
    // stores nothing, which makes the player a new one.
    if (!blob.is_null()) store_->storeCopy(qid, "mobileuser", blob);
    ASSERT_EQ(pondaro::OfflineLogin::applyReply(reply), "");
    bool done = false;
    pondaro::OfflineLogin::login(mode, qid, [&] { done = true; });
    // The login finishes through its callback, so frames are run until it has been called, 300 at
    // most.
    for (int i = 0; i < 300 && !done; ++i) frames(1);
    ASSERT_TRUE(done) << "the login did not finish";
}

// ---- navigation and time

void ScreenHarness::frames(int n) {
    // The guard matters for negative counts: cast to an unsigned type, -1 would become a huge
    // number of frames.
    if (n > 0) platform::MainLoop::instance().run(uint64_t(n));
}

void ScreenHarness::seconds(double s) {
    // Frames until the clock has moved on that far (a level runs at its own frame rate).
    auto& clock = platform::MainLoop::instance().clock();
    // Rounded to the nearest millisecond: 0.0166 s gives 16.6 + 0.5 = 17.1, cut to 17. The last
    // frame may carry the clock a little past this time.
    const int64_t until = clock.monotonicMs() + static_cast<int64_t>(s * 1000 + 0.5);
    // The guard ends the loop should the clock not advance.
    for (int guard = 0; clock.monotonicMs() < until && guard < 100000; ++guard) frames(1);
}

int64_t ScreenHarness::nowMs() const { return platform::MainLoop::instance().clock().monotonicMs() - sounds_->startMs; }

void ScreenHarness::waitForScene(const std::string& sceneName) {
    for (int i = 0; i < 600; ++i) {
        auto* main = pondaro::GameMain::instanceOrNull();
        auto common = main ? main->commonScene() : nullptr;
        // The loading screen counts as showing while it is attached to a stage.
        const bool loading = common && common->gameLoading() && common->gameLoading()->stage();
        // Both the router's scene name and that of the scene host must match, and the loading
        // screen must be gone. When this already holds, no frame is run at all.
        if (main && main->currentSceneName() == sceneName && main->mainScene() &&
            main->mainScene()->sceneName() == sceneName && !loading)
            return;
        frames(1);
    }
    auto* main = pondaro::GameMain::instanceOrNull();
    // A non-fatal failure: the test is marked failed, but the caller carries on after this call.
    ADD_FAILURE() << "the scene " << sceneName << " did not open (current: "
                  << (main ? main->currentSceneName() + ", menu " + main->currentMenuID() : std::string("no game"))
                  << (main && main->mainScene() ? ", host " + main->mainScene()->sceneName() : std::string()) << ")";
}

void ScreenHarness::open(const std::string& menuId, const std::string& sceneName, const std::any& data) {
    auto& main = pondaro::GameMain::getInstance();
    main.changeMenu(menuId, sceneName, data);
    // Without a scene name there is no switch to wait for, and the single frame below is all that
    // runs.
    if (!sceneName.empty()) waitForScene(sceneName);
    frames(1);
    checkBindings(menuId);
}

void ScreenHarness::selectLevel(int levelNumber) {
    const nlohmann::json* table =
        pondaro::GlobalValue::configManager
            ? pondaro::GlobalValue::configManager->getConfigFile(pondaro::ConfigManager::REGION_LEVEL_FILE)
            : nullptr;
    ASSERT_TRUE(table) << "the region table is not loaded";
    std::string fault = pondaro::LevelSelection::buildRegions(*table);
    // One text serves both steps: a level is selected only when the regions were built without a
    // fault.
    if (fault.empty()) pondaro::LevelSelection::selectLevel(levelNumber, fault);
    ASSERT_EQ(fault, "");
}

void ScreenHarness::enterLevel(int levelNumber) {
    pondaro::LevelEntry::arm(levelNumber);
    // If a level scene is already showing, waitForScene would return at once, so the armed entry
    // gets these frames first.
    frames(2);
    waitForScene(pondaro::GameMain::GAME_SCENE);
    ASSERT_EQ(pondaro::LevelEntry::error(), "");
    frames(2);
}

std::string ScreenHarness::currentMenu() const {
    auto* main = pondaro::GameMain::instanceOrNull();
    return main ? main->currentMenuID() : std::string();
}

std::string ScreenHarness::currentScene() const {
    auto* main = pondaro::GameMain::instanceOrNull();
    return main ? main->currentSceneName() : std::string();
}

std::shared_ptr<pondaro::BaseUI> ScreenHarness::screen(const std::string& menuId) const {
    auto* main = pondaro::GameMain::instanceOrNull();
    auto host = main ? main->mainScene() : nullptr;
    auto scene = host ? host->curScene() : nullptr;
    // The cast of a null scene gives null, so having no scene falls through to the null at the
    // end, as does a scene of some other kind.
    if (auto* menus = dynamic_cast<pondaro::GameMenuScene*>(scene.get())) return menus->menu(menuId);
    if (auto* level = dynamic_cast<pondaro::GameScene*>(scene.get())) {
        auto it = level->menus().find(menuId);
        if (it == level->menus().end()) return nullptr;
        // A level menu is either an adapter around a screen, which is unwrapped here, or one whose
        // view may itself be the screen; a view of another type gives null.
        if (auto* adapter = dynamic_cast<pondaro::LevelMenuAdapter*>(it->second.get())) return adapter->menu();
        return std::dynamic_pointer_cast<pondaro::BaseUI>(it->second->view());
    }
    return nullptr;
}

void ScreenHarness::allowUnbound(const std::string& menuId, const std::string& name) {
    // Must be spelled exactly as checkBindings builds its fault text. It affects later checks
    // only, so call it before the menu is opened; a fault already recorded stays.
    allowed_.push_back(menuId + ": " + name);
}

void ScreenHarness::checkBindings(const std::string& menuId) {
    auto ui = screen(menuId);
    if (!ui) return;
    for (const auto& name : ui->unboundNames()) {
        std::string fault = menuId + ": " + name;
        if (std::find(allowed_.begin(), allowed_.end(), fault) != allowed_.end()) continue;
        // A menu may be opened many times in a test; each fault is kept once.
        if (std::find(bindingFaults_.begin(), bindingFaults_.end(), fault) == bindingFaults_.end())
            bindingFaults_.push_back(fault);
    }
}

// ---- finding

namespace {
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::string part;
    for (char c : path) {
        // Empty parts are dropped, so "a//b/" gives "a" and "b", and "/" gives no part at all.
        if (c == '/') {
            if (!part.empty()) out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out.push_back(part);
    return out;
}

// Top-most first: the last child is drawn over the others.
std::shared_ptr<platform::DisplayObject> findName(const platform::DisplayObject* in, const std::string& name) {
    auto* box = dynamic_cast<const platform::DisplayObjectContainer*>(in);
    if (!box) return nullptr;
    // A clip is asked for the name first.
    if (auto* clip = dynamic_cast<const pellix::VffClip*>(in))
        if (auto hit = clip->getProperty(name)) return hit;
    const auto& kids = box->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        // Direct children of a clip are not matched by their own name, as getProperty has already
        // answered for them; the search still goes down into them. In other containers a child is
        // tested before its subtree, and its whole subtree before the next sibling.
        if ((*it)->name() == name && !dynamic_cast<const pellix::VffClip*>(in)) return *it;
        if (auto hit = findName(it->get(), name)) return hit;
    }
    return nullptr;
}
} // namespace

std::shared_ptr<platform::DisplayObject> ScreenHarness::find(const std::string& path,
                                                             const platform::DisplayObject* within) const {
    auto parts = splitPath(path);
    if (parts.empty()) return nullptr;
    const platform::DisplayObject* from = within ? within : displayKit().stage().get();
    std::shared_ptr<platform::DisplayObject> hit;
    for (const auto& part : parts) {
        // Each part is searched at any depth below the hit of the part before it. The first hit is
        // final: if it lacks the next part, the answer is null, even when another object of the
        // same name further down has it.
        hit = findName(from, part);
        if (!hit) return nullptr;
        from = hit.get();
    }
    return hit;
}

bool ScreenHarness::visible(const platform::DisplayObject& object) {
    const platform::DisplayObject* o = &object;
    for (; o; o = o->parent())
        if (!o->visible()) return false;
    // An object taken off the display may still have its visible flags set, so it must also be
    // attached to a stage.
    return object.stage() != nullptr;
}

platform::Point ScreenHarness::stagePosition(const platform::DisplayObject& object) {
    auto* stage = object.stage();
    auto b = object.getBounds(stage ? static_cast<const platform::DisplayObject*>(stage) : nullptr);
    // Bounds at (100, 200) of size 40 by 20 give (120, 210).
    return {b.x + b.width / 2, b.y + b.height / 2};
}

std::shared_ptr<platform::DisplayObject> ScreenHarness::hitAt(platform::Point at) const {
    auto* hit = displayKit().stage()->hitTest(at, true);
    return hit ? hit->shared_from_this() : nullptr;
}

// ---- touches

namespace {
// Walks up from the object hit, so a touch that lands on a label or picture within a button counts
// as on the button.
bool inside(const platform::DisplayObject* hit, const platform::DisplayObject* target) {
    for (auto* o = hit; o; o = o->parent())
        if (o == target) return true;
    return false;
}
} // namespace

bool ScreenHarness::press(const std::string& path, const platform::DisplayObject* within) {
    auto target = find(path, within);
    if (!target) {
        ADD_FAILURE() << "nothing named " << path << " is on the display";
        return false;
    }
    finger_ = stagePosition(*target);
    auto hit = hitAt(finger_);
    // Asked before the press: a pressed frame may swap the picture the finger is on.
    const bool on = hit && inside(hit.get(), target.get());
    // The touch is sent even when something else covers the target; it then goes to whatever lies
    // at that point, and the answer is false.
    displayKit().touchProcessor().began(finger_.x, finger_.y);
    fingerDown_ = true;
    frames(1);
    return on;
}

void ScreenHarness::drag(float dx, float dy, int steps) {
    if (!fingerDown_) return;
    steps = std::max(1, steps);
    const platform::Point from = finger_;
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start point, not from the previous one, so rounding
        // doesn't add up. From x = 100 with dx = 50 and 5 steps, the finger goes to 110, 120, 130,
        // 140 and 150.
        finger_ = {from.x + dx * float(i) / float(steps), from.y + dy * float(i) / float(steps)};
        displayKit().touchProcessor().moved(finger_.x, finger_.y);
        frames(1);
    }
}

void ScreenHarness::release() {
    if (!fingerDown_) return;
    // Ends where the last press or drag left the finger.
    displayKit().touchProcessor().ended(finger_.x, finger_.y);
    fingerDown_ = false;
    frames(1);
}

bool ScreenHarness::tap(const std::string& path, const platform::DisplayObject* within) {
    bool on = press(path, within);
    // The press has run a frame by now, so the game sees the finger held down before it lifts.
    // When nothing was found, no touch began and this has nothing of its own to end.
    release();
    return on;
}

void ScreenHarness::tapAt(platform::Point at) {
    // Begins and ends with no frame in between, and leaves the finger of press, drag and release
    // as it was.
    displayKit().touchProcessor().began(at.x, at.y);
    displayKit().touchProcessor().ended(at.x, at.y);
    frames(1);
}

void ScreenHarness::backKey() {
    platform::AppEvents::instance().backKey();
    frames(1);
}

void ScreenHarness::deactivate() {
    platform::AppEvents::instance().deactivate();
    frames(1);
}

void ScreenHarness::activate() {
    platform::AppEvents::instance().activate();
    frames(1);
}

// ---- pictures

std::unique_ptr<platform::Bitmap> ScreenHarness::frameBitmap() {
    auto& kit = displayKit();
    // Drawn anew, so the picture shows the present state of the display and not that of the last
    // loop frame.
    kit.renderFrame();
    auto* painter = platform::SdlPainter::headlessOf(kit);
    // Without a headless painter there is no frame to read; screenshot turns this null into an
    // exception.
    if (!painter) return nullptr;
    return std::make_unique<platform::Bitmap>(painter->frame());
}

void ScreenHarness::screenshot(const std::string& path) {
    auto bitmap = frameBitmap();
    if (!bitmap) throw std::runtime_error("no software frame to write");
    platform::BitmapIO::savePNG(*bitmap, path);
}

} // namespace uitest
