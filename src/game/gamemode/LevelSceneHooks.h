#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

class Ball;
class FireSign;

// What the level flow asks of the level scene and of the player services, in one seam: the
// default forwards to the running scene and to the level's services (LevelServices); tests and
// the replay tool put their own in place.
class LevelSceneHooks {
public:
    virtual ~LevelSceneHooks() = default;

    // The scene (GameGlobal::gameScene); each does nothing without one.
    virtual void showOutro(int points, bool winMode, int lostReason);
    virtual Ball* launchBonusBall();
    virtual Ball* launchFountainBall();
    virtual bool launchBall(bool force);
    virtual void addCoins(int num);
    virtual Ball* bumpFireBall();
    virtual std::shared_ptr<FireSign> createFireSign();
    virtual void cleanUpFireSign();
    virtual void setPosition(double rackPos, double yPos);
    virtual void setBallQueue(std::vector<nlohmann::json> queue);
    virtual Ball* launcherBall();
    virtual Ball* hopperBall();
    virtual void checkBubbleScore();
    virtual void hideMonkeyLauncher();
    virtual void setOutroShow(bool value);
    virtual void setGamePause(bool value);
    // The scene's live balls, in order.
    virtual std::vector<Ball*> balls();

    // Music and the sound state.
    virtual void playMusic(const std::string& id, int repeatCount);
    virtual void closeMusic(const std::string& id);
    virtual bool isSoundPlaying(const std::string& id);

    // The player services this level flow needs.
    // Bonus coins with an economy record; the profile announces "updateproperty" and is saved
    // (the profile's addCoin with tracking).
    virtual void addCoin(int value, const std::string& phylum, const std::string& klass, const std::string& family);
    // The number of the highest level the player has unlocked.
    virtual int maxUnlockedLevelName();
    // The social-network mode ("0" none, "1" the social network, "24" anonymous).
    virtual std::string snMode();
    virtual std::string playerId();
    virtual void logShowFtue(const std::string& levelName);
    virtual void sendFTUEComplete(const std::string& qid, const std::string& snid);

    static LevelSceneHooks& get();
    static void set(std::shared_ptr<LevelSceneHooks> hooks);
    static void resetForTests();
};

} // namespace pondaro
