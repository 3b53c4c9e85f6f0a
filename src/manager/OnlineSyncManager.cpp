/*
 * Keeps one listener on the current profile, so that each update is passed to the inherited save()
 * with the logged-in player's blob. It is attached at construction and, if the profile has no
 * listener for the event, again in load(), which covers a profile object created later.
 */
#include "manager/OnlineSyncManager.h"

#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"

namespace pondaro {

namespace {
const std::string UPDATE = "updateproperty";
}

OnlineSyncManager::OnlineSyncManager() {
    qdk::Logger::getLogger<OnlineSyncManager>()->debug("OnlineSyncManager created");
    initializeSyncHandle();
    listen();
}

OnlineSyncManager::~OnlineSyncManager() { dispose(); }

void OnlineSyncManager::listen() {
    auto& profile = GlobalValue::playerProManager;
    if (!profile) return;
    // The earlier token is removed first; otherwise a second listen() on the same profile would
    // leave two listeners and save twice per update.
    if (listening_) profile->removeEventListener(listener_);
    listener_ = profile->addEventListener(UPDATE, [this](platform::Event&) { onPlayerInfoChange(); });
    listening_ = true;
}

void OnlineSyncManager::onPlayerInfoChange() { save(ModelManager::loggedInUserBlob()); }

std::shared_ptr<MobileUserData> OnlineSyncManager::load() {
    auto& profile = GlobalValue::playerProManager;
    if (profile && !profile->hasEventListener(UPDATE)) listen();
    return ModelManager::loggedInUserBlob();
}

void OnlineSyncManager::dispose() {
    if (listening_ && GlobalValue::playerProManager) GlobalValue::playerProManager->removeEventListener(listener_);
    listening_ = false;
    disposed_ = true;
}

} // namespace pondaro
