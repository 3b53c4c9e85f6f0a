#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/CommandLine.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/Script.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/SampleScene.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/display/Window.h"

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

    DisplayKit::Config config;
    config.backend = opt.headless ? DisplayKit::Backend::Software : DisplayKit::Backend::Window;
    config.screenWidth = Device::screenWidth();
    config.screenHeight = Device::screenHeight();
    config.keepLastFrame = !opt.screenshot.empty();

    DisplayKit* kitPtr = nullptr;
    auto kit = std::make_unique<DisplayKit>([&] { return SampleScene::create(kitPtr); }, Rectangle{}, config, loop);
    kitPtr = kit.get();
    try {
        kit->start();
    } catch (const WindowError& e) {
        std::cerr << "pondaro: " << e.what() << "\n";
        return 1;
    }

    std::unique_ptr<ScriptPlayer> player;
    if (script) {
        player = std::make_unique<ScriptPlayer>(std::move(*script), *kit);
        player->attach();
    }

    loop.run(opt.frames);

    if (!opt.screenshot.empty()) {
        try {
            kit->screenshot(opt.screenshot);
        } catch (const std::exception& e) {
            std::cerr << "pondaro: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}
