#pragma once
#include "game/gamemode/BonusRoundMode.h"

namespace pondaro {

// The three-star coin bonus.
class GMCoinBonus : public BonusRoundMode {
public:
    GMCoinBonus();

    void begin() override;
    void onBallEndDrop(platform::Event& event) override;

protected:
    void startRound() override;
};

} // namespace pondaro
