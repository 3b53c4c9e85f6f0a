/*
 * Keeps the engine clock and answers for the blob types, the player's blob and the network switch.
 * The clock is a stored time, so code that reads it between two calls of updateTimers sees the
 * same value. The network switch has no copy here: both accessors invert the network manager's
 * flag.
 */
#include "engine/GlobalEngine.h"

#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "qdk/managers/NetworkManager.h"

namespace pondaro {

std::vector<std::string> GlobalEngine::blobTypes() { return {"mobileuser"}; }

bool GlobalEngine::hasBlobType(const std::string& type) { return type == "mobileuser"; }

void GlobalEngine::initializeBlob(const std::string& type, BaseModel* model) {
    if (type == "mobileuser") initializeMobileUser(model);
}

void GlobalEngine::initializeMobileUser(BaseModel*) {}

std::shared_ptr<MobileUserData> GlobalEngine::loggedInUserBlob() {
    // A source that is set replaces the model manager's answer, even when it returns null.
    return loggedInUserBlobSource ? loggedInUserBlobSource() : ModelManager::loggedInUserBlob();
}

bool GlobalEngine::disableNetwork() { return !qdk::NetworkManager::networkEnabled(); }

void GlobalEngine::setDisableNetwork(bool disabled) { qdk::NetworkManager::setNetworkEnabled(!disabled); }

void GlobalEngine::setInitCurrentTime() { m_currentTime = double(platform::MainLoop::instance().nowMs()); }

void GlobalEngine::updateTimers() {
    // The custom step ignores real time: from 1000 with a step of 1000/60 ms, three calls give
    // about 1050.
    if (m_useCustomDeltaTime)
        m_currentTime += m_customDeltaTimeMS;
    else
        m_currentTime = double(platform::MainLoop::instance().nowMs());
}

void GlobalEngine::resetForTests() {
    dorvak.reset();
    qid = "0";
    otherQid.clear();
    m_currentTime = 0;
    m_useCustomDeltaTime = false;
    m_customDeltaTimeMS = 1000.0 / 60.0;
    m_objectsUseCustomDeltaTime = false;
    loggedInUserBlobSource = nullptr;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GlobalEngine", [] { GlobalEngine::resetForTests(); });
} // namespace

} // namespace pondaro
