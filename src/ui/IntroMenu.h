#pragma once
#include <any>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/LivenessToken.h"
#include "ui/base/DialogUI.h"

namespace pellix {
class TextField;
}

namespace pondaro {

class IntroItem;
class LeaderBoardInfoGroup;
class LeaderboadSwipeArea;

// The dialog before every level: its number, the stars and best score reached, four power-up
// slots to buy, the friends' strip and a button asking friends for bubbles. Play spends the
// energy of one game and starts the level; Close goes back to the level map; Help opens the
// power-ups help.
class IntroMenu : public DialogUI {
public:
    // The intro is on show: a further opening only brings it to the front.
    static inline bool isPopup = false;
    // The last Play found too little energy (the energy dialog and the store read it).
    static inline bool outOfEnergy = false;
    // A slot purchase found too little currency and opened the store.
    static inline bool outOfCashCoins = false;

    static constexpr int CONTINUOUS_PLAY_LIMIT = 2;
    static constexpr int ITEM_NUM = 4;
    static constexpr int STAR_NUM = 3;
    static inline const std::string EXTRA_BUBBLES = "extra_bubbles";
    static inline const std::string ADD_FRIENDS = "add_friends";
    static inline const std::string EXTENDED_GUIDE = "extended_guide";
    static inline const std::string SCROLL_PEAK = "scroll_peak";
    static const std::vector<std::string> POWERUP_CAN_BUY;

    enum class RemoveType { REMOVE_TYPE_CLOSE, REMOVE_TYPE_HELP, REMOVE_TYPE_ENTER_GAME };

    // Where the strip's friends' scores come from: (level number, amount, answer); none asks the
    // friends leaderboard.
    using TopListSource = std::function<void(const std::string& level, unsigned amount,
                                             std::function<void(const nlohmann::json&)> answer)>;
    static inline TopListSource topListSource;

    IntroMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName = "");
    ~IntroMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void dispose() override;

    // The slots' side (the slots call them).
    void needCashCoins(int type);
    std::string getPowerupName(int frame) const;
    void buyPowerupItem(int slot, int frame, int cash, int coins);

    const std::shared_ptr<LeaderBoardInfoGroup>& leaderboardGroup() const { return leaderboardGroup_; }
    const std::shared_ptr<LeaderboadSwipeArea>& swipeArea() const { return swipeArea_; }
    IntroItem* item(int slot) const;
    RemoveType removeType() const { return removeType_; }
    const std::string& levelNumber() const { return levelNumber_; }
    const std::shared_ptr<pellix::TextField>& flyText() const { return flyText_; }
    // The answer of the top list (public for the leaderboard's callback and tests).
    void onTopList(const nlohmann::json& answer);

    static void resetForTests();

protected:
    void toLeft() override;
    void showTweenComplete() override;
    void removePanel() override;
    void dialogUIOnBackKeyHander() override;
    void onTouchEnded(platform::Event& event) override;

private:
    void refresh();
    void refreshSlots();
    void applySlotState(int slot);
    void refreshStrip();
    void refreshAskButton();
    void play();
    void showFlyText();
    void removeFlyText();
    void askFriends();
    bool tutorialHookApplies() const;
    double shownWidth() const;
    int stock(int slot) const;

    RemoveType removeType_ = RemoveType::REMOVE_TYPE_CLOSE;
    std::string levelNumber_;
    int starNum_ = 0;
    double score_ = 0;
    std::shared_ptr<LeaderBoardInfoGroup> leaderboardGroup_;
    std::shared_ptr<LeaderboadSwipeArea> swipeArea_;
    std::array<std::shared_ptr<IntroItem>, ITEM_NUM> items_;
    std::map<std::string, int> frameTable_;
    std::shared_ptr<pellix::TextField> flyText_;
    int hideDelay_ = -1;
    platform::LivenessToken alive_;
};

} // namespace pondaro
