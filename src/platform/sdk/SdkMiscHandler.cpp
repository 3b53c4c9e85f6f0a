/*
 * Serves dialogs and native log lines on the desktop. A dialog request returns at once; on a later
 * turn it goes to the installed presenter, or to stdout if there is none, and the game is then
 * answered with a button chosen by the settings. Log requests are written straight to a log file
 * and get no answer.
 */
#include "platform/sdk/SdkMiscHandler.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/ResetList.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SecretRedactor.h"

namespace platform {

namespace {
// One slot shared by all handlers, created on first use so that it does not depend on the order of
// static initialisation.
SdkMiscHandler::DialogPresenter& presenterSlot() {
    static SdkMiscHandler::DialogPresenter presenter;
    return presenter;
}

void printDialog(const std::string& title, const std::string& message) {
    std::printf("[dialog] %s\n%s\n", title.c_str(), message.c_str());
    // Flushed so that the dialog shows immediately even when stdout is buffered, as with a pipe.
    std::fflush(stdout);
}
} // namespace

void SdkMiscHandler::setDialogPresenter(DialogPresenter presenter) { presenterSlot() = std::move(presenter); }

void SdkMiscHandler::resetForTests() { presenterSlot() = nullptr; }

// Follows Android's log priorities, 2 (verbose) to 7 (assert). Other numbers are logged as debug,
// like a missing priority, which defaults to 3.
char SdkMiscHandler::priorityLetter(int32_t priority) {
    switch (priority) {
    case 2: return 'V';
    case 3: return 'D';
    case 4: return 'I';
    case 5: return 'W';
    case 6: return 'E';
    case 7: return 'A';
    default: return 'D';
    }
}

NativeValue SdkMiscHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    if (op == "showDialog") {
        std::string id = textArg(args, 0);
        std::string title = textArg(args, 1);
        std::string message = textArg(args, 2);
        // Without a host there is no later turn to use, so nothing is shown or answered.
        if (auto* h = host()) {
            // Shown on the next turn, then answered: never inside the call.
            h->runLater([h, id, title, message] {
                // Looked up at showing time, so a presenter installed after the request still gets
                // it. Working on a copy lets the presenter replace the slot while it runs.
                DialogPresenter presenter = presenterSlot();
                if (presenter)
                    presenter(title, message);
                else
                    printDialog(title, message);
                nlohmann::ordered_json answer = nlohmann::ordered_json::object();
                answer["errorCode"] = 0;
                // The presenter returns no choice: the button always comes from "dialogButton", 0
                // by default.
                answer["button"] = h->settingInt("dialogButton", 0);
                h->answer(id, answer);
            });
        }
        return nullptr;
    }
    if (op == "nativeLogger") {
        int32_t priority = intArg(args, 0, 3);
        std::string tag = textArg(args, 1);
        std::string message = textArg(args, 2);
        // The file stays on the disk: secrets are masked as in the journal.
        nativeLog_.append(std::string(1, priorityLetter(priority)) + "/" + tag + ": " +
                          SecretRedactor::redactText(message));
        return nullptr;
    }
    if (op == "enableLogging") {
        nativeLog_.append("I/" + prefix() + ": native logging on for " + textArg(args, 0));
        return nullptr;
    }
    // "initialize" and anything else: nothing to do on the desktop.
    return nullptr;
}

namespace {
// Puts the stdout fallback back between tests.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "SdkMiscHandler", [] { SdkMiscHandler::resetForTests(); });
} // namespace

} // namespace platform
