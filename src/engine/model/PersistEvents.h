#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

class MobileUserData;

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

// The social network session a new game-server token is asked for with; the meta game answers
// it in `session` (none without a session).
class SessionWantedEvent : public platform::Event {
public:
    SessionWantedEvent();
    std::optional<std::string> session;
};

// The player agreed to send a friend what the friend asked for (`kind` "Bubble" or "Energy");
// the meta game's social manager sends it.
class FriendUpdateWantedEvent : public platform::Event {
public:
    FriendUpdateWantedEvent(std::string kind, std::string qid);
    std::string kind, qid;
};

// A save conflict's fetch put the server's copy (`server`, now the loaded blob) where this
// device's copy (`device`) was. The meta game's synchroniser, when there is one, takes the
// profile over to it (names the copy to rebuild on, has ProfileLink rebuild the profile there and
// copies the profile back into the blob) and says so in `handled`.
class BlobReplacedEvent : public platform::Event {
public:
    BlobReplacedEvent(std::shared_ptr<MobileUserData> server, std::shared_ptr<MobileUserData> device);
    std::shared_ptr<MobileUserData> server, device;
    bool handled = false;
};

// What persistence (the model manager, the handlers of the game server's blobs and messages)
// tells or asks the meta game, which listens: the dialogs it wants shown, the session for a
// token, the friend updates to send, the server's copy that replaced the device's. Persistence
// never calls a manager or a screen for them; with no one listening nothing is shown or sent,
// and no session is known. Its failures go to the kit's ErrorSink, as every layer's do.
class PersistEvents : public platform::EventDispatcher {
public:
    static inline const std::string DIALOG_WANTED = "persist_dialog_wanted";
    static inline const std::string SESSION_WANTED = "persist_session_wanted";
    static inline const std::string FRIEND_UPDATE_WANTED = "persist_friend_update_wanted";
    static inline const std::string BLOB_REPLACED = "persist_blob_replaced";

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

    // Raise SESSION_WANTED and answer the session.
    static std::optional<std::string> userSession();
    // Raise FRIEND_UPDATE_WANTED.
    static void sendFriendUpdate(const std::string& kind, const std::string& qid);
    // Raise BLOB_REPLACED and answer whether the synchroniser took the profile over.
    static bool blobReplaced(std::shared_ptr<MobileUserData> server, std::shared_ptr<MobileUserData> device);

private:
    static bool raise(DialogWantedEvent& e);
};

} // namespace pondaro
