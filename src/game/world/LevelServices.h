#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class DisplayObject;
}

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
    // The index of the region chosen on the map; 1 without one.
    virtual int selectedRegionIndex() { return 1; }
    // The shared white picture a lightning bolt flashes; null when it is not loaded.
    virtual std::shared_ptr<platform::DisplayObject> writeMask() { return nullptr; }
    // One analytics call of the level ("logLevelScore", ...) with its arguments in order.
    virtual void stats(const std::string& call, const nlohmann::json& args) {}
    // Analytics sending paused (false) for the level and resumed (true) after it.
    virtual void statsEnabled(bool enabled) {}
    // The tutorial of a level finished, for the install tracker.
    virtual void sendFTUEComplete(const std::string& qid, const std::string& snid) {}

    // The player's profile, which the meta game keeps.
    // Bonus coins with an economy record; the profile announces "updateproperty" and is saved.
    virtual void addCoin(int value, const std::string& phylum, const std::string& klass, const std::string& family) {}
    // The number of the highest level the player has unlocked; 0 without a profile.
    virtual int maxUnlockedLevelName() { return 0; }
    // The social-network mode ("0" none, "1" the social network, "24" anonymous).
    virtual std::string snMode() { return "0"; }

    static LevelServices& get();
    static void set(std::shared_ptr<LevelServices> services);
    static void resetForTests();
};

} // namespace pondaro
