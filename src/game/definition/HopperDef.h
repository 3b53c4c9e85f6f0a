#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// One hopper record: the sequence of bubbles the launcher is fed with.
class HopperDef {
public:
    static inline const std::string MODULE = "game_hopper";

    // A null record, or a looping record without entries, gives the fallback hopper: plain
    // bubbles of drawn colours, looping.
    explicit HopperDef(const nlohmann::json& record);

    // Appends the level's bubbles ({type, color} records) to the queue. Needs the level's
    // factory (GameGlobal::ballFactory) with its colours picked.
    void initializeQueue(std::vector<nlohmann::json>& queue, int requiredBallCount, bool isLauncherQueue = false) const;

    const std::string& name() const { return _name; }
    int ballCount() const { return _ballCount; }
    const std::string& hopperMode() const { return _hopperMode; }
    bool loop() const { return _loop; }
    const std::vector<nlohmann::json>& ballList() const { return _ballList; }
    bool isFallback() const { return _fallback; }

private:
    std::string _name;
    int _ballCount = 0;
    std::string _hopperMode;
    bool _loop = false;
    std::vector<nlohmann::json> _ballList;
    bool _fallback = false;
};

} // namespace pondaro
