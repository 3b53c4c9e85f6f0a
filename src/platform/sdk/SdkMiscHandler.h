#pragma once
#include <functional>
#include <string>

#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "misc_": dialogs and the native log. It never logs through the game's logger, which would
// bring every log line straight back here.
class SdkMiscHandler : public SdkModuleHandler {
public:
    static inline const std::string NATIVE_LOG_FILE = "sdk/native.log";
    // Shows a dialog and returns when it was dismissed. The window layer sets a message box;
    // without one the title and message are printed.
    using DialogPresenter = std::function<void(const std::string& title, const std::string& message)>;

    static void setDialogPresenter(DialogPresenter presenter);
    static void resetForTests();

    std::string prefix() const override { return "misc_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;

    // Android priorities 2..7 as the letters V D I W E A; anything else D.
    static char priorityLetter(int32_t priority);
    const SdkJournal& nativeLog() const { return nativeLog_; }

private:
    SdkJournal nativeLog_{NATIVE_LOG_FILE};
};

} // namespace platform
