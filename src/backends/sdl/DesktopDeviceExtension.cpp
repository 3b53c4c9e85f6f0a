/*
 * Answers an extension's native calls on the desktop from a JSON settings file, with built-in
 * defaults for values the file lacks. Construction loads the settings, and call() looks values up
 * by name. The rating prompt finishes later: call() posts loop work and returns, and that work
 * emits a display event and then the answer, taken from a message box when interactive and from
 * the settings otherwise.
 */
#include "backends/sdl/DesktopDeviceExtension.h"

#include <SDL.h>

#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"

namespace platform {

namespace {
// A missing or non-string argument gives an empty string, which for a button label means the
// default stays.
std::string textArg(const std::vector<NativeValue>& args, size_t i) {
    return i < args.size() && args[i].is_string() ? args[i].get<std::string>() : std::string();
}
} // namespace

DesktopDeviceExtension::DesktopDeviceExtension(bool interactive) : interactive_(interactive) { readSettings(); }

void DesktopDeviceExtension::install(bool interactive) {
    NativeExtensionRegistry::registerExtension(
        EXTENSION_ID, [interactive] { return std::make_shared<DesktopDeviceExtension>(interactive); });
}

void DesktopDeviceExtension::readSettings() {
    const std::string file = Storage::storagePath(SETTINGS_FILE);
    if (!Storage::exists(file)) return;
    std::string why;
    auto text = Storage::readFile(file, &why);
    auto value = text ? platform::parseJsonOrDiscarded(*text) : nlohmann::json();
    if (!text || value.is_discarded() || !value.is_object()) {
        ErrorHook::report("device extension", SETTINGS_FILE + " is " +
                                                  (text ? "not a JSON object" : "unreadable: " + why) +
                                                  "; the defaults are used");
        return;
    }
    settings_ = std::move(value);
}

std::string DesktopDeviceExtension::askPlayer(const std::vector<NativeValue>& args) const {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Rate now"},
        {0, 1, "Later"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Never"},
    };
    std::string title = textArg(args, 1), message = textArg(args, 2);
    std::string rate = textArg(args, 3), later = textArg(args, 4), never = textArg(args, 5);
    // The labels point into the strings above, which must outlive the SDL_ShowMessageBox call.
    SDL_MessageBoxButtonData labelled[3] = {buttons[0], buttons[1], buttons[2]};
    if (!rate.empty()) labelled[0].text = rate.c_str();
    if (!later.empty()) labelled[1].text = later.c_str();
    if (!never.empty()) labelled[2].text = never.c_str();
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), message.c_str(), 3, labelled, nullptr};
    // SDL sets -1 when the box is closed without a button; that ends as LATER_SELECTED, just as 1
    // does.
    int chosen = 1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return "NETWORK_UNAVAILABLE";
    return chosen == 0 ? "RATE_SELECTED" : chosen == 2 ? "NEVER_SELECTED" : "LATER_SELECTED";
}

NativeValue DesktopDeviceExtension::call(const std::string& name, const std::vector<NativeValue>& args) {
    if (name == "getDeviceModel") {
        auto it = settings_.find("model");
        return it != settings_.end() && it->is_string() ? *it : NativeValue(DEFAULT_MODEL);
    }
    if (name == "getAndroidSDKVersion") {
        auto it = settings_.find("sdkLevel");
        // Unlike the model, which must be a string, any non-null value is passed on with its type
        // unchanged.
        return it != settings_.end() && !it->is_null() ? *it : NativeValue(DEFAULT_SDK_LEVEL);
    }
    if (name == "initRateBox") return nullptr;
    if (name == "showRatingPrompt") {
        std::string answer = "LATER_SELECTED";
        if (auto it = settings_.find("rateAnswer"); it != settings_.end() && it->is_string()) answer = *it;
        // When not interactive, "none" means no prompt at all: null comes back and no event
        // follows.
        if (!interactive_ && answer == "none") return nullptr;
        // The prompt shows after the call returns; its answers arrive as status events.
        MainLoop::instance().post([this, alive = alive_.watch(), args, answer] {
            // The extension may be gone by the time the loop runs this, so alive is tested before
            // the member emit is touched.
            if (!alive || !emit) return;
            emit({"PROMPT_DISPLAYED", "status"});
            emit({interactive_ ? askPlayer(args) : answer, "status"});
        });
        return true;
    }
    return nullptr;
}

} // namespace platform
