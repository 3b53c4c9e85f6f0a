#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/PondaroPellix.h"
#include "platform/CommandLine.h"
#include "platform/DesktopDeviceExtension.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/Script.h"
#include "platform/SoundBackend.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/display/Window.h"
#include "services/ServiceStartup.h"

using namespace platform;

int main(int argc, char** argv) {
    CommandLine::Options opt;
    std::string error;
    if (!CommandLine::parse(argc, argv, opt, error)) {
        std::cerr << "pondaro: " << error << "\n";
        return 2;
    }
    if (opt.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    CommandLine::apply(opt);

    std::optional<Script> script;
    if (!opt.script.empty()) {
        script = Script::load(opt.script, &error);
        if (!script) {
            std::cerr << "pondaro: " << error << "\n";
            return 2;
        }
    }

    // Headless runs step a virtual clock one frame at a time: fast and repeatable.
    if (opt.headless) MainLoop::resetForTests(std::make_shared<VirtualClock>());
    MainLoop& loop = MainLoop::instance();
    SoundBackend::setInstance(SoundBackend::makeDefault(opt.headless));
    auto cache = qdk::ServiceStartup::start();
    DesktopDeviceExtension::install(!opt.headless);

    pondaro::PondaroPellix::Options options;
    options.stage.backend = opt.headless ? DisplayKit::Backend::Software : DisplayKit::Backend::Window;
    options.stage.keepLastFrame = !opt.screenshot.empty();
    std::shared_ptr<pondaro::PondaroPellix> game;
    try {
        game = pondaro::PondaroPellix::create(options);
    } catch (const WindowError& e) {
        std::cerr << "pondaro: " << e.what() << "\n";
        return 1;
    }

    std::unique_ptr<ScriptPlayer> player;
    if (script && game->pellix()) {
        player = std::make_unique<ScriptPlayer>(std::move(*script), game->pellix()->displayKit());
        player->attach();
    }

    loop.run(opt.frames);

    if (game->startupFailed()) {
        std::cerr << "pondaro: start-up stopped: " << game->startupError() << "\n";
        return 1;
    }
    if (!opt.screenshot.empty()) {
        try {
            game->pellix()->displayKit().screenshot(opt.screenshot);
        } catch (const std::exception& e) {
            std::cerr << "pondaro: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}
