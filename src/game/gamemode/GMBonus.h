#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gamemode/BonusRoundMode.h"

namespace pondaro {

// The bonus round: the shots left fly as fruit.
class GMBonus : public BonusRoundMode {
public:
    GMBonus();

    void begin() override;
    void onBallEndDrop(platform::Event& event) override;

protected:
    void startRound() override;
    std::vector<nlohmann::json> _launcherQueueTable;
};

} // namespace pondaro
