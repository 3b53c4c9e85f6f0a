/*
 * Runs the dialog shown before a level: title, stars and best score, four power-up slots, the
 * friends' leaderboard and the buttons. init builds the parts once; setData loads the level's
 * record and calls refresh, which works out slots, strip and ask button again from the managers. A
 * button records its choice in removeType_ and hides the panel, and removePanel later turns that
 * choice into the next menu or scene. Answers and delays that may come late check alive_ before
 * they touch the dialog.
 */
#include "ui/IntroMenu.h"
#include "manager/MenuSession.h"
#include "ui/HelpMenu.h"

#include <nlohmann/json.hpp>

#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/LeaderboardManager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/login/SNStateManager.h"
#include "objects/LevelObject.h"
#include "objects/RegionObject.h"
#include "pellix/Pellix.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/scene/MainScene.h"
#include "platform/ResetList.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/CashCoinMenu.h"
#include "ui/FTUE_PowerupsUnlock.h"
#include "ui/LevelScreen.h"
#include "ui/MenuScreen.h"
#include "ui/components/ClipPath.h"
#include "ui/components/IntroItem.h"
#include "ui/components/LeaderBoardInfoGroup.h"
#include "ui/components/LeaderboadSwipeArea.h"

namespace pondaro {

// The order is the slot order: entry k - 1 belongs to slot k. stock() counts on the same order, so
// a change here must be made there too.
const std::vector<std::string> IntroMenu::POWERUP_CAN_BUY = {EXTRA_BUBBLES, ADD_FRIENDS, EXTENDED_GUIDE, SCROLL_PEAK};

namespace {
// The text flies longer than the wait before hiding, 0.7 against 0.45, so the panel starts to
// leave while the text is still moving. removePanel therefore clears it.
constexpr double FLY_DURATION = 0.7;
constexpr double HIDE_AFTER_PLAY = 0.45;

Navigator* mainOrNull() { return Navigator::current(); }

void open(const std::string& id, const std::string& scene = "") {
    if (Navigator* main = mainOrNull()) main->changeMenu(id, scene);
}

int gameSetting(const char* key, int fallback) {
    auto& config = GlobalValue::configManager;
    return config ? config->getInt(ConfigManager::GAME_SETTING_FILE, key, fallback) : fallback;
}

// Without a profile the result is 0, which keeps everything bound to a positive unlock level
// locked.
int maxUnlocked() {
    auto& profile = GlobalValue::playerProManager;
    return profile ? profile->maxUnlockedLevelName() : 0;
}

bool connected() { return GlobalValue::snManager && GlobalValue::snManager->curMode == "1"; }

bool inLevelScene() {
    Navigator* main = mainOrNull();
    return main && main->currentSceneName() == Navigator::GAME_SCENE;
}

// The price table as served; a missing or damaged one locks every slot (the game has no default).
nlohmann::json priceTable() {
    // Never throws a JSON error to init: a missing value, a value that is not an object and a
    // parse error each log their own warning and end in a null table.
    const auto log = qdk::Logger::getLogger<IntroMenu>();
    try {
        nlohmann::json table = RuntimeManager::instance().getJsonValue("MOBILE_POWERUP_PRICES");
        if (table.is_object()) return table;
        log->warn(table.is_null() ? "MOBILE_POWERUP_PRICES is missing: the power-up slots stay locked"
                                  : "MOBILE_POWERUP_PRICES is not an object: the power-up slots stay locked");
    } catch (const nlohmann::json::exception& e) {
        log->warn(std::string("MOBILE_POWERUP_PRICES is not JSON (") + e.what() + "): the power-up slots stay locked");
    }
    return nullptr;
}
} // namespace

IntroMenu::IntroMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : DialogUI(std::move(pack), std::move(uiName)) {}

IntroMenu::~IntroMenu() = default;

void IntroMenu::init() {
    _comps = {"button_close",       "button_help",    "button_play_ani",   "button_bff_ani02",
              "ask_lock",           "txt_SN_callout", "highScoreName_txt", "highScore_txt",
              "choose_powerup_txt", "introTitle_txt", "leaderBoard"};
    DialogUI::init();
    frameTable_ = {{EXTRA_BUBBLES, 1}, {ADD_FRIENDS, 2}, {EXTENDED_GUIDE, 3}, {SCROLL_PEAK, 4}};
    // The host is shared by all leaderboard items, so it is read only while still empty.
    if (LeaderBoardInfoItem::snPictureHost.empty() && GlobalValue::configManager)
        LeaderBoardInfoItem::snPictureHost =
            GlobalValue::configManager->getString(ConfigManager::GAME_SETTING_FILE, "snPictureHost", "");

    // The slots, priced once per dialog.
    const nlohmann::json prices = priceTable();
    // Slots count from 1 and the arrays from 0. A slot whose clip is missing stays null in items_,
    // which is why users of item() must check the result.
    for (int k = 1; k <= ITEM_NUM; ++k) {
        auto clip = _bg ? _bg->getPropertyAs<pellix::VffClip>("powerup_item" + std::to_string(k)) : nullptr;
        if (!clip) continue;
        auto it = frameTable_.find(POWERUP_CAN_BUY[static_cast<size_t>(k - 1)]);
        auto item = create<IntroItem>(clip, k, it == frameTable_.end() ? 1 : it->second, this);
        // The slot becomes a child of the dialog and not of _bg, so it has to take over the
        // background's offset to stay in place.
        item->setX(_bg->x());
        item->setY(_bg->y());
        item->readPrice(prices);
        items_[static_cast<size_t>(k - 1)] = item;
    }

    for (int s = 1; s <= STAR_NUM; ++s) ClipPath::showFrame(_bg.get(), "star_big" + std::to_string(s) + "/star", 2);
    auto ask = component("button_bff_ani02");
    ClipPath::showFrame(ask.get(), "button_bff", 2);
    setPartText(component("highScoreName_txt").get(), GlobalValue::locString("$intro_highScore"));
    setPartText(component("choose_powerup_txt").get(), GlobalValue::locString("$choose_powerup"));
    ClipPath::setText(ask.get(), "button_bff/button_txt", GlobalValue::locString("$button_bff_name"));
    ClipPath::setText(component("button_play_ani").get(), "button_play_long/button_txt",
                      GlobalValue::locString("$button_play_name"));
    setPartText(component("txt_SN_callout").get(), GlobalValue::locString("$txt_SN_callout_leaderboard"));

    // The strip, on its holder.
    if (auto holder = componentAs<pellix::VffClip>("leaderBoard"))
        if (auto stripClip = holder->getPropertyAs<pellix::VffClip>("leaderBoardGroup")) {
            leaderboardGroup_ = create<LeaderBoardInfoGroup>(stripClip);
            holder->addChild(leaderboardGroup_);
        }

    // The swipe area holds the whole clip, backmost; the slots lie above it.
    swipeArea_ = create<LeaderboadSwipeArea>();
    // The swipe area gets plain pointers, and the first is null when the strip's clip is missing.
    // The dialog's own member keeps the strip alive.
    swipeArea_->setTargets(leaderboardGroup_.get(), this);
    addChildAt(swipeArea_, 0);
    // Adding the background here moves it out of the dialog's own children. The slots are added
    // after it, so they stay on top and receive their touches.
    if (_bg) swipeArea_->addChild(_bg);
    for (auto& item : items_)
        if (item) addChild(item);

    // Measured only once the children are in their final places.
    _originalWidth = shownWidth();
    if (leaderboardGroup_) leaderboardGroup_->updateInfo(nullptr);
}

double IntroMenu::shownWidth() const {
    auto picture = _bg ? _bg->getProperty("outro_01.png") : nullptr;
    return picture ? picture->width() * scaleX() : width();
}

// Takes a slot number from 1 and returns null for a number out of range as well as for a slot that
// was not built.
IntroItem* IntroMenu::item(int slot) const {
    return slot >= 1 && slot <= ITEM_NUM ? items_[static_cast<size_t>(slot - 1)].get() : nullptr;
}

void IntroMenu::setData(const std::any& data) {
    std::string level = ClipPath::text(data);
    // Opened without a level, the dialog falls back on the one selected in the session.
    if (level.empty() && MenuSession::get().selectLevelObj)
        level = MenuSession::transformLevelName(MenuSession::get().selectLevelObj->name);
    // Set before refresh, because the leaderboard request uses it.
    levelNumber_ = level;
    setPartText(component("introTitle_txt").get(), GlobalValue::locString("$intro_outro_title") + " " + level);
    DialogUI::setData(std::any(level));

    // Reset first, so a level without a record shows no stars and a score of 0 instead of the
    // previous level's values.
    starNum_ = 0;
    score_ = 0;
    auto& profile = GlobalValue::playerProManager;
    if (profile && MenuSession::get().selectRegionObj && MenuSession::get().selectLevelObj) {
        const auto& regions = profile->myRegionData();
        // Region and level indices start at 1. An index of 0 wraps to a huge size_t and fails the
        // bounds check below, so one comparison covers both ends.
        const size_t r = static_cast<size_t>(MenuSession::get().selectRegionObj->regionIndex - 1);
        if (r < regions.size() && regions[r]) {
            const auto& levels = regions[r]->levelVect;
            const size_t l = static_cast<size_t>(MenuSession::get().selectLevelObj->levelIndex - 1);
            if (l < levels.size() && levels[l]) {
                // The clamp keeps a stored count within the stars that the dialog has.
                starNum_ = std::clamp(levels[l]->starNum, 0, STAR_NUM);
                score_ = levels[l]->score;
            }
        }
    }
    for (int s = 1; s <= STAR_NUM; ++s)
        ClipPath::showFrame(_bg.get(), "star_big" + std::to_string(s) + "/star", s <= starNum_ ? 1 : 2);
    setPartText(component("highScore_txt").get(), score_ == 0 ? "0" : GlobalValue::transformNumber(score_));
    MenuSession::get().introMenuScore = score_;
    refresh();
}

// Also called after a successful connection to the social network, so each part must set both its
// connected and its unconnected look.
void IntroMenu::refresh() {
    refreshSlots();
    refreshStrip();
    refreshAskButton();
}

// The slot numbers follow POWERUP_CAN_BUY. No profile or an unknown slot counts as nothing in
// stock.
int IntroMenu::stock(int slot) const {
    auto& profile = GlobalValue::playerProManager;
    if (!profile) return 0;
    switch (slot) {
    case 1: return static_cast<int>(profile->myPowerupExtraBubbles());
    case 2: return static_cast<int>(profile->myPowerupAddFriends());
    case 3: return static_cast<int>(profile->myPowerupExtendedGuide());
    case 4: return static_cast<int>(profile->myPowerupScrollPeak());
    default: return 0;
    }
}

// Shows either the price side or the stock side of a slot. With 3 in stock, slot 2 hides its buy
// button and sets outro_reward_bg02 to frame 2, with a text starting "3 "; with none it shows the
// button and frame 1.
void IntroMenu::applySlotState(int slot) {
    auto* slotItem = item(slot);
    const int have = stock(slot);
    const std::string bg = "outro_reward_bg0" + std::to_string(slot);
    if (slotItem)
        if (auto buy = slotItem->component("button_buy")) buy->setVisible(have <= 0);
    ClipPath::showFrame(_bg.get(), bg, have > 0 ? 2 : 1);
    if (have > 0)
        ClipPath::setText(_bg.get(), bg + "/txt_use",
                          std::to_string(have) + " " + GlobalValue::locString("$item_use1"));
}

void IntroMenu::refreshSlots() {
    for (int k = 1; k <= ITEM_NUM; ++k) applySlotState(k);
    // With a setting of 8, a player who has unlocked up to level 7 finds every slot locked, and
    // reaching 8 opens them.
    const bool allLocked = maxUnlocked() < gameSetting("PowerupsUnlockLevel", 8);
    for (int k = 1; k <= ITEM_NUM; ++k) {
        auto* slotItem = item(k);
        if (!slotItem) continue;
        // The add-friends power-up also needs a connection. It is recognised through the slot's
        // frame, so frameTable_ must keep a distinct frame for each name.
        const bool friendsLocked = !connected() && getPowerupName(slotItem->frame()) == ADD_FRIENDS;
        slotItem->setTapEnabled(!allLocked && !friendsLocked);
    }
}

void IntroMenu::refreshStrip() {
    auto callout = component("txt_SN_callout");
    auto strip = component("leaderBoard");
    // No request is sent while unconnected; the callout takes the place of the strip.
    if (!connected()) {
        if (callout) callout->setVisible(true);
        if (strip) strip->setVisible(false);
        return;
    }
    if (callout) callout->setVisible(false);
    if (strip) strip->setVisible(true);
    // The answer may come after this dialog is gone: then it is dropped.
    auto answer = [this, alive = alive_.watch()](const nlohmann::json& reply) {
        if (alive) onTopList(reply);
    };
    // When a source is set, it replaces the leaderboard manager and answers through the same
    // callback.
    if (topListSource) {
        topListSource(levelNumber_, 5, answer);
        return;
    }
    // The manager replies with ordered JSON while onTopList takes the plain type, so the reply is
    // converted through its text form.
    LeaderboardManager::getTopList(levelNumber_, 5, [answer](const nlohmann::ordered_json& reply) {
        answer(nlohmann::json::parse(reply.dump()));
    });
}

// Accepts an answer only if errorCode is the number 0 and records is an array; anything else
// passes null to the strip. From a good answer it keeps the records of in-game friends and of the
// player, in the order received, so the result may be an empty array.
void IntroMenu::onTopList(const nlohmann::json& answer) {
    if (!leaderboardGroup_) return;
    auto code = answer.is_object() ? answer.find("errorCode") : answer.end();
    auto records = answer.is_object() ? answer.find("records") : answer.end();
    const bool ok = code != answer.end() && code->is_number() && code->get<double>() == 0 && records != answer.end() &&
                    records->is_array();
    if (!ok) {
        leaderboardGroup_->updateInfo(nullptr);
        return;
    }
    nlohmann::json kept = nlohmann::json::array();
    auto& profile = GlobalValue::playerProManager;
    for (const auto& record : *records) {
        if (!record.is_object() || !record.contains("qid")) continue;
        // The id may come as a string or an integer; 42 becomes "42" so it can be compared with
        // the friends' ids. Other types give an empty id and the record is skipped.
        const auto& q = record["qid"];
        const std::string qid = q.is_string()           ? q.get<std::string>()
                                : q.is_number_integer() ? std::to_string(q.get<int64_t>())
                                                        : "";
        if (qid.empty()) continue;
        const bool isFriend = profile && profile->inGameFriends().contains(qid);
        if (isFriend || qid == GlobalEngine::qid) kept.push_back(record);
    }
    leaderboardGroup_->updateInfo(&kept);
}

// One button has two roles: frame 2 asks friends for bubbles, frame 1 connects to the network.
// Only asking can be locked, by the unlock level or by an earlier request; connecting stays open
// to everyone.
void IntroMenu::refreshAskButton() {
    auto ask = component("button_bff_ani02");
    auto lock = component("ask_lock");
    if (!ask) return;
    if (connected()) {
        ClipPath::showFrame(ask.get(), "button_bff", 2);
        const bool locked = maxUnlocked() < gameSetting("BFFUnlockLevel", 7) || GlobalValue::askBubbleFromFriendsUsed;
        ask->setTouchable(!locked);
        if (lock) lock->setVisible(locked);
        ClipPath::setText(ask.get(), "button_bff/button_txt", GlobalValue::locString("$button_bff_name"));
    } else {
        // The connect frame keeps its own label: it connects, it does not ask yet.
        ClipPath::showFrame(ask.get(), "button_bff", 1);
        ClipPath::setText(ask.get(), "button_bff/button_txt", GlobalValue::locString("$button_connect_name"));
        ask->setTouchable(true);
        if (lock) lock->setVisible(false);
    }
}

void IntroMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [&](const char* name) {
        auto c = component(name);
        return c && target == c.get();
    };
    if (is("button_play_ani")) {
        play();
    } else if (is("button_close")) {
        // The choice has to be stored before hidePanel, since removePanel acts on it.
        removeType_ = RemoveType::REMOVE_TYPE_CLOSE;
        hidePanel();
    } else if (is("button_help")) {
        removeType_ = RemoveType::REMOVE_TYPE_HELP;
        hidePanel();
    } else if (is("button_bff_ani02")) {
        askFriends();
    }
}

void IntroMenu::askFriends() {
    auto& sn = GlobalValue::snManager;
    if (!sn) return;
    if (connected()) {
        // The listener removes itself after the first event, but its token exists only once
        // addEventListener has returned. The shared holder lets the callback read the token that
        // is filled in afterwards.
        auto token = std::make_shared<platform::ListenerToken>();
        *token = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(sn),
                                       SNManager::SN_BUBBLE_SENT, [this, token](platform::Event&) {
                                           _em->removeEventListener(*token);
                                           // The button locks only when the network reports the
                                           // bubble as sent, so a request without that event can
                                           // be tried again.
                                           if (auto lock = component("ask_lock")) lock->setVisible(true);
                                           if (auto ask = component("button_bff_ani02")) ask->setTouchable(false);
                                           GlobalValue::askBubbleFromFriendsUsed = true;
                                       });
        // Sent after the listener is in place, so that even an immediate event is heard.
        sn->sendBubbleRequest("Bubble");
        return;
    }
    SNStateManager::instance().setCurrentOperation("SN_OPERATION_INTRO_MENU_SOCIAL_BUTTON_TOUCHED");
    sn->connectToSN("1", [this, alive = alive_.watch()] {
        // Refreshes the whole dialog, since a connection changes the slots and the strip as well
        // as this button.
        if (alive) refresh();
    });
}

// Checks the limits first and commits afterwards. A weak device that has reached the limit of
// continuous plays closes the dialog; a failed startLevel opens the energy menu and leaves this
// dialog's choice untouched. Only then is entering the game recorded.
void IntroMenu::play() {
    auto* root = pellix::Pellix::current();
    if (MenuSession::get().continuousPlayTimes >= CONTINUOUS_PLAY_LIMIT && root && root->isWeakDevice) {
        removeType_ = RemoveType::REMOVE_TYPE_CLOSE;
        hidePanel();
        return;
    }
    auto& energy = GlobalValue::energyManager;
    // startLevel is the last condition, so it is not called for a play that the device limit turns
    // away. Without an energy manager the level starts freely.
    if (energy && !energy->startLevel()) {
        outOfEnergy = true;
        Navigator* main = mainOrNull();
        if (main && main->currentSceneName() == Navigator::GAME_MENU_SCENE)
            if (auto* menuScene = dynamic_cast<MenuScreen*>(main->runningScene().get())) menuScene->setChildFlatten();
        open("outOfEnergy/OutOfEnergy");
        return;
    }
    outOfEnergy = false;
    removeType_ = RemoveType::REMOVE_TYPE_ENTER_GAME;
    // Blocks a second touch during the wait, which would call startLevel again.
    setTouchable(false);
    showFlyText();
    if (GlobalValue::timer)
        hideDelay_ = GlobalValue::timer->delayCallBack(
            [this, alive = alive_.watch()] {
                // Checked before any member is used, because the delay may end after the dialog is
                // disposed.
                if (!alive) return;
                // A value of -1 means that no delay is pending, so dispose will not cancel one
                // that has already run.
                hideDelay_ = -1;
                hidePanel();
            },
            HIDE_AFTER_PLAY);
    else
        hidePanel();
}

void IntroMenu::showFlyText() {
    // Only one text may fly at a time; an earlier one goes away together with its tween.
    removeFlyText();
    const int cost = GlobalValue::energyManager ? GlobalValue::energyManager->energyRefillAmount() : 0;
    std::string text = GlobalValue::locString("$removeEnergy");
    // Only the first "-n" of the localised text is replaced, both characters at once. A cost of 5
    // turns "-n" into "-5", and a text without the mark is shown unchanged.
    if (auto at = text.find("-n"); at != std::string::npos) text.replace(at, 2, "-" + std::to_string(cost));
    flyText_ = pellix::TextField::create(238, 50, text, "Arial Rounded MT Bold", 40, 0xFFFFFF, false,
                                         "name:glowFilter,color:0x000000,alpha:0.8,blurX:6,blurY:6,strength:4");
    flyText_->setTouchable(false);
    flyText_->setX(257);
    flyText_->setY(715);
    addChild(flyText_);
    // The tween must not keep the dialog alive, so its callback holds a weak pointer.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    auto tween = platform::Tweener::main().to(flyText_, FLY_DURATION, {{"x", 224.0}, {"y", 433.0}, {"alpha", 0.3}});
    tween->onComplete([weak] {
        if (auto self = std::static_pointer_cast<IntroMenu>(weak.lock())) self->removeFlyText();
    });
}

// May be called at any time and more than once: the tween's end, a new text, removePanel and
// dispose all come here. The tween is stopped before the text it moves is disposed.
void IntroMenu::removeFlyText() {
    if (!flyText_) return;
    platform::Tweener::main().killTweensOf(flyText_.get());
    flyText_->removeFromParent();
    flyText_->dispose();
    flyText_.reset();
}

// True only while the player stands exactly at the unlock level and has selected that very level,
// for example "LEVEL_8" with a highest unlocked level of 8. Once the tutorial has been marked as
// shown, it is false for the rest of the run.
bool IntroMenu::tutorialHookApplies() const {
    if (FTUE_PowerupsUnlock::alreadyShowed) return false;
    const int unlockAt = gameSetting("PowerupsUnlockLevel", 8);
    return maxUnlocked() == unlockAt && MenuSession::get().selectLevelObj &&
           MenuSession::get().selectLevelObj->name == "LEVEL_" + std::to_string(unlockAt);
}

void IntroMenu::toTop() {
    _firstTimeShowWidth = shownWidth();
    // The first call goes through the full dialog opening; until removePanel clears the flag,
    // further calls use only the base step.
    if (!isPopup) {
        DialogUI::toTop();
        isPopup = true;
    } else {
        BaseUI::toTop();
    }
}

void IntroMenu::toLeft() {
    DialogUI::toLeft();
    // Touches stay off during the slide when the tutorial is about to open over the dialog;
    // showTweenComplete turns them on again.
    if (tutorialHookApplies()) setTouchable(false);
}

void IntroMenu::showTweenComplete() {
    DialogUI::showTweenComplete();
    setTouchable(true);
    // Opened only after the slide has ended, from the same condition that toLeft used to block
    // touches.
    if (tutorialHookApplies()) open("FTUE/power_ups_unlocked");
}

void IntroMenu::dialogUIOnBackKeyHander() {
    removeType_ = RemoveType::REMOVE_TYPE_CLOSE;
    hidePanel();
}

void IntroMenu::removePanel() {
    removeFlyText();
    DialogUI::removePanel();
    Navigator* main = mainOrNull();
    // Copied and reset before any menu change, because switching the scene disposes this dialog.
    // The reset also makes closing the default for the next opening.
    const RemoveType choice = removeType_;
    removeType_ = RemoveType::REMOVE_TYPE_CLOSE;
    isPopup = false;
    if (!main) return;
    if (choice == RemoveType::REMOVE_TYPE_ENTER_GAME) {
        MenuSession::get().replayGame = false;
        // Starting from inside a level restarts the game scene and counts as another continuous
        // play. From the menus the navigator changes the scene and the count stays as it is.
        if (inLevelScene()) {
            ++MenuSession::get().continuousPlayTimes;
            main->switchScene(Navigator::GAME_SCENE); // disposes this dialog with its scene
            // Only static calls may follow the switch, as the dialog's members are gone by now.
            GameSoundManager::closeAllSoundMusic();
            GameSoundManager::playMusic("bg_1", 200);
        } else {
            main->changeMenu("", Navigator::GAME_SCENE);
        }
        return;
    }
    if (choice == RemoveType::REMOVE_TYPE_HELP) {
        // Both fields are set before the menu opens, since the help dialog reads them to pick its
        // page and, on closing, to come back to this intro.
        HelpMenu::viewType = HelpMenu::VIEW_POWERUPS;
        HelpMenu::helpType = HelpMenu::INTRO_POWERUPS_HELP;
        main->changeMenu("helpMenu/what");
        return;
    }
    // Leaving a replay without playing returns to the running level where that is still possible.
    // A finished level or a reached play limit leads to the level map instead, except during a
    // bonus round, which always resumes.
    if (MenuSession::get().replayGame) {
        MenuSession::get().replayGame = false;
        GameWorldLevel* world = GameGlobal::world;
        const bool over = world && (world->gameOver() || world->levelLost() || world->levelWon());
        const bool bonus = world && world->isBonusRound();
        if ((MenuSession::get().continuousPlayTimes >= CONTINUOUS_PLAY_LIMIT || over) && !bonus) {
            main->changeMenu("levelNavigation/LevelNavigation", Navigator::GAME_MENU_SCENE);
        } else {
            if (LevelScreen::current()) LevelScreen::current()->setGamePause(false);
            main->changeMenu("");
        }
        return;
    }
    main->changeMenu("levelNavigation/LevelNavigation", Navigator::GAME_MENU_SCENE);
}

void IntroMenu::needCashCoins(int type) {
    outOfCashCoins = true;
    // Set before the menu is opened, so the opening finds the requested view.
    CashCoinMenu::VIEW_TYPE = type;
    open("cashAndCoinMenu/CashCoins");
}

// Reverse lookup in frameTable_. A frame that is not listed gives an empty name, which matches no
// power-up in the callers.
std::string IntroMenu::getPowerupName(int frame) const {
    for (const auto& [name, f] : frameTable_)
        if (f == frame) return name;
    return {};
}

// The name behind the frame decides which counter is updated and by how much: 6 for add-friends
// and 3 for the others. An unknown frame updates nothing.
void IntroMenu::buyPowerupItem(int slot, int frame, int /*cash*/, int /*coins*/) {
    auto& profile = GlobalValue::playerProManager;
    const std::string name = getPowerupName(frame);
    if (profile) {
        if (name == ADD_FRIENDS)
            profile->updatePowerupAddFriends(6);
        else if (name == EXTENDED_GUIDE)
            profile->updatePowerupExtendedGuide(3);
        else if (name == EXTRA_BUBBLES)
            profile->updatePowerupExtraBubbles(3);
        else if (name == SCROLL_PEAK)
            profile->updatePowerupScrollPeak(3);
    }
    // Only this slot is drawn again, from the stock as the profile now reports it.
    applySlotState(slot);
}

void IntroMenu::dispose() {
    if (disposed_) return;
    // Ended first, so that a leaderboard answer, a connection or a delay arriving from here on is
    // dropped.
    alive_.end();
    // Cancels a hide still pending from play, which would otherwise run for a disposed dialog.
    if (hideDelay_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(hideDelay_);
    hideDelay_ = -1;
    removeFlyText();
    DialogUI::dispose();
    leaderboardGroup_.reset();
    swipeArea_.reset();
    for (auto& item : items_) item.reset();
}

// Restores the static fields, which outlive any single dialog and would otherwise carry over from
// one test to the next.
void IntroMenu::resetForTests() {
    isPopup = false;
    outOfEnergy = false;
    outOfCashCoins = false;
    topListSource = nullptr;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "IntroMenu", [] { IntroMenu::resetForTests(); });
} // namespace

} // namespace pondaro
