#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/LivenessToken.h"
#include "ui/base/DialogUI.h"

namespace pondaro {

// The dialog that closes every level, won or lost: title, score, stars, best or target score,
// a win's rewards, the ask-friends (or connect) button and, when it leaves, the way on: next
// intro, replay, rank-and-brag, region map or level navigation.
class OutroMenu : public DialogUI {
public:
    static constexpr const char* MENU_ID = "outroMenu/Outro_page";
    // The friends' leaderboard of a level asks for every entry.
    static constexpr uint32_t ALL_RECORDS = 2147483647u;

    // 1: the won view, anything else the lost view. The opener sets it before opening.
    static inline int VIEW_TYPE = 1;

    // Where the friends' board of a level comes from (level number, count, answer); the
    // leaderboard service by default.
    using TopListSource = std::function<void(const std::string& levelNumber, uint32_t amount,
                                             std::function<void(const nlohmann::ordered_json& answer)> callback)>;
    static inline TopListSource topListSource;

    static void resetForTests();

    using DialogUI::DialogUI;
    void init() override;
    // The stars earned (0 to 3) or nothing.
    void setData(const std::any& data) override;
    void dispose() override;

    int shownScore() const { return score_; }
    bool bragDecision() const { return brag_; }
    // The leaderboard answer: who of the friends the shown score beat.
    void checkBrag(const nlohmann::ordered_json& answer);

protected:
    void onTouchEnded(platform::Event& event) override;
    void dialogUIOnBackKeyHander() override;
    void removePanel() override;

private:
    void applyAskButtonRule();
    void showStars(int count);
    void askFriends();
    void setText(const std::string& name, const std::string& text);
    void showFrame(const std::string& name, int frame);
    void setShown(const std::string& name, bool shown);
    static std::string loc(const std::string& id);
    static void open(const std::string& menuId, const std::string& sceneName = "");

    int score_ = 0;
    int bestScore_ = 0;
    int oneStarScore_ = 0;
    int regionIndex_ = 0;
    int levelIndex_ = 0;
    bool won_ = false;
    bool brag_ = false;
    // Only the answer to this opening's request counts, and only until the dialog leaves.
    bool awaitingBoard_ = false;
    uint64_t boardRequest_ = 0;
    platform::ListenerToken bubbleSentToken_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
