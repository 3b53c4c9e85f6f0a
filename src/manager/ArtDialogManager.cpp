/*
 * Turns requests for a message, alert, confirm or retry box into one DialogHost::show, and lets
 * the persistence layer ask for the same boxes through PersistEvents. All of them pass through the
 * private show, which needs an installed host and sets s_made; isShowing and close have an effect
 * only after that, until release clears it. Requests that come as events get their answer in the
 * event's shown field.
 */
#include "manager/ArtDialogManager.h"

#include "engine/model/PersistEvents.h"
#include "kit/DialogHost.h"
#include "manager/ErrorManager.h"
#include "manager/GlobalValue.h"
#include "platform/ResetList.h"
#include "qdk/managers/NetworkManager.h"

namespace pondaro {

// False until this facade has made a box, so one the host shows for another caller before that
// does not count.
bool ArtDialogManager::isShowing() {
    auto* host = DialogHost::installed();
    return s_made && host && host->showing();
}

void ArtDialogManager::show(int kind, const std::string& title, const std::string& text, const std::string& first,
                            const std::string& second, Callback a, Callback b) {
    auto* host = DialogHost::installed();
    // Without a host the request is dropped together with both callbacks: neither is called.
    if (!host) return;
    s_made = true;
    host->show(kind, title, text, first, second, std::move(a), std::move(b));
}

void ArtDialogManager::showMessage(const std::string& title, const std::string& text) {
    show(DialogHost::BUTTON_NONE, title, text, "", "", nullptr, nullptr);
}

void ArtDialogManager::showAlert(const std::string& title, const std::string& text, const std::string& buttonLabel,
                                 Callback callback) {
    show(DialogHost::BUTTON_ONE, title, text, buttonLabel, "", std::move(callback), nullptr);
}

void ArtDialogManager::showConfirm(const std::string& title, const std::string& text, const std::string& firstLabel,
                                   const std::string& secondLabel, Callback first, Callback second) {
    show(DialogHost::BUTTON_TWO, title, text, firstLabel, secondLabel, std::move(first), std::move(second));
}

void ArtDialogManager::close() {
    // s_made stays set after closing; only release clears it.
    if (auto* host = DialogHost::installed(); s_made && host) host->close();
}

bool ArtDialogManager::showRetryInternet(std::optional<std::string> title, std::optional<std::string> text,
                                         std::optional<std::string> firstLabel, std::optional<std::string> secondLabel,
                                         Callback first, Callback second) {
    if (!qdk::NetworkManager::networkEnabled()) {
        if (GlobalValue::errorManager)
            GlobalValue::errorManager->logError(
                "Attempt to show the 'retry internet' dialog when the network is not enabled.");
        return false;
    }
    showConfirm(title ? *title : GlobalValue::locString("$Error"),
                text ? *text : GlobalValue::locString("$RetryInternet"),
                firstLabel ? *firstLabel : GlobalValue::locString("$Retry"),
                secondLabel ? *secondLabel : GlobalValue::locString("$Cancel"), std::move(first), std::move(second));
    // Tells that the confirm was requested, not which button was pressed; that answer comes
    // through the callbacks.
    return true;
}

// The host is released even when no box was made here. With s_made cleared, isShowing gives false
// and close does nothing until the next show.
void ArtDialogManager::release() {
    if (auto* host = DialogHost::installed()) host->release();
    s_made = false;
}

void ArtDialogManager::resetForTests() { release(); }

namespace {
// Persistence asks for its boxes by event; this is where they are shown.
void onDialogWanted(platform::Event& event) {
    // The cast is unchecked: whatever dispatches DIALOG_WANTED has to send a DialogWantedEvent.
    auto& e = static_cast<DialogWantedEvent&>(event);
    using Kind = DialogWantedEvent::Kind;
    switch (e.kind) {
    case Kind::Message:
        ArtDialogManager::showMessage(e.title, e.text);
        // Asked after the call, so the sender learns from false that no box is up, for instance
        // because no host is installed.
        e.shown = ArtDialogManager::isShowing();
        break;
    case Kind::Alert:
        // The callback is moved out of the event, so it serves one box only and a later listener
        // must not rely on it.
        ArtDialogManager::showAlert(e.title, e.text, e.first, std::move(e.a));
        e.shown = ArtDialogManager::isShowing();
        break;
    case Kind::Confirm:
        ArtDialogManager::showConfirm(e.title, e.text, e.first, e.second, std::move(e.a), std::move(e.b));
        e.shown = ArtDialogManager::isShowing();
        break;
    case Kind::RetryInternet:
        e.shown =
            ArtDialogManager::showRetryInternet(e.title, e.text, e.first, e.second, std::move(e.a), std::move(e.b));
        break;
    // Leaves shown as the sender set it.
    case Kind::Close: ArtDialogManager::close(); break;
    case Kind::IsShowing: e.shown = ArtDialogManager::isShowing(); break;
    }
}

// Subscribed during static initialisation and not removed here, so PersistEvents::instance() has
// to work before main starts.
[[maybe_unused]] const platform::ListenerToken s_persistDialogs =
    PersistEvents::instance().addEventListener(PersistEvents::DIALOG_WANTED, onDialogWanted);

[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "ArtDialogManager", [] { ArtDialogManager::resetForTests(); });
} // namespace

} // namespace pondaro
