#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

class BallFactory;
class HopperDef;

// One level's record: rack, shots, star scores, birds, power-up offer and hopper. Building it
// also builds the level's hopper definition and ball factory and fixes the level's colours.
class LevelDef {
public:
    static inline const std::string MODULE = "game_level";
    static inline const std::string DEFAULT_HOPPER_NAME = "random";
    static inline const std::vector<std::string> INTRO_POWERUPS = {"PowerUp_Add_Friends", "PowerUp_Extra_Bubbles",
                                                                   "powerup_extended_guide", "PowerUp_Starting_Bird"};

    // The record must have passed LevelCheck; throws std::invalid_argument otherwise.
    // hopperFile is the whole hopper document ({"game_hopper": {...}}); null reads the
    // resource "game_hopper".
    explicit LevelDef(nlohmann::json record, const nlohmann::json& hopperFile = nullptr);
    ~LevelDef();
    LevelDef(const LevelDef&) = delete;
    LevelDef& operator=(const LevelDef&) = delete;

    // A score equal to a star value has reached that star.
    unsigned getStarLevel(unsigned score) const;
    unsigned getRankFromScore(unsigned score) const;
    unsigned getScoreFromStars(int stars) const;
    unsigned getScoreFromRank(unsigned rank) const;
    void dispose();

    unsigned numBallsPerRound() const { return _numBallsPerRound; }
    void setNumBallsPerRound(unsigned v) { _numBallsPerRound = v; }
    unsigned numBirds() const { return _numBirds; }
    void setNumBirds(unsigned v) { _numBirds = v; }
    const std::string& name() const { return _name; }
    void setName(std::string v) { _name = std::move(v); }
    const std::vector<std::vector<std::string>>& rackData() const { return _rackData; }
    const std::string& startupScriptPath() const { return _startupScriptPath; }
    void setStartupScriptPath(std::string v) { _startupScriptPath = std::move(v); }
    const std::array<unsigned, 3>& starLevels() const { return _starLevels; }
    const std::string& bgPath() const { return _bgPath; }
    void setBgPath(std::string v) { _bgPath = std::move(v); }
    const std::string& hazardSpawnerLoot() const { return _hazardSpawnerLoot; }
    const std::string& hazardSpawnerChance() const { return _hazardSpawnerChance; }
    const std::vector<nlohmann::json>& introPowerUps() const { return _introPowerUps; }
    const std::vector<nlohmann::json>& ingamePowerUps() const { return _ingamePowerUps; }
    const std::string& hopperName() const { return _hopperName; }
    const std::shared_ptr<HopperDef>& hopperDef() const { return _hopperDef; }
    BallFactory* ballFactory() const { return _ballFactory.get(); }

private:
    unsigned _numBallsPerRound = 0;
    unsigned _numBirds = 0;
    std::string _name;
    std::vector<std::vector<std::string>> _rackData;
    std::string _startupScriptPath;
    std::array<unsigned, 3> _starLevels{};
    std::string _bgPath;
    std::string _hazardSpawnerLoot;
    std::string _hazardSpawnerChance;
    std::vector<nlohmann::json> _introPowerUps;
    std::vector<nlohmann::json> _ingamePowerUps;
    std::string _hopperName;
    std::shared_ptr<HopperDef> _hopperDef;
    std::unique_ptr<BallFactory> _ballFactory;
};

} // namespace pondaro
