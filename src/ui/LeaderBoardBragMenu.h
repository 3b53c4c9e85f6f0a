#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/base/DialogUI.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

class Component;
class LeaderboardBragFriendItem;

// After a won level that beat friends on the level's board: the new rank, a cup for the first
// three places, the player's photo and up to five beaten friends, with an offer to tell them.
class LeaderBoardBragMenu : public DialogUI {
public:
    static constexpr const char* MENU_ID = "leaderBoardBrag/leaderboard02";
    static constexpr size_t FRIEND_ITEM_MAX_NUM = 5;
    static constexpr double FRIEND_ITEM_GAP = 83;
    static constexpr int BRONZE_FRAME = 3;
    static inline const std::string BRAG_TEXT_BEFORE = " just crushed your score on ";
    static inline const std::string BRAG_TEXT_AFTER = "  in Pondaro! Are you going to take that?";

    // Written by the result dialog before it opens this one.
    static inline std::string levelName;
    static inline int currentLevelRank = 0;
    static inline std::vector<nlohmann::ordered_json> friendsBeaten;
    static void resetForTests();

    // "Last", "1st", "2nd", "3rd", "4th", "11th", "21st", "22nd", "111th".
    static std::string ordinal(int rank);

    using DialogUI::DialogUI;
    void init() override;
    void setData(const std::any& data) override;

    const std::shared_ptr<Component>& group() const { return group_; }
    const std::array<std::shared_ptr<LeaderboardBragFriendItem>, FRIEND_ITEM_MAX_NUM>& items() const { return items_; }
    const std::shared_ptr<pellix::ImageLoader>& photoLoader() const { return photo_; }

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    void tellFriends();
    void onPhoto();

    std::shared_ptr<pellix::ImageLoader> photo_;
    std::shared_ptr<Component> group_;
    double groupX_ = 0;
    std::array<std::shared_ptr<LeaderboardBragFriendItem>, FRIEND_ITEM_MAX_NUM> items_;
};

} // namespace pondaro
