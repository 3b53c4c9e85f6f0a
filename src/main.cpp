#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/CompositionRoot.h"
#include "engine/ServerSelection.h"
#include "engine/model/ModelManager.h"
#include "platform/AppEvents.h"
#include "platform/CommandLine.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/Script.h"
#include "platform/StopSignals.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/DisplaySurface.h"
#include "scene/LevelEntry.h"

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

    std::unique_ptr<Script> script;
    if (!opt.script.empty()) {
        auto loaded = Script::load(opt.script, &error);
        if (!loaded) {
            std::cerr << "pondaro: " << error << "\n";
            return 2;
        }
        script = std::make_unique<Script>(std::move(*loaded));
    }

    // From here on a stop signal ends the run the way closing the window does.
    StopSignals::install();

    // Before the game: the server the run plays on, let go of (and so stopped, unless another run
    // owns it too) after the game is gone.
    pondaro::ServerSelection server;
    pondaro::ServerSelection::Request serverRequest;
    serverRequest.server = opt.server;
    serverRequest.offline = opt.offline;
    // Said only when the run falls back to offline play without being asked to.
    server.setFallbackReport([](const std::string& note) { std::cerr << "pondaro: " << note << "\n"; });
    if (!server.choose(serverRequest, &error)) {
        std::cerr << "pondaro: " << error << "\n";
        return 2;
    }

    pondaro::CompositionRoot::Options options;
    options.headless = opt.headless;
    options.screenWidth = Device::screenWidth();
    options.screenHeight = Device::screenHeight();
    bool shots = false;
    if (script)
        for (const auto& e : script->events()) shots |= e.kind == Script::Kind::Shot;
    options.keepLastFrame = !opt.screenshot.empty() || shots;
    options.scripted = !opt.script.empty();
    options.checkText = opt.checkText;
    pondaro::CompositionRoot root(options);
    try {
        root.startGame(std::move(script));
    } catch (const WindowError& e) {
        std::cerr << "pondaro: " << e.what() << "\n";
        return 1;
    }
    if (auto* kit = root.displayKit(); kit && kit->window())
        std::cerr << "pondaro: drawing with " << kit->window()->rendererDescription() << "\n";

    if (opt.level > 0) pondaro::LevelEntry::arm(opt.level, true);
    // The local server started beside the loading game: its address is taken between frames
    // as soon as it has one.
    root.loop().addFrameListener([](int64_t) { pondaro::ServerSelection::poll(); });
    // Saves go out as at a quit, and the destructors below let go of the server.
    root.loop().addFrameListener([](int64_t) {
        if (StopSignals::requested()) AppEvents::instance().requestQuit();
    });
    root.loop().run(opt.frames);
    // A run that could not keep the player's progress on this device does not end as if it had.
    const platform::WriteResult unkept = pondaro::ModelManager::unkeptAtExit();
    if (!unkept.ok) std::cerr << "pondaro: progress not kept on this device: " << unkept.error << "\n";
    if (const int sig = StopSignals::requested()) {
        std::cerr << "pondaro: stopped by signal " << sig << "\n";
        return 128 + sig;
    }

    if (!root.scriptError().empty()) {
        std::cerr << "pondaro: " << root.scriptError() << "\n";
        return 1;
    }
    if (!root.startupError().empty()) {
        std::cerr << "pondaro: start-up stopped: " << root.startupError() << "\n";
        return 1;
    }
    if (!pondaro::LevelEntry::error().empty()) {
        std::cerr << "pondaro: " << pondaro::LevelEntry::error() << "\n";
        return 1;
    }
    if (!opt.screenshot.empty()) {
        try {
            root.screenshot(opt.screenshot);
        } catch (const std::exception& e) {
            std::cerr << "pondaro: " << e.what() << "\n";
            return 1;
        }
    }
    return unkept.ok ? 0 : 1;
}
