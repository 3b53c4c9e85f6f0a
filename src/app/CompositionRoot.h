#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Script.h"

namespace platform {
class ClockRecord;
class DisplayKit;
class MainLoop;
class ScriptPlayer;
} // namespace platform

namespace qdk {
class CacheService;
}

namespace pondaro {
class PondaroPellix;
}

namespace pondaro {

// Everything process-wide, built by main in one place: the main loop and its clock, the HTTP
// client, the browser, the sound back end, then the SDK stand-in, the loggers and the cache
// service, then the game. Each step leaves an undo behind; the destructor runs them in reverse,
// so a service goes while everything it was built on is still there. The accessors of the
// lower layers (MainLoop::instance(), HttpClient::instance(), ...) point at what this installs.
class CompositionRoot {
public:
    struct Options {
        bool headless = false; // virtual clock, silent sound, software rendering
        int screenWidth = 0;   // stage size of the display kit
        int screenHeight = 0;
        bool keepLastFrame = false; // a screenshot is wanted at the end
        bool scripted = false;      // a script drives the run: the clock is virtual in a window too
        bool checkText = false;     // the script's shots also name the texts cut at their box
    };

    explicit CompositionRoot(const Options& options);
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot&) = delete;
    CompositionRoot& operator=(const CompositionRoot&) = delete;

    // The game's start-up, once the services stand. Throws platform::WindowError when no window
    // opens. A script, when given, plays its events into the display kit.
    void startGame(std::unique_ptr<platform::Script> script = nullptr);

    platform::MainLoop& loop() { return *loop_; }
    platform::DisplayKit* displayKit();
    // The document class once the game has started (null before).
    PondaroPellix* game() { return game_.get(); }
    // Why start-up stopped (a data file or a shared resource that cannot be loaded); empty
    // while it goes on.
    std::string startupError() const;
    // Why the script stopped the run (a wait that ran out), empty otherwise.
    std::string scriptError() const;

    // Writes the last frame as PNG; throws with a readable message when it cannot.
    void screenshot(const std::string& path);

    // Runs on destruction before everything added earlier: what a later step builds goes first.
    void addTeardown(std::function<void()> undo);

    // The steps built so far, in order (for the start-up order test).
    const std::vector<std::string>& steps() const { return steps_; }

private:
    void startLoop();
    void startHttp();
    void startBrowser();
    void startSound();
    void startServices();

    Options options_;
    std::vector<std::string> steps_;
    std::vector<std::function<void()>> teardown_;
    std::shared_ptr<platform::MainLoop> loop_;
    std::unique_ptr<platform::ClockRecord> clockRecord_;
    std::shared_ptr<qdk::CacheService> cache_;
    std::shared_ptr<PondaroPellix> game_;
    std::unique_ptr<platform::ScriptPlayer> player_;
};

} // namespace pondaro
