#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"

namespace pondaro {

// The slot machine's rules: the payout table of the login reply ("slotMachineConfig"), spin
// costs, the weighted draw of a spin and the daily free spin with its reminder. Made by
// GlobalValue::init after AdManager.
class SlotMachineManager {
public:
    static inline const std::string NORMAL_SPIN_FREE = "NormalSpinFreeSpin";
    static inline const std::string NORMAL_SPIN_PAY = "NormalSpinPaySpin";
    static inline const std::string MEGA_SPIN_PAY = "MegaSpinPaySpin";
    static inline const std::string REWARD_CASH_KEY = "Cash";
    static inline const std::string REWARD_COIN_KEY = "Coin";
    static inline const std::string REWARD_ENERGY_KEY = "Energy";
    static inline const std::string REWARD_POWERUP_KEY = "PowerUp";
    static inline const std::string REWARD_EXTRA_BUBBLE = "+6 extra bubbles";
    static inline const std::string REWARD_ADD_FRIEND_BUBBLE = "+2 friend bubble";
    static inline const std::string REWARD_SPEED_SLOT = "speed shot";
    static constexpr int SLOT_SPEED_REWARD_AMOUNT = 100;
    static constexpr int ENERGY_TO_COINS = 100;
    static constexpr int MEGA_SPIN_REWARD_MULTIPLE = 3;
    static constexpr double DEFAULT_NORMAL_SPIN_COST = 10;
    static constexpr double DEFAULT_MEGA_SPIN_COST = 30;
    static inline const std::string DEFAULT_CALL_OUT_MESSAGE = "Win $25,000 pondaro cash!";
    static inline const std::string ICON_PURPLE_GRAPE = "purple grape";
    static inline const std::string ICON_CYAN_LEMON = "cyan lemon";
    static inline const std::string ICON_YELLOW_ORANGE = "yellow orange";
    static inline const std::string ICON_GREEN_MELON = "green melon";
    static inline const std::string ICON_PINK_STRAWBERRY = "pink strawberry";
    static inline const std::string ICON_BLUE_BERRY = "blue berry";
    static inline const std::string ICON_6_EXTRA_BUBBLE = "+6 extra bubble";
    static inline const std::string ICON_2_FRIENDS_BUBBLE = "+2 friends bubbles";
    static inline const std::string ICON_SPEED_SLOT = "speed slot";
    static inline const std::string ICON_5_PONDARO_CASH = "5 pondaro cash";
    static inline const std::string ICON_10_PONDARO_CASH = "10 pondaro cash";
    static inline const std::string ICON_20_PONDARO_CASH = "20 pondaro cash";
    static inline const std::string ICON_50_PONDARO_CASH = "50 pondaro cash";
    static inline const std::string ICON_3_SMALL_CHEST = "small chest";
    static inline const std::string ICON_3_MEDIUM_CHEST = "medium chest";
    static inline const std::string ICON_LARGE_CHEST = "large chest";
    static inline const std::string ICON_MONKEY_FACE = "monkey face";

    // Hooks deactivation (free-spin reminder) and activation ("updateproperty").
    SlotMachineManager();
    virtual ~SlotMachineManager();
    SlotMachineManager(const SlotMachineManager&) = delete;
    SlotMachineManager& operator=(const SlotMachineManager&) = delete;

    // The "payout" rows in table order; an empty array without a table.
    nlohmann::json getList() const;
    // The first row whose "Id" is id; null when none.
    nlohmann::json returnObjByIndex(int id) const;
    double getNormalSpinCost() const;
    double getMegaSpinCost() const;
    std::string getCalloutMessage() const;
    // The row a spin of that kind wins (drawn from the "meta" stream), or null. A probability that
    // is missing, negative or not finite counts as 0, with a warning naming the row.
    nlohmann::json spin(const std::string& kind) const;
    // The same draw for a given r in [0, 1).
    nlohmann::json spinWith(const std::string& kind, double r) const;
    // A recorded spin later than the clock (set back) is stored as now and gives no free spin.
    bool freeSpinAvailable();
    void onDeactivate();
    void dispose();

private:
    const nlohmann::json* table() const;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
