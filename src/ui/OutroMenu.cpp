/*
 * Shows the result of a level and picks the menu that follows it. setData copies VIEW_TYPE into
 * won_, fills one of the two views and, on a win in social mode, may ask for the friends' board,
 * whose answer reaches checkBrag later. The buttons only set state, such as replayGame in
 * MenuSession, and hide the panel; removePanel then reads replayGame, won_ and brag_ in that order
 * to choose the way on. Callbacks that can come late hold a watch on alive_, which dispose ends.
 */
#include "ui/OutroMenu.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/GlobalEngine.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "game/definition/LevelDef.h"
#include "game/managers/GameScoreManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/Navigator.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/login/SNStateManager.h"
#include "objects/LevelObject.h"
#include "objects/RegionObject.h"
#include "pellix/display/VffClip.h"
#include "platform/ResetList.h"
#include "ui/CommonScreen.h"
#include "ui/LeaderBoardBragMenu.h"
#include "ui/LevelScreen.h"

#include "manager/LeaderboardManager.h"

namespace pondaro {

namespace {
const std::vector<std::string> kParts = {"button_next",
                                         "button_replay",
                                         "button_bff_ani",
                                         "ask_lock",
                                         "star_big1",
                                         "star_big2",
                                         "star_big3",
                                         "monkey",
                                         "newHighScore",
                                         "power",
                                         "coin",
                                         "outroTitle_txt",
                                         "outro_comapleted_txt",
                                         "score_title",
                                         "score_number",
                                         "highScore_txt",
                                         "highScore_number",
                                         "reward_txt",
                                         "bonuse_energy",
                                         "bonuse_coin",
                                         "starless_txt",
                                         "SN_bonus",
                                         "coin_balls",
                                         "bonuse_coinBalls",
                                         "reward_energy_txt",
                                         "reward_stars_txt",
                                         "reward_balls_txt",
                                         "lose_reason_txt"};
// The won view's rewards, hidden on a loss.
const char* const kRewardParts[] = {
    "reward_txt",       "bonuse_energy",     "bonuse_coin",      "power",           "coin", "coin_balls",
    "bonuse_coinBalls", "reward_energy_txt", "reward_stars_txt", "reward_balls_txt"};

// A missing part and a part that is not a clip both end as null, because the cast of a null
// pointer is null too. Callers therefore test the result and skip the step.
std::shared_ptr<pellix::VffClip> childClip(const std::shared_ptr<platform::DisplayObject>& part,
                                           const std::string& name) {
    auto clip = std::dynamic_pointer_cast<pellix::VffClip>(part);
    return clip ? clip->getPropertyAs<pellix::VffClip>(name) : nullptr;
}

bool socialMode() { return GlobalValue::snManager && GlobalValue::snManager->curMode == SNManager::MODE_SN; }

// Without a config manager the fallback itself is the answer, with any fraction cut off.
int gameSetting(const std::string& key, double fallback) {
    return GlobalValue::configManager ? GlobalValue::configManager->getInt("gameSetting", key, fallback)
                                      : static_cast<int>(fallback);
}

std::string levelNumber(const std::string& name) { return MenuSession::transformLevelName(name); }

// A leaderboard value as a whole number; text or number, anything else 0.
long long recordValue(const nlohmann::ordered_json& v) {
    // Integers are taken before the general number case, which goes through double and would lose
    // digits above 2^53.
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number()) return static_cast<long long>(std::trunc(v.get<double>()));
    if (v.is_string()) {
        try {
            // stoll reads leading digits, so "120x" counts as 120. Text without a leading number,
            // or one too large for long long, throws and counts as 0.
            return std::stoll(v.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

// Brings text and integer ids to one form, so that 42 and "42" both match the friend key "42". A
// missing id or one of another type gives an empty string.
std::string recordQid(const nlohmann::ordered_json& r) {
    if (!r.contains("qid")) return {};
    const auto& q = r["qid"];
    if (q.is_string()) return q.get<std::string>();
    if (q.is_number_integer()) return std::to_string(q.get<long long>());
    return {};
}
} // namespace

void OutroMenu::resetForTests() {
    VIEW_TYPE = 1;
    // With no source set, setData falls back to LeaderboardManager.
    topListSource = nullptr;
}

namespace {
// The initialiser runs for its side effect, the entry in the reset list; nothing reads the
// constant, hence maybe_unused.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "OutroMenu", [] { OutroMenu::resetForTests(); });
} // namespace

std::string OutroMenu::loc(const std::string& id) { return GlobalValue::locString(id); }

void OutroMenu::setText(const std::string& name, const std::string& text) { setPartText(component(name).get(), text); }
void OutroMenu::showFrame(const std::string& name, int frame) { showPartFrame(component(name).get(), frame); }
void OutroMenu::setShown(const std::string& name, bool shown) {
    if (auto part = component(name)) part->setVisible(shown);
}

void OutroMenu::init() {
    _comps = kParts;
    DialogUI::init();
    for (int i = 1; i <= 3; ++i)
        if (auto star = childClip(component("star_big" + std::to_string(i)), "star")) star->gotoAndStop(1);
    if (auto bff = childClip(component("button_bff_ani"), "button_bff")) {
        bff->gotoAndStop(2);
        setPartText(bff->getProperty("button_txt").get(), loc("$button_bff_name"));
    }
    if (auto next = childClip(component("button_next"), "button_next_ani")) next->gotoAndStop(1);
    // The result is where friends' gifts come in between levels.
    if (DeltaBlobHandler::exists()) GlobalEngine::setDisableNetwork(false);
}

void OutroMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    auto* scene = LevelScreen::current();
    auto* world = GameGlobal::world;
    auto level = MenuSession::get().selectLevelObj;
    const std::string levelName = level ? level->name : std::string();
    // Index 0 stands for no selection: both indices count from 1, and the best score lookup below
    // runs only when both are above 0.
    regionIndex_ = MenuSession::get().selectRegionObj ? MenuSession::get().selectRegionObj->regionIndex : 0;
    levelIndex_ = level ? level->levelIndex : 0;

    setText("outroTitle_txt", loc("$intro_outro_title") + " " + levelNumber(levelName));
    score_ = scene ? scene->getPoints() : 0;
    setText("score_number", GlobalValue::transformNumber(score_));
    applyAskButtonRule();

    // Kept as a copy so that a later change of the static VIEW_TYPE does not alter what this
    // dialog's buttons and removePanel do.
    won_ = VIEW_TYPE == 1;
    const bool social = socialMode();
    auto next = childClip(component("button_next"), "button_next_ani");
    if (won_) {
        if (next) next->gotoAndStop(1);
        showFrame("monkey", 1);
        setText("outro_comapleted_txt", loc("$outro_completed"));
        setText("highScore_txt", loc("$outro_highScore"));
        setShown("starless_txt", false);
        setShown("SN_bonus", false);
        for (const char* part : kRewardParts) setShown(part, true);
        setShown("lose_reason_txt", false);
        brag_ = false;
        LeaderBoardBragMenu::levelName = levelName;
        awaitingBoard_ = false;
        // An equal score sends no request: with introMenuScore at 5000, a score of 5000 leaves
        // brag_ false and 5001 asks for the board.
        if (social && score_ > MenuSession::get().introMenuScore) {
            TopListSource source = topListSource;
            if (!source)
                source = [](const std::string& n, uint32_t amount,
                            std::function<void(const nlohmann::ordered_json&)> cb) {
                    LeaderboardManager::getTopList(n, amount, std::move(cb));
                };
            if (source) {
                // Set before the source is called, because a source may answer from within the
                // call, and the callback drops an answer that finds awaitingBoard_ false.
                awaitingBoard_ = true;
                // Each request gets its own number. If the dialog is filled again and sends
                // request 2, a late answer to request 1 no longer matches boardRequest_ and is
                // dropped.
                const uint64_t request = ++boardRequest_;
                auto watch = alive_.watch();
                source(levelNumber(levelName), ALL_RECORDS,
                       [this, watch, request](const nlohmann::ordered_json& answer) {
                           // Dropped once the dialog is gone, has left, or was filled again.
                           if (!watch || !awaitingBoard_ || request != boardRequest_) return;
                           checkBrag(answer);
                       });
            }
        }
    } else {
        if (next) next->gotoAndStop(2);
        showFrame("monkey", 2);
        setText("outro_comapleted_txt", loc("$outro_loseSorry"));
        setText("highScore_txt", loc("$outro_targetScore"));
        for (const char* part : kRewardParts) setShown(part, false);
        // Why the level was lost, under the score and the target it missed.
        const int reason = scene ? scene->lostReason() : 0;
        // Reason 0, also used when there is no level scene, hides the line; reason 3 would show
        // the text "$lose_describe3".
        setShown("lose_reason_txt", reason > 0);
        if (reason > 0) setText("lose_reason_txt", loc("$lose_describe" + std::to_string(reason)));
        // The two parts exclude each other: in social mode starless_txt shows, otherwise SN_bonus
        // with the reward for a first login.
        setShown("starless_txt", social);
        setShown("SN_bonus", !social);
        if (!social) {
            auto bonus = std::dynamic_pointer_cast<pellix::VffClip>(component("SN_bonus"));
            if (bonus) {
                setPartText(bonus->getProperty("fb_bonus_txt").get(), loc("$txt_SN_bonus"));
                const int cash = gameSetting("firstLoginSNRewardCash", 12);
                const int coins = gameSetting("firstLoginSNRewardCoin", 2000);
                setPartText(bonus->getProperty("txt_fb_bonus_cashCoins").get(),
                            std::to_string(cash) + " " + loc("$txt_pondaro_cash") + "\n" +
                                GlobalValue::transformNumber(coins) + " " + loc("$txt_pondaro_coins"));
            }
        }
    }
    setText("reward_txt", loc("$outro_reward"));
    setText("score_title", loc("$outro_score_title"));

    int stars = 0;
    // any_cast matches the exact type, so unsigned and int need a test each. Data of a third type
    // leaves stars at 0, even on a win; the score is rated only when no data was passed.
    if (data.has_value()) {
        if (auto* u = std::any_cast<unsigned>(&data))
            stars = static_cast<int>(*u);
        else if (auto* i = std::any_cast<int>(&data))
            stars = *i;
    } else if (won_ && world && world->scoreManager()) {
        // The score is raised to at least 0 before the cast, since -1 as unsigned would become a
        // huge number and earn the top rating.
        stars = static_cast<int>(world->scoreManager()->getStarLevel(static_cast<unsigned>(std::max(0, score_))));
    }
    // There are three star parts, so a passed 5 shows three stars and a negative number none.
    showStars(std::clamp(stars, 0, 3));

    auto& profile = GlobalValue::playerProManager;
    const int energy = GlobalValue::energyManager ? GlobalValue::energyManager->energyRefillAmount() : 0;
    setText("bonuse_energy", "+" + std::to_string(energy));
    setText("bonuse_coin", "+" + std::to_string(profile ? profile->starBonusCoinsNumber() : 0));
    // The coin bubbles caught pay into the wallet too: shown beside the star bonus, the rewards add up.
    const int coinBalls = world && world->scoreManager() ? world->scoreManager()->coinsFromBalls() : 0;
    setText("bonuse_coinBalls", "+" + GlobalValue::transformNumber(coinBalls));
    setText("reward_energy_txt", loc("$outro_reward_energy"));
    setText("reward_stars_txt", loc("$outro_reward_stars"));
    setText("reward_balls_txt", loc("$outro_reward_coinBalls"));

    bestScore_ = 0;
    // The indices start at 1 and the vectors at 0: region 2, level 5 reads
    // regions[1]->levelVect[4]. An index past the end or an empty entry leaves the best score at
    // 0.
    if (profile && regionIndex_ > 0 && levelIndex_ > 0) {
        const auto& regions = profile->myRegionData();
        if (static_cast<size_t>(regionIndex_) <= regions.size() && regions[regionIndex_ - 1]) {
            const auto& levels = regions[regionIndex_ - 1]->levelVect;
            if (static_cast<size_t>(levelIndex_) <= levels.size() && levels[levelIndex_ - 1])
                bestScore_ = static_cast<int>(levels[levelIndex_ - 1]->score);
        }
    }
    // The running world's level definition comes first; the current CommonScreen is asked only
    // when there is none. With neither, the target shown on a loss is 0.
    oneStarScore_ = 0;
    if (world && world->levelDef())
        oneStarScore_ = static_cast<int>(world->levelDef()->starLevels()[0]);
    else if (auto* common = CommonScreen::current())
        oneStarScore_ = common->getCurrentLevelOneStarScore();
    setShown("newHighScore", false);
    if (profile && profile->newHighScore()) setShown("newHighScore", true);
    if (won_) {
        setText("highScore_number", GlobalValue::transformNumber(bestScore_));
    } else {
        // On a loss the mark goes away again even if newHighScore() holds, and the number beside
        // it is the one-star target instead of the best score.
        setShown("newHighScore", false);
        setText("highScore_number", GlobalValue::transformNumber(oneStarScore_));
    }
}

// Frame 1 is an earned star and frame 2 a missed one, filled from the left: a count of 2 puts
// stars 1 and 2 on frame 1 and star 3 on frame 2.
void OutroMenu::showStars(int count) {
    for (int i = 1; i <= 3; ++i)
        if (auto star = childClip(component("star_big" + std::to_string(i)), "star"))
            star->gotoAndStop(i <= count ? 1 : 2);
}

// Runs when the dialog is filled and again after a successful connect, as the button's meaning
// depends on the mode: asking friends in social mode, connecting otherwise.
void OutroMenu::applyAskButtonRule() {
    auto button = component("button_bff_ani");
    auto bff = childClip(button, "button_bff");
    auto lock = component("ask_lock");
    if (socialMode()) {
        if (bff) {
            bff->gotoAndStop(2);
            setPartText(bff->getProperty("button_txt").get(), loc("$button_bff_name"));
        }
        const int maxLevel = GlobalValue::playerProManager ? GlobalValue::playerProManager->maxUnlockedLevelName() : 0;
        // With BFFUnlockLevel at 7, a player whose highest level is 6 finds the button locked and
        // one at 7 finds it open, until a request has been sent from this dialog.
        const bool locked = maxLevel < gameSetting("BFFUnlockLevel", 7) || GlobalValue::askBubbleFromFriendsUsed;
        if (button) button->setTouchable(!locked);
        if (lock) lock->setVisible(locked);
    } else {
        if (bff) bff->gotoAndStop(1);
        // Set explicitly, because an earlier run in social mode may have left the button locked.
        if (button) button->setTouchable(true);
        if (lock) lock->setVisible(false);
    }
}

void OutroMenu::checkBrag(const nlohmann::ordered_json& answer) {
    // The brag state is cleared before the answer is looked at, so a malformed answer or one with
    // nobody beaten leaves no friends or rank from an earlier level.
    brag_ = false;
    LeaderBoardBragMenu::currentLevelRank = 0;
    LeaderBoardBragMenu::friendsBeaten.clear();
    if (!answer.is_object() || !answer.contains("records") || !answer["records"].is_array()) return;
    std::set<std::string> friends;
    if (auto& profile = GlobalValue::playerProManager) {
        // Only the keys count here, each being a friend's id; without a profile the set stays
        // empty and no record passes the filter.
        const auto& inGame = profile->inGameFriends();
        for (auto it = inGame.begin(); it != inGame.end(); ++it) friends.insert(it.key());
    }
    std::vector<nlohmann::ordered_json> taken;
    // Other players are filtered out first, so that the rank below is a place among the friends
    // and not on the whole board.
    for (const auto& r : answer["records"])
        if (r.is_object() && friends.count(recordQid(r))) taken.push_back(r);
    int rank = 0;
    std::vector<nlohmann::ordered_json> beaten;
    for (size_t i = 0; i < taken.size() && beaten.size() < LeaderBoardBragMenu::FRIEND_ITEM_MAX_NUM; ++i) {
        const auto& r = taken[i];
        const std::string qid = recordQid(r);
        // A record without a value counts as 0, so a score above 0 beats it. The player's own
        // entry is skipped but still takes up a place in taken.
        if (score_ > recordValue(r.contains("value") ? r["value"] : nlohmann::ordered_json()) &&
            qid != GlobalEngine::qid) {
            // The rank is the place of the first friend beaten, in the order the answer gives;
            // nothing is sorted here. With a score of 500 against 900, 400 and 300, the rank is 2
            // and the last two are listed.
            if (rank == 0) rank = static_cast<int>(i) + 1;
            beaten.push_back({{"qid", qid}, {"value", r.contains("value") ? r["value"] : nlohmann::ordered_json()}});
        }
    }
    if (beaten.empty()) return;
    brag_ = true;
    LeaderBoardBragMenu::currentLevelRank = rank;
    LeaderBoardBragMenu::friendsBeaten = std::move(beaten);
}

void OutroMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    // Compares by address, and a part that is absent never matches.
    auto is = [this, target](const char* name) {
        auto part = component(name);
        return part && static_cast<platform::EventDispatcher*>(part.get()) == target;
    };
    if (is("button_next")) {
        // The level screen moves on before the panel hides, since removePanel may open the intro
        // next. After a loss nothing moves, and the same button leads to level navigation.
        if (won_ && LevelScreen::current()) LevelScreen::current()->setNextLevel();
        hidePanel();
    } else if (is("button_replay")) {
        MenuSession::get().replayGame = true;
        hidePanel();
    } else if (is("button_bff_ani")) {
        askFriends();
    }
}

void OutroMenu::askFriends() {
    auto& sn = GlobalValue::snManager;
    if (!sn) return;
    if (socialMode()) {
        // The token guards against a second listener: touching the button again before the sent
        // event arrives sends another request but adds no listener.
        if (!bubbleSentToken_) {
            auto watch = alive_.watch();
            bubbleSentToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(sn),
                                                     SNManager::SN_BUBBLE_SENT, [this, watch](platform::Event&) {
                                                         if (!watch) return;
                                                         // The listener serves one event. Emptying the token
                                                         // lets a later request register again.
                                                         _em->removeEventListener(bubbleSentToken_);
                                                         bubbleSentToken_ = {};
                                                         if (auto lock = component("ask_lock")) lock->setVisible(true);
                                                         // Besides the button locked here, the flag keeps it
                                                         // locked if applyAskButtonRule runs again;
                                                         // removePanel clears it for the next result.
                                                         GlobalValue::askBubbleFromFriendsUsed = true;
                                                         if (auto b = component("button_bff_ani"))
                                                             b->setTouchable(false);
                                                     });
        }
        sn->sendBubbleRequest("Bubble");
        return;
    }
    SNStateManager::instance().setCurrentOperation(SNStateManager::SN_OPERATION_OUTRO_MENU_SOCIAL_BUTTON_TOUCHED);
    auto watch = alive_.watch();
    sn->connectToSN(
        SNManager::MODE_SN,
        [this, watch] {
            // The mode may have changed by now, so the rule is applied afresh to turn the connect
            // button into the ask button.
            if (watch) applyAskButtonRule();
        },
        nullptr, true);
}

// The back key does the same as the replay button.
void OutroMenu::dialogUIOnBackKeyHander() {
    MenuSession::get().replayGame = true;
    hidePanel();
}

void OutroMenu::open(const std::string& menuId, const std::string& sceneName) {
    if (auto* main = Navigator::current())
        main->changeMenu(menuId, sceneName);
    else if (LevelScreen::current() && sceneName.empty())
        LevelScreen::current()->changeMenu(menuId);
}

void OutroMenu::removePanel() {
    DialogUI::removePanel();
    // From here on a board answer is dropped, so it cannot fill the brag menu's shared data after
    // the way on has been chosen.
    awaitingBoard_ = false;
    GlobalValue::askBubbleFromFriendsUsed = false;
    if (LevelScreen::current()) LevelScreen::current()->setOutroShow(false);
    auto& profile = GlobalValue::playerProManager;
    if (profile) profile->setBFFFull(false);
    // Replay outranks the result: after a win with friends beaten, it still goes to the intro and
    // skips the brag menu.
    if (MenuSession::get().replayGame) {
        open("introMenu/Intro");
    } else if (won_) {
        // Bragging comes before the region map, so a win that also unlocks a region shows the
        // beaten friends first.
        if (brag_)
            open(LeaderBoardBragMenu::MENU_ID);
        else if (MenuSession::get().unlockNewRegion || (profile && profile->outOfContent()))
            open("regionNavigation/regionMenu", Navigator::GAME_MENU_SCENE);
        else
            open("introMenu/Intro");
    } else {
        open("levelNavigation/LevelNavigation", Navigator::GAME_MENU_SCENE);
    }
}

void OutroMenu::dispose() {
    // Ended before the base class takes the dialog apart, so that a callback arriving during or
    // after that sees a dead watch and returns without touching any part.
    alive_.end();
    DialogUI::dispose();
}

} // namespace pondaro
