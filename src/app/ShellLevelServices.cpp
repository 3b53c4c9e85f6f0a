/*
 * Answers what a running level asks of its surroundings by forwarding to the managers held in
 * GlobalValue, to static sound and statistics classes, and to the map selection in MenuSession.
 * The methods keep nothing between calls, so an answer reflects those shared objects at the moment
 * of asking. Where a manager or a selection is null, the methods here that read it fall back to
 * the caller's default or to a neutral value.
 */
#include "app/ShellLevelServices.h"

#include <nlohmann/json.hpp>

#include "game/world/GameGlobal.h"
#include "kit/GameSoundManager.h"
#include "kit/GameTweenManager.h"
#include "kit/TimerManager.h"
#include "manager/ConfigManager.h"
#include "manager/ExperimentManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StatsManager.h"
#include "manager/StatsTrackingManager.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/JsonResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/display/Image.h"
#include "scene/CommonScene.h"

namespace pondaro {

nlohmann::json ShellLevelServices::jsonResource(const std::string& id) {
    // A missing manager and a missing resource both give a JSON null, so the caller has one case
    // to test.
    if (!GlobalValue::resManager) return nullptr;
    auto resource = GlobalValue::resManager->getReferenceAs<pellix::JsonResource>(id, false);
    return resource ? resource->getData() : nlohmann::json();
}

std::string ShellLevelServices::resourcePath(const std::string& id) {
    if (!GlobalValue::resManager) return {};
    auto resource = GlobalValue::resManager->getReferenceAs<pellix::JsonResource>(id, false);
    return resource ? resource->path() : std::string();
}

double ShellLevelServices::getNumber(const std::string& file, const std::string& key, double def) {
    // Without a manager def is the answer; with one, def is handed on as the manager's own
    // fallback.
    return GlobalValue::configManager ? GlobalValue::configManager->getNumber(file, key, def) : def;
}

int ShellLevelServices::getInt(const std::string& file, const std::string& key, int def) {
    return GlobalValue::configManager ? GlobalValue::configManager->getInt(file, key, def) : def;
}

std::shared_ptr<pellix::AnimationResource> ShellLevelServices::animationResource(const std::string& id) {
    if (!GlobalValue::resManager) return nullptr;
    return GlobalValue::resManager->getReferenceAs<pellix::AnimationResource>(id, false);
}

int ShellLevelServices::experimentVariant(const std::string& name) {
    return GlobalValue::experimentManager ? GlobalValue::experimentManager->getVariant(name) : 0;
}

// Each call makes a separate timer, held by whoever keeps the returned pointer.
// disposeLevelTimer() disposes it but does not release that pointer.
std::shared_ptr<TimerManager> ShellLevelServices::createLevelTimer() { return std::make_shared<TimerManager>(); }

void ShellLevelServices::disposeLevelTimer(TimerManager& timer) { timer.dispose(); }

void ShellLevelServices::playSound(const std::string& id) { GameSoundManager::playSound(id); }

void ShellLevelServices::playSoundRepeat(const std::string& id, int repeat) { GameSoundManager::playSound(id, repeat); }
void ShellLevelServices::closeSound(const std::string& id) { GameSoundManager::closeSound(id); }
bool ShellLevelServices::isSoundPlaying(const std::string& id) { return GameSoundManager::isPlaying(id); }

nlohmann::json ShellLevelServices::getConfigFile(const std::string& name) {
    if (!GlobalValue::configManager) return nullptr;
    const nlohmann::json* file = GlobalValue::configManager->getConfigFile(name);
    // The file is copied into the result, so edits made by the caller do not reach the
    // configuration.
    return file ? *file : nlohmann::json();
}

void ShellLevelServices::removeAllGameTweens() {
    if (GameGlobal::tweenManager) GameGlobal::tweenManager->removeAll();
}

// The score kept in the selected region's record of the level chosen on the map, else the
// selected level's own.
unsigned ShellLevelServices::selectedLevelBestScore() {
    const auto& region = MenuSession::get().selectRegionObj;
    const auto& level = MenuSession::get().selectLevelObj;
    if (!level) return 0;
    double score = level->score;
    // levelIndex counts from 1 and levelVect from 0: level 3 reads entry 2. An index of 0, or one
    // past the end, would read outside the vector, so the selected level's own score stands
    // instead.
    if (region && level->levelIndex >= 1 && static_cast<size_t>(level->levelIndex) <= region->levelVect.size()) {
        // An entry may be null; then too the selected level's own score is kept.
        if (const auto& kept = region->levelVect[static_cast<size_t>(level->levelIndex - 1)]) score = kept->score;
    }
    // Written as a negated test so that NaN ends here as well, along with zero and negative
    // scores.
    if (!(score > 0)) return 0;
    // Converting a double beyond the range of unsigned is undefined, so large scores stop at
    // 4294967295. Smaller ones lose their fraction: 1200.7 becomes 1200.
    return score >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(score);
}

int ShellLevelServices::selectedRegionIndex() {
    // With no region selected the answer is 1, not 0.
    return MenuSession::get().selectRegionObj ? MenuSession::get().selectRegionObj->regionIndex : 1;
}

std::shared_ptr<platform::DisplayObject> ShellLevelServices::writeMask() { return CommonScene::getWriteMask(); }

void ShellLevelServices::stats(const std::string& call, const nlohmann::json& args) {
    StatsTrackingManager::record(call, args);
}

void ShellLevelServices::statsEnabled(bool enabled) {
    if (enabled)
        StatsManager::enable();
    else
        StatsManager::disable();
}

void ShellLevelServices::sendFTUEComplete(const std::string& qid, const std::string& snid) {
    StatsManager::sendFTUEComplete(qid, snid);
}

void ShellLevelServices::addCoin(int value, const std::string& phylum, const std::string& klass,
                                 const std::string& family) {
    if (auto& profile = GlobalValue::playerProManager) profile->addCoin(value, true, true, phylum, klass, family);
}

int ShellLevelServices::maxUnlockedLevelName() {
    return GlobalValue::playerProManager ? GlobalValue::playerProManager->maxUnlockedLevelName() : 0;
}

std::string ShellLevelServices::snMode() {
    return GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string(SNManager::MODE_NONE);
}

} // namespace pondaro
