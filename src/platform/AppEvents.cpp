/*
 * Turns calls from the window layer into events and keeps the active and quitting flags that
 * decide which are sent. Each flag changes before its event goes out, so a listener that calls
 * back in meets the new state. Once quitting is set, activation and keys are ignored, while
 * invoke() still records its address and dispatches.
 */
#include "platform/AppEvents.h"

#include <cctype>
#include <memory>

#include "platform/KeyEvent.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Text.h"

namespace platform {

namespace {
std::unique_ptr<AppEvents>& slot() {
    static std::unique_ptr<AppEvents> events;
    return events;
}

EventDispatcher::Listener guard(EventDispatcher::Listener listener) {
    return [listener = std::move(listener)](Event& e) { MainLoop::instance().guarded([&] { listener(e); }); };
}
} // namespace

AppEvents& AppEvents::instance() {
    // Made on first use. A reference from here is good until resetForTests() replaces the object.
    auto& s = slot();
    if (!s) s = std::make_unique<AppEvents>();
    return *s;
}

void AppEvents::resetForTests() { slot() = std::make_unique<AppEvents>(); }

ListenerToken AppEvents::addEventListener(const std::string& type, Listener listener) {
    return EventDispatcher::addEventListener(type, guard(std::move(listener)));
}

ListenerToken AppEvents::addEventListener(const std::string& type, const void* key, Listener listener) {
    return EventDispatcher::addEventListener(type, key, guard(std::move(listener)));
}

void AppEvents::dispatchGuarded(Event& event) {
    // Listeners added through the base class are not wrapped; keep their failure from
    // reaching the window layer.
    MainLoop::instance().guarded([&] { dispatchEvent(event); });
}

void AppEvents::activate() {
    if (active_ || quitting_) return;
    active_ = true;
    Event e(ACTIVATE);
    dispatchGuarded(e);
}

void AppEvents::deactivate() {
    if (!active_) return;
    active_ = false;
    Event e(DEACTIVATE);
    dispatchGuarded(e);
}

bool AppEvents::keyDown(int keyCode) {
    if (quitting_) return false;
    KeyEvent e(KEY_DOWN, keyCode);
    dispatchGuarded(e);
    // The event lives on this stack and is read right after the dispatch, so a listener has to
    // prevent the default while it is being called, not later.
    return e.isDefaultPrevented();
}

void AppEvents::backKey() {
    if (quitting_) return;
    if (!keyDown(KEY_BACK)) requestQuit();
}

void AppEvents::invoke(const std::string& url) {
    // Stored before the dispatch, so launchUrl() already gives the new address to the listeners,
    // and code that starts listening later can still read it.
    launchUrl_ = url;
    Event e(INVOKE, false, url);
    dispatchGuarded(e);
}

void AppEvents::requestQuit() {
    if (quitting_) return;
    quitting_ = true; // before the listeners run, so one of them asking again changes nothing
    // An app already in the background had its deactivation when it went there, so it gets just
    // "exiting".
    if (active_) {
        active_ = false;
        Event d(DEACTIVATE);
        dispatchGuarded(d);
    }
    Event e(EXITING);
    dispatchGuarded(e);
    // Comes last, so both events have been dispatched before the loop is told to quit.
    MainLoop::instance().quit();
}

std::optional<int> AppEvents::keyCodeForName(const std::string& name) {
    // Upper case first, so "back" matches the table and "a" becomes 'A', code 65.
    const std::string n = text::toUpper(name);
    static const std::pair<const char*, int> named[] = {
        {"BACK", KEY_BACK}, {"ESCAPE", KEY_ESCAPE}, {"ENTER", KEY_ENTER}, {"SPACE", KEY_SPACE},
        {"LEFT", KEY_LEFT}, {"UP", KEY_UP},         {"RIGHT", KEY_RIGHT}, {"DOWN", KEY_DOWN_ARROW},
        {"MENU", KEY_MENU}, {"SEARCH", KEY_SEARCH},
    };
    for (auto& [k, code] : named)
        if (n == k) return code;
    // Letters and digits are their own key codes: "7" gives 55. Empty text and longer names that
    // the table lacks fall through to nullopt.
    if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9'))) return n[0];
    return std::nullopt;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "AppEvents", [] { AppEvents::resetForTests(); });
} // namespace

} // namespace platform
