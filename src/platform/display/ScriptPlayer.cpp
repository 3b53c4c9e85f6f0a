#include "platform/display/ScriptPlayer.h"

#include "platform/AppEvents.h"
#include "platform/MainLoop.h"
#include "platform/display/DisplayKit.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"
#include "platform/sdk/SdkPushNotificationsHandler.h"

namespace platform {

ScriptPlayer::ScriptPlayer(Script script, DisplayKit& kit) : script_(std::move(script)), kit_(kit) {}

void ScriptPlayer::attach() {
    kit_.setFrameInput([this](uint64_t f) { frame(f); });
}

void ScriptPlayer::frame(uint64_t frame) {
    const auto& events = script_.events();
    auto& app = AppEvents::instance();
    while (next_ < events.size() && events[next_].frame <= frame) {
        const Script::Event& e = events[next_++];
        const float x = float(e.x), y = float(e.y);
        switch (e.kind) {
        case Script::Kind::Tap:
            kit_.stagePointer(TouchPhase::Began, x, y);
            kit_.stagePointer(TouchPhase::Ended, x, y);
            break;
        case Script::Kind::Down:
            kit_.stagePointer(TouchPhase::Began, x, y);
            break;
        case Script::Kind::Move:
            kit_.stagePointer(TouchPhase::Moved, x, y);
            break;
        case Script::Kind::Up:
            kit_.stagePointer(TouchPhase::Ended, x, y);
            break;
        case Script::Kind::Key:
            if (e.keyCode == AppEvents::KEY_BACK || e.keyCode == AppEvents::KEY_ESCAPE) app.backKey();
            else app.keyDown(e.keyCode);
            break;
        case Script::Kind::Deactivate:
            app.deactivate();
            break;
        case Script::Kind::Activate:
            app.activate();
            break;
        case Script::Kind::Quit:
            app.requestQuit();
            break;
        case Script::Kind::Advance:
            MainLoop::instance().advance(e.durationMs);
            break;
        case Script::Kind::NotifyOpen:
            SdkLocalNotificationsHandler::openFromNotification(e.id);
            break;
        case Script::Kind::PushOpen:
            SdkPushNotificationsHandler::openFromPush();
            break;
        case Script::Kind::Shot:
            // The frame drawn last, as --frames N --screenshot would write it for N = this frame.
            kit_.screenshot(e.file);
            break;
        }
    }
}

} // namespace platform
