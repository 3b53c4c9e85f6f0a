/*
 * Turns each wish persistence has of the meta game into an event on the stack, dispatches it on
 * one shared dispatcher and reads the answer back from the same object. A listener answers by
 * writing into the event (shown, session or handled), so it has to do that while the dispatch
 * runs: the event dies when the call returns. The dialog calls differ just in their Kind and pass
 * through raise. With no listener the defaults stand, so the caller gets false or no session.
 */
#include "engine/model/PersistEvents.h"

namespace pondaro {

// In the initialisers a name such as title means the parameter, so each move empties the by-value
// argument and not the member.
DialogWantedEvent::DialogWantedEvent(Kind kind, std::string title, std::string text, std::string first,
                                     std::string second, Callback a, Callback b)
    : platform::Event(PersistEvents::DIALOG_WANTED), kind(kind), title(std::move(title)), text(std::move(text)),
      first(std::move(first)), second(std::move(second)), a(std::move(a)), b(std::move(b)) {}

SessionWantedEvent::SessionWantedEvent() : platform::Event(PersistEvents::SESSION_WANTED) {}

FriendUpdateWantedEvent::FriendUpdateWantedEvent(std::string kind, std::string qid)
    : platform::Event(PersistEvents::FRIEND_UPDATE_WANTED), kind(std::move(kind)), qid(std::move(qid)) {}

BlobReplacedEvent::BlobReplacedEvent(std::shared_ptr<MobileUserData> server, std::shared_ptr<MobileUserData> device)
    : platform::Event(PersistEvents::BLOB_REPLACED), server(std::move(server)), device(std::move(device)) {}

PersistEvents& PersistEvents::instance() {
    // Its listeners are the meta game's, installed once with their code: tests keep them.
    static PersistEvents events;
    return events;
}

// The event comes by non-const reference because the listener's answer is written into the
// caller's object.
bool PersistEvents::raise(DialogWantedEvent& e) {
    instance().dispatchEvent(e);
    return e.shown;
}

bool PersistEvents::showMessage(const std::string& title, const std::string& text) {
    DialogWantedEvent e(DialogWantedEvent::Kind::Message, title, text);
    return raise(e);
}

bool PersistEvents::showAlert(const std::string& title, const std::string& text, const std::string& label,
                              DialogWantedEvent::Callback callback) {
    // An alert offers one choice: the second label is passed empty just to reach a, and b keeps
    // its null default.
    DialogWantedEvent e(DialogWantedEvent::Kind::Alert, title, text, label, "", std::move(callback));
    return raise(e);
}

bool PersistEvents::showConfirm(const std::string& title, const std::string& text, const std::string& first,
                                const std::string& second, DialogWantedEvent::Callback a,
                                DialogWantedEvent::Callback b) {
    DialogWantedEvent e(DialogWantedEvent::Kind::Confirm, title, text, first, second, std::move(a), std::move(b));
    return raise(e);
}

bool PersistEvents::showRetryInternet(const std::string& title, const std::string& text, const std::string& first,
                                      const std::string& second, DialogWantedEvent::Callback a,
                                      DialogWantedEvent::Callback b) {
    DialogWantedEvent e(DialogWantedEvent::Kind::RetryInternet, title, text, first, second, std::move(a), std::move(b));
    return raise(e);
}

void PersistEvents::closeDialog() {
    DialogWantedEvent e(DialogWantedEvent::Kind::Close);
    raise(e);
}

bool PersistEvents::dialogShowing() {
    DialogWantedEvent e(DialogWantedEvent::Kind::IsShowing);
    return raise(e);
}

std::optional<std::string> PersistEvents::userSession() {
    SessionWantedEvent e;
    instance().dispatchEvent(e);
    return e.session;
}

void PersistEvents::sendFriendUpdate(const std::string& kind, const std::string& qid) {
    FriendUpdateWantedEvent e(kind, qid);
    instance().dispatchEvent(e);
}

bool PersistEvents::blobReplaced(std::shared_ptr<MobileUserData> server, std::shared_ptr<MobileUserData> device) {
    // The event shares ownership just for the dispatch; a listener that needs either blob later
    // must keep its own pointer.
    BlobReplacedEvent e(std::move(server), std::move(device));
    instance().dispatchEvent(e);
    return e.handled;
}

} // namespace pondaro
