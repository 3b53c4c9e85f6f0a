#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/CompositionRoot.h"
#include "app/ServerSelection.h"
#include "engine/model/ModelManager.h"
#include "platform/CommandLine.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/Script.h"
#include "platform/display/Window.h"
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

    // Before the game: the server the run plays on, stopped (when this run started it) after
    // the game is gone.
    pondaro::ServerSelection server;
    pondaro::ServerSelection::Request serverRequest;
    serverRequest.server = opt.server;
    serverRequest.offline = opt.offline;
    if (!server.choose(serverRequest, &error)) {
        std::cerr << "pondaro: " << error << "\n";
        return 2;
    }
    // Said only when the run falls back to offline play without being asked to.
    if (pondaro::ServerSelection::offline() && !opt.offline) std::cerr << "pondaro: " << server.note() << "\n";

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

    if (opt.level > 0) pondaro::LevelEntry::arm(opt.level, true);
    root.loop().run(opt.frames);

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
    // A run that could not keep the player's progress on this device does not end as if it had.
    if (auto unkept = pondaro::ModelManager::unkeptAtExit(); !unkept.ok) {
        std::cerr << "pondaro: progress not kept on this device: " << unkept.error << "\n";
        return 1;
    }
    return 0;
}
