/*
 * Routes framework messages and runs cheat codes. A message passes the debug switch, goes to the
 * device, which adds its prefix, and comes back through trace(), which writes it to the sink or to
 * stderr. The cheat table, the device and the sink are function-local statics, created at first
 * use, so other static initializers may already use them.
 */
#include "pellix/debug/Debug.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "pellix/debug/Console.h"
#include "pellix/debug/Mobile.h"
#include "platform/Device.h"
#include "platform/ResetList.h"

namespace pellix {

bool Debug::IS_DEBUG = false;

std::map<std::string, Debug::Cheat>& Debug::cheats() {
    static std::map<std::string, Cheat> table;
    return table;
}

std::unique_ptr<IDebugDevice>& Debug::devicePtr() {
    static std::unique_ptr<IDebugDevice> d;
    return d;
}

platform::LineSink<const std::string&>& Debug::sink() {
    static platform::LineSink<const std::string&> s;
    return s;
}

void Debug::ASSERT(bool condition) {
    if (IS_DEBUG && !condition) throw std::logic_error(ASSERT_FAIL_INFO);
}

// The device is fetched before the switch is tested, so even a silent call makes the choice of
// device.
void Debug::WARN(const std::string& text) {
    auto& d = device();
    if (IS_DEBUG) d.warn({text});
}

void Debug::ERROR(const std::string& text) {
    auto& d = device();
    if (IS_DEBUG) d.error({text});
}

void Debug::registCheatCode(const std::string& code, CheatFunction function, nlohmann::json args) {
    if constexpr (!cheatCodesEnabled()) return;
    // Registering a code again replaces its function and its arguments.
    cheats()[code] = Cheat{std::move(function), std::move(args)};
}

// The wrapper itself is never empty, so a code registered here with an empty function still counts
// as run.
void Debug::registCheatCode(const std::string& code, std::function<void()> function) {
    registCheatCode(code, CheatFunction([f = std::move(function)](const nlohmann::json&) {
                        if (f) f();
                    }));
}

void Debug::unregistCheatCode(const std::string& code) { cheats().erase(code); }

bool Debug::activateCheat(const std::string& code) {
    auto it = cheats().find(code);
    if (it == cheats().end() || !it->second.function) return false;
    // Copy first: a cheat may register or clear codes.
    Cheat c = it->second;
    c.function(c.args);
    return true;
}

// The given arguments serve this run only; the registered ones stay in the table.
bool Debug::activateCheat(const std::string& code, const nlohmann::json& args) {
    auto it = cheats().find(code);
    if (it == cheats().end() || !it->second.function) return false;
    Cheat c = it->second;
    c.function(args);
    return true;
}

bool Debug::hasCheatCode(const std::string& code) { return cheats().count(code) > 0; }

IDebugDevice& Debug::device() {
    auto& d = devicePtr();
    // An empty pointer means not chosen yet, so setDevice(nullptr) makes the next call choose
    // again.
    if (!d) {
        std::string os = platform::Device::osDescription();
        if (os.find("Windows") != std::string::npos || os.find("Mac OS") != std::string::npos)
            d = std::make_unique<Console>();
        else
            d = std::make_unique<Mobile>();
    }
    return *d;
}

void Debug::setDevice(std::unique_ptr<IDebugDevice> device) { devicePtr() = std::move(device); }

void Debug::trace(const std::string& line) {
    if (!sink().write(line)) platform::writeStderrLine(line);
}

void Debug::setTraceSink(std::function<void(const std::string& line)> s) { sink().set(std::move(s)); }

void Debug::resetForTests() {
    IS_DEBUG = false;
    cheats().clear();
    devicePtr().reset();
    sink().reset();
}

namespace {
// Only the initializer's side effect matters: it enters the reset in the list before main()
// starts.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pellix, "Debug", [] { Debug::resetForTests(); });
} // namespace

} // namespace pellix
