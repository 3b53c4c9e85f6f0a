/*
 * Drives the start-up and shutdown of the game as the root document on the stage. create installs
 * the error handler and calls init, which builds the Pellix root and shows the splash; the root's
 * creation event starts the configuration load, and its completion builds the managers and starts
 * GameMain. A failure along this path goes to stopStartup, which records the first message and
 * quits the loop. dispose undoes it all, releasing the game's objects before the framework root.
 */
#include "app/PondaroPellix.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/GameMain.h"
#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "extension/DeviceInfo.h"
#include "game/objects/Ball.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "game/objects/MonkeyShocked.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameSoundManager.h"
#include "kit/GameTweenManager.h"
#include "kit/GlobalConfig.h"
#include "logging/LogService.h"
#include "logging/Logger.h"
#include "manager/ArtDialogManager.h"
#include "manager/ConfigManager.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/scene/MainScene.h"
#include "pellix/scene/SceneRegistry.h"
#include "platform/MainLoop.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/display/Stage.h"
#include "qdk/Qdk.h"
#include "qdk/misc/IMisc.h"
#include "scene/CommonScene.h"
#include "scene/GameMenuScene.h"
#include "scene/GameScene.h"
#include "ui/ArtDialog.h"
#include "ui/SplashArt.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<PondaroPellix>();
    return logger;
}
} // namespace

// Reads the number at the start of the text, after any white space, and ignores what follows the
// digits: " 020801b" gives 20801. Text without a leading digit gives 0.
int PondaroPellix::parseBuild(const std::string& text) {
    // Decimal whatever the leading zeros: "020801" is 20801.
    long long n = 0;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        // Clamping at every step keeps the sum far inside 64 bits, so even a very long run of
        // digits ends at the largest int instead of overflowing.
        n = std::min<long long>(n * 10 + (text[i] - '0'), 2147483647LL);
    }
    return digits ? int(n) : 0;
}

// Once cheat codes are enabled, any non-empty value except "false", in upper or lower case, turns
// the override on, so even "0" counts as on.
bool PondaroPellix::debugOverrideFor(const std::string& cheatMode, bool present) {
    if (!pellix::Debug::cheatCodesEnabled()) return false;
    if (!present || cheatMode.empty()) return false;
    return !platform::text::equalsNoCase(cheatMode, "false");
}

bool PondaroPellix::isKindleModel(const std::string& model) {
    return std::find(KINDLE_MODELS.begin(), KINDLE_MODELS.end(), model) != KINDLE_MODELS.end();
}

int PondaroPellix::heightAdjustFor(const std::string& model) {
    return isKindleModel(model) ? KINDLE_SCREEN_HEIGHT_ADJ : 0;
}

// The start-up is not run here, because init calls shared_from_this, which works only once a
// shared pointer owns the object. Use create to get a started document.
PondaroPellix::PondaroPellix(Options options)
    : options_(std::move(options)), _em(std::make_unique<pellix::EventManager>()) {
    setName("PondaroPellix");
}

// Disposing twice does no harm, so the owner may call dispose early and let the destructor repeat
// it.
PondaroPellix::~PondaroPellix() { dispose(); }

std::shared_ptr<PondaroPellix> PondaroPellix::create(Options options) {
    auto doc = std::make_shared<PondaroPellix>(std::move(options));
    ArtDialog::installHost();
    // The services of the lower layers are already up (composition root); the game hands them
    // its runtime values and its player id.
    qdk::LogService::setRuntimeValues(RuntimeManager::instancePtr());
    qdk::LogService::setQidSource([] { return GlobalEngine::qid; });
    // The loop keeps the handler, perhaps longer than the document lives. A weak pointer avoids
    // holding the document alive, and an error that arrives after its end is ignored.
    std::weak_ptr<PondaroPellix> weak = doc;
    auto* loop = doc->options_.stage.loop ? doc->options_.stage.loop : &platform::MainLoop::instance();
    loop->setErrorHandler([weak](const std::string& what) {
        if (auto d = weak.lock()) d->uncaughtErrorHandler(what);
    });
    doc->init();
    return doc;
}

// Errors can arrive before the managers exist or after their release, so the class logger stands
// in when there is no error manager. The dialog appears only in debug builds.
void PondaroPellix::uncaughtErrorHandler(const std::string& what) {
    if (pellix::Debug::IS_DEBUG) {
        if (auto misc = qdk::Qdk::misc()) misc->showDialog("Exception", what, [](const nlohmann::json&) {});
    }
    const std::string message = "Uncaught error event " + what + ", error: " + what;
    if (GlobalValue::errorManager)
        GlobalValue::errorManager->logError(message);
    else
        log()->error(message); // before the error manager exists: the class logger
}

// Null until init has built the Pellix root, and null again after dispose; callers have to check.
std::shared_ptr<platform::Stage> PondaroPellix::stage() const { return pellix_ ? pellix_->nativeOverlay() : nullptr; }

void PondaroPellix::showTrailImage() {
    auto overlay = stage();
    if (!overlay) return;
    auto splash = SplashArt::splash(GlobalValue::isTallDevice());
    // Stretched over the whole screen.
    splash->setScaleX(overlay->stageWidth() / SplashArt::WIDTH);
    splash->setScaleY(overlay->stageHeight() / SplashArt::HEIGHT);
    addChild(splash);
    _logo = splash;
}

void PondaroPellix::hideTrailImage() {
    if (!_logo) return;
    _logo->removeFromParent(true);
    _logo.reset();
}

// Runs once; later calls return at once. Fonts, scenes and menus are registered before the root is
// built, so they are already known when it asks for its first scene.
void PondaroPellix::init() {
    if (inited_) return;
    inited_ = true;
    SplashArt::registerFonts();
    pellix::SceneRegistry::registerScene<CommonScene>("CommonScene");
    pellix::SceneRegistry::registerScene<GameMenuScene>("GameMenuScene");
    pellix::SceneRegistry::registerScene<GameScene>("GameScene");
    MenuClassTable::serveLevelMenus();
    GlobalValue::platform = "ANDROID";
    std::string model = DeviceInfo::getDeviceModel();

    std::string why;
    auto config = platform::XmlDocument::parse(GlobalConfig::text(), GlobalConfig::NAME, &why);
    // Leaving here means no Pellix root is ever made, so stage stays null and no later step of the
    // start-up runs.
    if (!config) {
        stopStartup("The built-in global configuration is damaged: " + why);
        return;
    }
    pugi::xml_node cheat = platform::xml::child(config->root(), "cheatMode");
    // The setting stands for the built-in value (same default: off); a release build ignores both.
    const char* cheatSetting = std::getenv(GlobalConfig::CHEAT_MODE_ENV);
    bool debugOverride =
        cheatSetting ? debugOverrideFor(cheatSetting, true) : debugOverrideFor(platform::xml::text(cheat), bool(cheat));
    int build = parseBuild(platform::xml::text(platform::xml::child(config->root(), "build")));
    int heightAdjust = heightAdjustFor(model);
    if (isKindleModel(model)) GlobalValue::isKindle = true;

    // The root receives a function that makes GameMain, not a finished object, so it can choose
    // the moment of creation.
    pellix_ = std::make_unique<pellix::Pellix>([] { return GameMain::create(); }, options_.stage, build, 0,
                                               heightAdjust, debugOverride);
    // Shared before the layout values below are worked out. The global pointer does not own the
    // root; pellix_ does.
    GlobalValue::pellixImpl = pellix_.get();
    // The level's layout follows the root's tall factor and extra height, known from here on.
    Ball::BOTTOM_EDGE = GameWorldLevel::BOTTOM_EDGE();
    GameScene::MONKEY_Y = Launcher::LAUNCHER_Y = LauncherOverlay::LAUNCHER_Y = Monkey::MONKEY_Y =
        MonkeyShocked::MONKEY_Y = GameWorldLevel::MONKEY_Y();
    GameGlobal::fixedFramerate = int(pellix_->stageFrameRate());
    // Slow devices get a fixed 30 in place of the stage's own rate, so this must come after the
    // assignment above.
    if (GlobalValue::isSlowDevice()) GameGlobal::fixedFramerate = 30;
    if (auto overlay = stage())
        overlay->addChild(std::static_pointer_cast<platform::DisplayObject>(shared_from_this()));
    // The splash needs the stage for its size, so it cannot be shown before the root exists.
    showTrailImage();
    _em->addEventListener(pellix_.get(), pellix::Pellix::ROOT_CREATED, [this](platform::Event&) { onRootCreated(); });
}

// The event is handled once: its listener goes first, and then the shared resources are watched
// and the configuration is loaded.
void PondaroPellix::onRootCreated() {
    _em->removeEventListener(pellix_.get(), pellix::Pellix::ROOT_CREATED, nullptr);
    if (GlobalValue::isAndroidWeakDevice()) pellix_->isWeakDevice = true;
    if (auto& host = pellix_->mainScene()) {
        _em->addEventListener(host, pellix::ResourceEvent::LOAD_ERROR, [this](platform::Event& e) {
            const std::string* why = e.dataAs<std::string>();
            stopStartup("A shared resource cannot be loaded: " + (why ? *why : std::string("unknown resource")));
        });
    }
    try {
        _config = std::make_shared<ConfigManager>();
    } catch (const std::exception& e) {
        stopStartup(e.what());
        return;
    }
    GlobalValue::configManager = _config;
    // Both listeners are in place before load is called, so a result that arrives during that call
    // is not missed.
    _em->addEventListener(_config, ConfigManager::COMPLETE, [this](platform::Event&) { onConfigComplete(); });
    _em->addEventListener(_config, ConfigManager::LOAD_ERROR, [this](platform::Event& e) {
        const std::string* why = e.dataAs<std::string>();
        stopStartup(why ? *why : "A data file cannot be loaded");
    });
    _config->load();
}

void PondaroPellix::onConfigComplete() {
    // An error may already have stopped the start-up while the files were loading; building the
    // managers then would carry on with a failed run.
    if (startupFailed()) return;
    try {
        GlobalValue::init(this);
    } catch (const std::exception& e) {
        // A data file the managers cannot work with (a region table without region 1).
        stopStartup(e.what());
        return;
    }
    // The game itself starts last, because it may use the managers that GlobalValue::init has just
    // made.
    GameMain::getInstance().initialize(pellix_->mainScene());
}

// Keeps the first message only, since later errors are often consequences of it, and asks the loop
// to end.
void PondaroPellix::stopStartup(const std::string& message) {
    if (startupFailed()) return;
    startupError_ = message;
    log()->error("Start-up stopped: " + message);
    platform::MainLoop::instance().quit();
}

void PondaroPellix::dispose() {
    if (disposed_) return;
    // Set before any work, so a call that comes back here during the teardown returns at once.
    disposed_ = true;
    // The listeners go first, so no event raised by the steps below can call back into a
    // half-dismantled document.
    _em->dispose();
    hideTrailImage();
    removeFromParent();
    // The game goes before the framework root and the services below it: managers, sounds,
    // tweens and shared pictures let go of what they hold while it still exists.
    GameTweenManager().removeAll();
    ArtDialogManager::release();
    GameSoundManager::release();
    CommonScene::release();
    GlobalValue::release();
    // The registry has already dropped its reference, so this gives up the document's own hold on
    // the configuration.
    _config.reset();
    // The main scene belongs to the root and has to be disposed while the root is still there.
    if (pellix_ && pellix_->mainScene()) pellix_->mainScene()->dispose();
    pellix_.reset();
    platform::Sprite::dispose();
}

} // namespace pondaro
