#pragma once
// One level played without a screen: the game's own level scene on the virtual clock, its menus
// stand-ins that record nothing, one shot per aim. pondaro-sim prints what it does; the level
// generator measures levels with it.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/world/LevelServices.h"

namespace pellix {
class AnimationResource;
}
namespace platform {
class Stage;
class VirtualClock;
} // namespace platform

namespace levelsim {

// The level's files of a data folder, the settings of game_setting.json and, when asked for, the
// ball and bird pictures; it keeps the level's end record.
class SimServices : public pondaro::LevelServices {
public:
    std::map<std::string, nlohmann::json> files;
    std::map<std::string, std::shared_ptr<pellix::AnimationResource>> art;
    std::vector<std::string> sounds;
    // The first "logGameWon" or "logGameLost" of the level: how it ended.
    std::string endCall;
    nlohmann::json endArgs;

    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override;
    nlohmann::json jsonResource(const std::string& id) override;
    double getNumber(const std::string& file, const std::string& key, double def) override;
    int getInt(const std::string& file, const std::string& key, int def) override;
    std::shared_ptr<pondaro::TimerManager> createLevelTimer() override;
    void disposeLevelTimer(pondaro::TimerManager& timer) override;
    void playSound(const std::string& id) override { sounds.push_back(id); }
    void stats(const std::string& call, const nlohmann::json& args) override;
};

// Reads levels_1_to_100.json, game_hopper.json and game_setting.json of dataDir and, when artDir
// is given, its BallAnimation.ani and BirdAnimation.ani. Null with the fault named.
std::shared_ptr<SimServices> loadServices(const std::string& dataDir, const std::string& artDir, std::string& fault);

// "board:57,effects:3": the numbers each level stream had given when the level was entered in a
// game (what a level entered after others carries over). False with the fault named.
bool parseDraws(const std::string& text, std::map<std::string, uint64_t>& out, std::string& fault);

struct Options {
    bool check = false;          // stop at a turn that leaves the rack broken
    std::ostream* out = nullptr; // the turn by turn report, or nothing
    std::map<std::string, uint64_t> draws;
};

struct Outcome {
    enum class State { inPlay, won, lost };
    State state = State::inPlay;
    std::string lostReason; // "out of bubbles", "caught by a poacher trap", "all holes open but no star"
    int score = 0;          // the level's score at its end, the bonus round's fruit included
    int playScore = 0;      // the score when the level was decided
    unsigned stars = 0;
    int shotsLeft = 0; // when the level was decided
    int holes = 0;
    int frames = 0;
    int turns = 0;
    int ballsLeft = 0;
    std::string text() const;
};

class LevelSim {
public:
    LevelSim(std::shared_ptr<SimServices> services, Options options);
    ~LevelSim();
    LevelSim(const LevelSim&) = delete;
    LevelSim& operator=(const LevelSim&) = delete;

    // Seeds the game's random source, moves the level streams on by the draws and enters the
    // level. "" or the fault (a level the file lacks or refuses).
    std::string start(int level, uint64_t seed);
    // The level is decided (won, lost or over).
    bool decided() const;
    // A bubble is left to shoot.
    bool canShoot() const;
    // Aims (degrees, 90 straight up) and fires the launcher's bubble, then waits until everything
    // has come to rest. "" or, with the check on, what broke.
    std::string shoot(double angle);
    // Plays the level on to its end once it is decided or out of bubbles: the bonus round, the
    // three-star coins, the out-of-bubbles offer (declined). Nothing when bubbles are left.
    void finish();
    Outcome outcome() const;
    // What a turn's greedy player looks at: the holes open, the balls left, the score.
    int holes() const;
    int ballsLeft() const;
    int score() const;
    int shotsLeft() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace levelsim
