/*
 * Keeps one JSON record that traces the login under way. A new operation starts the record afresh,
 * a phase is added to it with its start time remembered apart, and stateData() fills in elapsed
 * time, mode and player id at the moment of reading.
 */
#include "manager/login/SNStateManager.h"

#include <memory>

#include "engine/GlobalEngine.h"
#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
std::unique_ptr<SNStateManager> s_instance;
int64_t nowMs() { return platform::MainLoop::instance().nowMs(); }
} // namespace

SNStateManager& SNStateManager::instance() {
    if (!s_instance) s_instance = std::make_unique<SNStateManager>();
    return *s_instance;
}

void SNStateManager::resetForTests() { s_instance.reset(); }

void SNStateManager::setCurrentOperation(const std::string& operation) {
    if (operation == operation_) return;
    operation_ = operation;
    // Replaces the whole record, so the phase entry of the previous operation goes with it.
    record_ = {{"operation", operation}};
}

void SNStateManager::setCurrentPhase(const std::string& phase) {
    // Repeating the current phase does not restart its clock.
    if (phase == phase_) return;
    phase_ = phase;
    if (!record_.is_object()) record_ = nlohmann::ordered_json::object();
    record_["phase"] = {{"name", phase}};
    phaseStart_ = nowMs();
}

const nlohmann::ordered_json& SNStateManager::stateData() {
    if (!record_.is_object()) record_ = nlohmann::ordered_json::object();
    // Milliseconds since the phase began: entered at 1000 and read at 3500 gives 2500.
    if (record_.contains("phase") && record_["phase"].is_object())
        record_["phase"]["time"] = platform::script::toInt32(double(nowMs() - phaseStart_));
    record_["snid"] = GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string(SNManager::MODE_NONE);
    record_["qid"] = GlobalEngine::qid;
    return record_;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "SNStateManager", [] { SNStateManager::resetForTests(); });
} // namespace

} // namespace pondaro
