#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/base/Component.h"
#include "ui/components/LeaderBoardInfoItem.h"

namespace pondaro {

// The intro's strip of five entries: the friends' best scores on the level and the player's
// own, in rank order, completed by filler players; it drifts from side to side by itself and
// follows the player's drag.
class LeaderBoardInfoGroup : public Component {
public:
    static constexpr int LEADERBOARD_INFO_ITEMS_NUM = 5;
    static constexpr int NAME_LENGTH = 7;
    static constexpr double AUTO_MOVE_SPEED = 0.8;
    static constexpr double FIRST_BOUND = -30;
    static constexpr double LAST_BOUND = 105;
    static inline const std::string NPC_IMAGE_PATH_PREFIX = "assets/NPC_Image/image_0";
    static const std::array<std::string, LEADERBOARD_INFO_ITEMS_NUM> FILLER_NAMES;

    explicit LeaderBoardInfoGroup(std::shared_ptr<pellix::VffClip> clip);

    void init() override;
    // Refills the five entries from the records of the top list (each {"qid", "value"}),
    // already reduced to friends and the player; null for none.
    void updateInfo(const nlohmann::json* records);
    // A drag step (x of the offset) and its end.
    void swipping(double dx);
    void endSwipe();
    // One step of the drift (the frame event calls it while the strip is on the stage).
    void drift();
    void dispose() override;

    double driftStep() const { return step_; }
    bool swiping() const { return swiping_; }
    LeaderBoardInfoItem* item(int k) const {
        return k >= 1 && k <= LEADERBOARD_INFO_ITEMS_NUM ? items_[k - 1].get() : nullptr;
    }
    const std::vector<LeaderBoardInfoItem::Entry>& entries() const { return entries_; }

private:
    void moveBy(double dx, bool dragging);
    LeaderBoardInfoItem::Entry ownEntry() const;
    LeaderBoardInfoItem::Entry fillerEntry(int slot);
    bool friendEntry(const nlohmann::json& record, LeaderBoardInfoItem::Entry& out);

    std::array<std::shared_ptr<LeaderBoardInfoItem>, LEADERBOARD_INFO_ITEMS_NUM> items_;
    std::vector<LeaderBoardInfoItem::Entry> entries_;
    double step_ = AUTO_MOVE_SPEED;
    bool swiping_ = false;
    bool ownPending_ = false;
    double fillerBound_ = 0;
};

} // namespace pondaro
