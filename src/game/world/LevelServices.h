#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace pellix {
class AnimationResource;
}

namespace pondaro {

class TimerManager;

// What the level world needs from the application shell, the player services and the
// analytics: one seam, wired by the composition root. The defaults are the answers of a
// level running alone (no settings file, no experiments, no analytics).
class LevelServices {
public:
    virtual ~LevelServices() = default;

    // A fresh decode of a JSON resource of the common scene; null when it is not loaded.
    virtual nlohmann::json jsonResource(const std::string& id) { return nullptr; }
    // The file a JSON resource was read from, for messages about it; "" when unknown.
    virtual std::string resourcePath(const std::string& id) { return {}; }
    virtual double getNumber(const std::string& file, const std::string& key, double def) { return def; }
    virtual int getInt(const std::string& file, const std::string& key, int def) { return def; }
    virtual std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) { return nullptr; }
    // The player's variant of an experiment; 0 without one.
    virtual int experimentVariant(const std::string& name) { return 0; }
    virtual std::shared_ptr<TimerManager> createLevelTimer() { return nullptr; }
    virtual void disposeLevelTimer(TimerManager& timer) {}
    virtual void playSound(const std::string& id) {}
    // A sound played `repeat` times (2147483647 keeps it looping until it is closed).
    virtual void playSoundRepeat(const std::string& id, int repeat) { playSound(id); }
    virtual void closeSound(const std::string& id) {}
    virtual bool isSoundPlaying(const std::string& id) { return false; }
    // The whole parsed data file ("gameSetting"); null when it is not loaded.
    virtual nlohmann::json getConfigFile(const std::string& name) { return nullptr; }
    // Every game tween of the level (GameGlobal::tweenManager) removed.
    virtual void removeAllGameTweens() {}
    // The best score so far on the level selected on the map.
    virtual unsigned selectedLevelBestScore() { return 0; }
    // One analytics call of the level ("logLevelScore", ...) with its arguments in order.
    virtual void stats(const std::string& call, const nlohmann::json& args) {}
    // Analytics sending paused (false) for the level and resumed (true) after it.
    virtual void statsEnabled(bool enabled) {}

    static LevelServices& get();
    static void set(std::shared_ptr<LevelServices> services);
    static void resetForTests();
};

} // namespace pondaro
