#include "app/CompositionRoot.h"

#include <stdexcept>

#include "app/PondaroPellix.h"
#include "app/ScriptCheats.h"
#include "app/ShellLevelServices.h"
#include "backends/curl/CurlHttpClient.h"
#include "backends/sdl/DesktopDeviceExtension.h"
#include "backends/sdl/SdlDisplay.h"
#include "backends/sdlimage/SdlImage.h"
#include "backends/sdlmixer/SdlMixerSoundBackend.h"
#include "backends/sdlttf/SdlFonts.h"
#include "pellix/Pellix.h"
#include "platform/NativeExtension.h"

#include "platform/Browser.h"
#include "platform/Clock.h"
#include "platform/ClockRecord.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/LineSink.h"
#include "platform/MainLoop.h"
#include "platform/Script.h"
#include "platform/SoundBackend.h"
#include "platform/SystemBrowser.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/ScriptPlayer.h"
#include "services/ServiceStartup.h"

namespace pondaro {

CompositionRoot::CompositionRoot(const Options& options) : options_(options) {
    // The drawing back ends: the window or the headless renderer, pictures, text.
    platform::installSdlDisplay();
    platform::installSdlImage();
    platform::installSdlFonts();
    try {
        startLoop();
        startHttp();
        startBrowser();
        startSound();
        startServices();
    } catch (...) {
        // A half-built root undoes what it built: no destructor runs for it.
        while (!teardown_.empty()) {
            auto undo = std::move(teardown_.back());
            teardown_.pop_back();
            undo();
        }
        throw;
    }
}

CompositionRoot::~CompositionRoot() {
    while (!teardown_.empty()) {
        auto undo = std::move(teardown_.back());
        teardown_.pop_back();
        undo();
    }
}

void CompositionRoot::addTeardown(std::function<void()> undo) { teardown_.push_back(std::move(undo)); }

// A headless run steps a virtual clock one frame at a time: fast and repeatable. So does a
// scripted window run, so that a script plays in a window exactly as it does headless. The
// virtual clock starts where the data folder's clock record says the last run ended, never
// behind what that run saved; every run keeps the record, a window's on real time too.
void CompositionRoot::startLoop() {
    platform::Device::returnLargeBlocksWhenFreed();
    std::shared_ptr<platform::Clock> clock;
    if (options_.headless || options_.scripted) {
        std::string why;
        const int64_t origin = platform::ClockRecord::resumeAt(platform::VirtualClock::DEFAULT_WALL_ORIGIN_MS, &why);
        if (!why.empty()) platform::writeStderrLine("pondaro: " + why);
        clock = std::make_shared<platform::VirtualClock>(origin);
    } else {
        clock = std::make_shared<platform::SystemClock>();
    }
    loop_ = std::make_shared<platform::MainLoop>(clock);
    platform::MainLoop::setInstance(loop_);
    clockRecord_ = std::make_unique<platform::ClockRecord>(*loop_, std::move(clock));
    steps_.push_back("loop");
    addTeardown([this] {
        clockRecord_.reset();
        platform::MainLoop::setInstance(nullptr);
        loop_.reset();
    });
}

void CompositionRoot::startHttp() {
    platform::HttpClient::setInstance(std::make_shared<platform::CurlHttpClient>(loop_.get()));
    steps_.push_back("http");
    addTeardown([] { platform::HttpClient::setInstance(nullptr); });
}

void CompositionRoot::startBrowser() {
    platform::Browser::setInstance(std::make_shared<platform::SystemBrowser>());
    steps_.push_back("browser");
    addTeardown([] { platform::Browser::setInstance(nullptr); });
}

void CompositionRoot::startSound() {
    platform::SoundBackend::setInstance(platform::SdlMixerSoundBackend::makeDefault(options_.headless));
    steps_.push_back("sound");
    addTeardown([] { platform::SoundBackend::setInstance(nullptr); });
}

// The SDK's desktop stand-in, the cache service and the loggers.
void CompositionRoot::startServices() {
    cache_ = qdk::ServiceStartup::start();
    steps_.push_back("services");
    addTeardown([this] {
        qdk::ServiceStartup::stop();
        cache_.reset();
    });
}

// The game's start-up: the studio's device extension (its desktop stand-in), then the document
// class, which makes the framework root and chains configuration, registry and scene flow.
void CompositionRoot::startGame(std::unique_ptr<platform::Script> script) {
    if (!platform::NativeExtensionRegistry::has(platform::DesktopDeviceExtension::EXTENSION_ID))
        platform::DesktopDeviceExtension::install(!options_.headless);
    PondaroPellix::Options game;
    game.stage.backend =
        options_.headless ? platform::DisplayKit::Backend::Software : platform::DisplayKit::Backend::Window;
    game.stage.keepLastFrame = options_.keepLastFrame;
    game.stage.loop = loop_.get();
    steps_.push_back("game");
    LevelServices::set(std::make_shared<ShellLevelServices>());
    addTeardown([] { LevelServices::set(nullptr); });
    addTeardown([this] {
        player_.reset();
        if (game_) game_->dispose();
        game_.reset();
    });
    game_ = PondaroPellix::create(game);
    ScriptCheats::registerCodes();
    if (script && game_->pellix()) {
        player_ = std::make_unique<platform::ScriptPlayer>(std::move(*script), game_->pellix()->displayKit());
        player_->setCheatHandler([](const std::string& code) { return ScriptCheats::enter(code); });
        player_->setCheckText(options_.checkText);
        player_->setWaitCheck(&ScriptCheats::shown); // what a script's waits hold for
        // No one touches a scripted run's debug corner (its cheats come as script events): it is
        // kept out of the frames, so shots look as the player's screen does.
        pellix::Pellix* root = game_->pellix();
        root->addEventListener(pellix::Pellix::ROOT_CREATED, [root](platform::Event&) {
            if (root->statsPanel()) root->statsPanel()->setVisible(false);
        });
        player_->attach();
    }
}

platform::DisplayKit* CompositionRoot::displayKit() {
    return game_ && game_->pellix() ? &game_->pellix()->displayKit() : nullptr;
}

std::string CompositionRoot::startupError() const { return game_ ? game_->startupError() : std::string(); }

std::string CompositionRoot::scriptError() const { return player_ ? player_->error() : std::string(); }

void CompositionRoot::screenshot(const std::string& path) {
    auto* kit = displayKit();
    if (!kit) throw std::runtime_error("There is no frame to write: the game did not start");
    kit->screenshot(path);
}

} // namespace pondaro
