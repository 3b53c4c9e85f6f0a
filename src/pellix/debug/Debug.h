#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "pellix/debug/IDebugDevice.h"
#include "platform/LineSink.h"
#include "platform/ScriptValue.h"

namespace pellix {

// The framework's debug facade: the debug switch, assertions, framework log lines and the
// cheat-code registry. With the switch off nothing is printed and assertions pass.
class Debug {
public:
    static bool IS_DEBUG;
    static constexpr const char* ASSERT_FAIL_INFO = "Assert Exception Occured";

    using CheatFunction = std::function<void(const nlohmann::json& args)>;

    // In debug mode a false condition throws std::logic_error(ASSERT_FAIL_INFO).
    static void ASSERT(bool condition);
    static void WARN(const std::string& text);
    static void ERROR(const std::string& text);
    // All values go to the device as one list, printed joined by commas.
    template <class... Values>
    static void LOG(const Values&... values) {
        if (!IS_DEBUG) return;
        std::vector<std::string> list{text(values)...};
        std::string joined;
        for (size_t i = 0; i < list.size(); ++i) joined += (i ? "," : "") + list[i];
        device().log({joined});
    }

    // Release builds register nothing, so no code can ever be activated there.
    static void registCheatCode(const std::string& code, CheatFunction function, nlohmann::json args = nullptr);
    static void registCheatCode(const std::string& code, std::function<void()> function);
    static void unregistCheatCode(const std::string& code);
    // Runs the code typed exactly (no trimming, case-sensitive); answers whether one ran.
    static bool activateCheat(const std::string& code);
    // The same with arguments given now instead of those registered with the code.
    static bool activateCheat(const std::string& code, const nlohmann::json& args);
    static bool hasCheatCode(const std::string& code);
    static constexpr bool cheatCodesEnabled() {
#ifdef PONDARO_RELEASE_BUILD
        return false;
#else
        return true;
#endif
    }

    // The output device, chosen from the OS description at first use.
    static IDebugDevice& device();
    static void setDevice(std::unique_ptr<IDebugDevice> device);
    // One line of debug output (stderr unless a sink is installed).
    static void trace(const std::string& line);
    static void setTraceSink(std::function<void(const std::string& line)> sink);

    static void resetForTests();

    static std::string text(const std::string& v) { return v; }
    static std::string text(const char* v) { return v ? v : "null"; }
    static std::string text(bool v) { return v ? "true" : "false"; }
    static std::string text(const nlohmann::json& v) { return platform::script::toString(v); }
    template <class T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, int> = 0>
    static std::string text(T v) {
        return platform::script::numberToString(static_cast<double>(v));
    }
    template <class T>
    static std::string text(const std::vector<T>& list) {
        std::string s;
        for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + text(list[i]);
        return s;
    }

private:
    struct Cheat {
        CheatFunction function;
        nlohmann::json args;
    };
    static std::map<std::string, Cheat>& cheats();
    static std::unique_ptr<IDebugDevice>& devicePtr();
    static platform::LineSink<const std::string&>& sink();
};

} // namespace pellix
