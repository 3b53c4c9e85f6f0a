#pragma once
#include "game/world/LevelServices.h"

namespace pondaro {

// The level world's seam served by the application shell: configuration, resources, timers,
// sound, tweens, experiments and the selected level.
class ShellLevelServices : public LevelServices {
public:
    nlohmann::json jsonResource(const std::string& id) override;
    double getNumber(const std::string& file, const std::string& key, double def) override;
    int getInt(const std::string& file, const std::string& key, int def) override;
    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override;
    int experimentVariant(const std::string& name) override;
    std::shared_ptr<TimerManager> createLevelTimer() override;
    void disposeLevelTimer(TimerManager& timer) override;
    void playSound(const std::string& id) override;
    void removeAllGameTweens() override;
    unsigned selectedLevelBestScore() override;
    void stats(const std::string& call, const nlohmann::json& args) override;
};

} // namespace pondaro
