#pragma once
#include "game/world/LevelServices.h"

namespace pondaro {

// The level's services over the application shell: resources and settings through GlobalValue,
// the level timer, sounds and game tweens of the shell's managers, the player's profile and
// social-network mode of the meta game.
class ShellLevelServices : public LevelServices {
public:
    nlohmann::json jsonResource(const std::string& id) override;
    std::string resourcePath(const std::string& id) override;
    double getNumber(const std::string& file, const std::string& key, double def) override;
    int getInt(const std::string& file, const std::string& key, int def) override;
    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override;
    int experimentVariant(const std::string& name) override;
    std::shared_ptr<TimerManager> createLevelTimer() override;
    void disposeLevelTimer(TimerManager& timer) override;
    void playSound(const std::string& id) override;
    void playSoundRepeat(const std::string& id, int repeat) override;
    void closeSound(const std::string& id) override;
    bool isSoundPlaying(const std::string& id) override;
    nlohmann::json getConfigFile(const std::string& name) override;
    void removeAllGameTweens() override;
    unsigned selectedLevelBestScore() override;
    int selectedRegionIndex() override;
    std::shared_ptr<platform::DisplayObject> writeMask() override;
    void stats(const std::string& call, const nlohmann::json& args) override;
    void statsEnabled(bool enabled) override;
    void sendFTUEComplete(const std::string& qid, const std::string& snid) override;
    void addCoin(int value, const std::string& phylum, const std::string& klass, const std::string& family) override;
    int maxUnlockedLevelName() override;
    std::string snMode() override;
};

} // namespace pondaro
