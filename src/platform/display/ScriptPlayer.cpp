#include "platform/display/ScriptPlayer.h"

#include <iostream>

#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/DisplaySurface.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFit.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"
#include "platform/sdk/SdkPushNotificationsHandler.h"

namespace platform {

ScriptPlayer::ScriptPlayer(Script script, DisplayKit& kit) : script_(std::move(script)), kit_(kit) {}

void ScriptPlayer::attach() {
    kit_.setFrameInput([this](uint64_t f) { frame(f); });
}

// In a window, pointers, keys, focus and quit go in as SDL events and are handled before the
// frame goes on, so a scripted window run takes the player's own input path, frame for frame as
// headless.
void ScriptPlayer::frame(uint64_t frame) {
    const auto& events = script_.events();
    auto& app = AppEvents::instance();
    WindowSurface* window = kit_.window();
    bool posted = false;
    auto pointer = [&](TouchPhase phase, float x, float y) {
        if (!window) {
            kit_.stagePointer(phase, x, y);
            return;
        }
        Point p = kit_.stageToScreen(x, y);
        window->postPointer(phase, p.x, p.y);
        posted = true;
    };
    // The script's own frame: the loop's, less the frames its waits held it.
    const uint64_t at = frame - waited_;
    while (next_ < events.size() && events[next_].frame <= at) {
        if (events[next_].kind == Script::Kind::Wait) {
            const Script::Event& w = events[next_];
            if (waits_ && waits_(w.waitFor, w.id)) {
                ++next_;
                waitedHere_ = 0;
                continue;
            }
            if (waitedHere_ >= w.waitBound) {
                // The run stops here, as a kill would: what follows in the script cannot mean
                // what it says.
                error_ = script_.fileName() + ":" + std::to_string(w.line) + ": wait " + w.waitFor + " " + w.id +
                         ": not shown within " + std::to_string(w.waitBound) + " frames";
                next_ = events.size();
                kit_.loop().quit();
                return;
            }
            ++waitedHere_;
            ++waited_;
            kit_.loop().lengthenRun(1);
            return;
        }
        const Script::Event& e = events[next_++];
        const float x = float(e.x), y = float(e.y);
        switch (e.kind) {
        case Script::Kind::Tap:
            pointer(TouchPhase::Began, x, y);
            pointer(TouchPhase::Ended, x, y);
            break;
        case Script::Kind::Down: pointer(TouchPhase::Began, x, y); break;
        case Script::Kind::Move: pointer(TouchPhase::Moved, x, y); break;
        case Script::Kind::Up: pointer(TouchPhase::Ended, x, y); break;
        case Script::Kind::Key:
            if (window) {
                window->postKey(e.keyCode);
                posted = true;
            } else if (e.keyCode == AppEvents::KEY_BACK || e.keyCode == AppEvents::KEY_ESCAPE) {
                app.backKey();
            } else {
                app.keyDown(e.keyCode);
            }
            break;
        case Script::Kind::Deactivate:
        case Script::Kind::Activate:
            if (window) {
                window->postFocus(e.kind == Script::Kind::Activate);
                posted = true;
            } else if (e.kind == Script::Kind::Activate) {
                app.activate();
            } else {
                app.deactivate();
            }
            break;
        case Script::Kind::Quit:
            if (window) {
                window->postQuit();
                posted = true;
            } else {
                app.requestQuit();
            }
            break;
        case Script::Kind::Advance: MainLoop::instance().advance(e.durationMs); break;
        case Script::Kind::NotifyOpen: SdkLocalNotificationsHandler::openFromNotification(e.id); break;
        case Script::Kind::PushOpen: SdkPushNotificationsHandler::openFromPush(); break;
        case Script::Kind::Shot:
            // The frame drawn last, as --frames N --screenshot would write it for N = this frame.
            kit_.screenshot(e.file);
            if (checkText_ && kit_.stage())
                for (const auto& cut : TextFit::overflowing(*kit_.stage()))
                    std::cerr << "pondaro: " << script_.fileName() << ":" << e.line << ": shot " << e.file
                              << ": text does not fit: " << cut << "\n";
            break;
        case Script::Kind::Cheat: {
            // A refused cheat is said and the run goes on: the script's later events still play.
            std::string why = cheats_ ? cheats_(e.code) : std::string("refused: cheat mode is off");
            if (!why.empty())
                std::cerr << "pondaro: " << script_.fileName() << ":" << e.line << ": cheat \"" << e.code << "\" "
                          << why << "\n";
            break;
        }
        case Script::Kind::Wait: break; // handled above
        }
        // Later events of this frame see what the earlier ones did, as headless.
        if (posted) {
            window->pump();
            posted = false;
        }
    }
}

} // namespace platform
