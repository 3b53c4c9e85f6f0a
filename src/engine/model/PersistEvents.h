#pragma once
#include <functional>
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// A message box persistence wants shown (a save that failed, a profile out of step, a friend's
// request, a server message). The meta game shows it and says so in `shown`.
class DialogWantedEvent : public platform::Event {
public:
    enum class Kind { Message, Alert, Confirm, RetryInternet, Close, IsShowing };
    using Callback = std::function<void()>;

    DialogWantedEvent(Kind kind, std::string title = "", std::string text = "", std::string first = "",
                      std::string second = "", Callback a = nullptr, Callback b = nullptr);

    Kind kind;
    std::string title, text, first, second;
    Callback a, b;
    // Whether it was shown (for IsShowing: whether a box is up).
    bool shown = false;
};

// A run-time failure persistence met (a fetch or a save that failed, a friend-delta diagnostic).
// The meta game's error log writes it and says so in `logged`.
class PersistErrorEvent : public platform::Event {
public:
    explicit PersistErrorEvent(std::string text);
    std::string text;
    bool logged = false;
};

// What persistence (the model manager, the handlers of the game server's blobs and messages)
// tells the meta game, which listens: the dialogs it wants shown, the failures to log.
// Persistence never calls a manager or a screen for them; with no one listening nothing is
// shown, and the raiser logs its failures itself.
class PersistEvents : public platform::EventDispatcher {
public:
    static inline const std::string DIALOG_WANTED = "persist_dialog_wanted";
    static inline const std::string ERROR = "persist_error";

    static PersistEvents& instance();

    // Raise DIALOG_WANTED and answer whether the box was shown.
    static bool showMessage(const std::string& title, const std::string& text);
    static bool showAlert(const std::string& title, const std::string& text, const std::string& label,
                          DialogWantedEvent::Callback callback = nullptr);
    static bool showConfirm(const std::string& title, const std::string& text, const std::string& first,
                            const std::string& second, DialogWantedEvent::Callback a = nullptr,
                            DialogWantedEvent::Callback b = nullptr);
    // Not shown while the network is off (the listener logs it).
    static bool showRetryInternet(const std::string& title, const std::string& text, const std::string& first,
                                  const std::string& second, DialogWantedEvent::Callback a,
                                  DialogWantedEvent::Callback b);
    static void closeDialog();
    static bool dialogShowing();

    // Raise ERROR and answer whether the error log took it.
    static bool reportError(const std::string& text);

private:
    static bool raise(DialogWantedEvent& e);
};

} // namespace pondaro
