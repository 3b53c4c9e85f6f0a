/*
 * Sells energy for cash and watches the refill clock while the dialog is open. The ways out set
 * wantCash_ and then hide the dialog; removePanel turns that flag, the intro's state and
 * backMenuId_ into the next menu. A timer started in setData redraws the countdown and closes the
 * dialog when the refill is due, even before it has slid in. Callbacks that could outlast the
 * dialog check alive_, which dispose ends.
 */
#include "ui/EnergyMenu.h"

#include <algorithm>
#include <cstdio>

#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/login/SNStateManager.h"
#include "pellix/display/VffClip.h"
#include "pellix/scene/MainScene.h"
#include "platform/ResetList.h"
#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "ui/CashCoinMenu.h"
#include "ui/IntroMenu.h"
#include "ui/MenuScreen.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<EnergyMenu>();
    return logger;
}
constexpr const char* PRICE_BUTTON = "GetCashCoins_button_green_ani";

} // namespace

EnergyMenu::~EnergyMenu() = default;

void EnergyMenu::init() {
    // Prices are read before the offers table below copies them. They are static, so without a
    // config manager the values from the last read, or the defaults, stay in use.
    if (auto& config = GlobalValue::configManager) {
        BIG_PACKAGES_CASH = config->getInt("gameSetting", "energy15", 9);
        SMALL_PACKAGES_CASH = config->getInt("gameSetting", "energy3", 2);
    }
    _comps = {"outroTitle_txt", "txt_fill_energy", "txt_buyEnergy_guide",        "energyItem_1",
              "energyItem_2",   "energy_time",     "button_askFriendsForEnergy", "askEnergyBtnMask",
              "button_bff",     "button_close"};
    DialogUI::init();
    setPartText(component("outroTitle_txt").get(), GlobalValue::locString("$outroTitle_txt"));
    setPartText(component("txt_fill_energy").get(), GlobalValue::locString("$txt_fill_energy"));
    setPartText(component("txt_buyEnergy_guide").get(), GlobalValue::locString("$txt_buyEnergy_guide"));
    const struct {
        const char* item;
        const char* numberText;
        int number;
        int price;
    } offers[] = {{"energyItem_1", "txt_big_packages_number", BIG_PACKAGES_NUMBER, BIG_PACKAGES_CASH},
                  {"energyItem_2", "txt_small_packages_number", SMALL_PACKAGES_NUMBER, SMALL_PACKAGES_CASH}};
    int index = 1;
    for (const auto& offer : offers) {
        auto item = componentAs<pellix::VffClip>(offer.item);
        if (item) {
            item->setTouchable(true);
            setPartText(item->getProperty(offer.numberText).get(), std::to_string(offer.number));
            setPartText(item->getProperty("txt_energy").get(), GlobalValue::locString("$Energy"));
            // The price text sits inside a nested holder clip in some button layouts and directly
            // on the button in others, so both places are tried.
            if (auto button = item->getPropertyAs<pellix::VffClip>(PRICE_BUTTON)) {
                button->gotoAndStop(1);
                button->setTouchable(true);
                if (auto holder = button->getPropertyAs<pellix::VffClip>("GetCashCoins_button_green"))
                    setPartText(holder->getProperty("button_txt_number").get(), std::to_string(offer.price));
                else
                    setPartText(button->getProperty("button_txt_number").get(), std::to_string(offer.price));
                // The listener captures index by value: 1 is the big package and 2 the small one,
                // matching the test in onPriceTouch.
                _em->addEventListener(button.get(), platform::TouchEvent::TOUCH,
                                      [this, index](platform::Event& e) { onPriceTouch(e, index); });
            }
        }
        // Counted even when the item's clip is missing, so the second offer keeps number 2.
        ++index;
    }
    showPartFrame(component("button_bff").get(), 1);
    if (auto mask = component("askEnergyBtnMask")) mask->setVisible(false);
}

void EnergyMenu::onPriceTouch(platform::Event& event, int item) {
    auto* touchEvent = platform::TouchEvent::from(event);
    auto* button = dynamic_cast<platform::DisplayObject*>(event.currentTarget());
    if (!touchEvent || !button) return;
    const platform::Touch* touch = touchEvent->getTouch(button);
    // No touch on the button any more means it was left, so the pressed look is taken back without
    // buying.
    if (!touch) {
        showPartFrame(button, 1);
        return;
    }
    if (touch->phase == platform::TouchPhase::Began) {
        showPartFrame(button, 2);
    } else if (touch->phase == platform::TouchPhase::Ended) {
        showPartFrame(button, 1);
        GameSoundManager::playSound(GameSoundManager::SFX_BUTTON_PRESS);
        if (item == 1)
            buy(BIG_PACKAGES_NUMBER, BIG_PACKAGES_CASH, "ooe_full_bar", "Buy_big_packages");
        else
            buy(SMALL_PACKAGES_NUMBER, SMALL_PACKAGES_CASH, "ooe_just_enough", "Buy_small_packages");
    }
}

// The dialog closes whether or not the purchase worked. A refusal, or having no profile, sets
// wantCash_, and removePanel then opens the store instead of going back.
void EnergyMenu::buy(int amount, int price, const char* tag, const char* logLine) {
    log()->debug(logLine);
    auto& ppm = GlobalValue::playerProManager;
    bool bought = ppm && ppm->useCashBuyEnergy(amount, price, tag);
    wantCash_ = !bought;
    hidePanel();
}

void EnergyMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    backMenuId_.clear();
    // The menu to return to may come as a std::string or a C string; a null pointer or any other
    // type leaves it empty.
    if (auto* text = std::any_cast<std::string>(&data))
        backMenuId_ = *text;
    else if (auto* chars = std::any_cast<const char*>(&data))
        backMenuId_ = *chars ? *chars : "";
    // Both flags start afresh before the timer is added, so its first tick already sees the state
    // of this showing.
    closeBeforeShow_ = false;
    slidIn_ = false;
    // A timer that still runs is kept, so setting data again does not add another. The watch makes
    // a late callback harmless once alive_ has ended.
    if (timerId_ == -1 && GlobalValue::timer) {
        auto watch = alive_.watch();
        timerId_ = GlobalValue::timer->addCallBack(
            [this, watch] {
                if (watch) onTick();
            },
            1000, true, true);
    }
    setAskArea();
}

void EnergyMenu::onTick() {
    auto& em = GlobalValue::energyManager;
    int64_t t = std::max<int64_t>(0, em ? em->timeUntilRefill() : 0);
    remaining_ = t;
    // The refill counts as due from one second down. This also withdraws a pending trip to the
    // store. Before the slide-in only closeBeforeShow_ is set, and showPanel acts on it; a dialog
    // on show is hidden unless it is sliding with touch off.
    if (t <= 1 && !closeBeforeShow_) {
        wantCash_ = false;
        // Not on show yet: it leaves without sliding in.
        if (!slidIn_)
            closeBeforeShow_ = true;
        else if (!sliding() || touchable())
            hidePanel();
        if (auto& ppm = GlobalValue::playerProManager) ppm->dispatchUpdate();
    }
    log()->debug("remain time to refill: " + formatTime(t) + " " + std::to_string(t));
    if (auto time = componentAs<pellix::VffClip>("energy_time"))
        setPartText(time->getProperty("energy_txt").get(), formatTime(t));
}

// Negative input shows as zero. For example, 3725 seconds gives 3725 / 3600 = 1 hour, 62 % 60 = 2
// minutes and 5 seconds, so "01:02:05". Two digits are the minimum width: 100 hours prints as
// "100:00:00", and the buffer has room for the largest int64_t.
std::string EnergyMenu::formatTime(int64_t seconds) {
    seconds = std::max<int64_t>(0, seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

// Exactly one of the two buttons is shown: asking friends in MODE_SN, connecting otherwise. With
// no eligible friend, or no energy manager, the ask button stays visible but is covered by the
// mask and takes no touch.
void EnergyMenu::setAskArea() {
    auto ask = component("button_askFriendsForEnergy");
    auto mask = component("askEnergyBtnMask");
    auto bff = component("button_bff");
    auto& sn = GlobalValue::snManager;
    if (sn && sn->curMode == SNManager::MODE_SN) {
        if (bff) bff->setVisible(false);
        if (ask) ask->setVisible(true);
        auto& em = GlobalValue::energyManager;
        bool nobody = !em || em->getEligibleEnergyAskFriends(GlobalValue::askEnergyCD).empty();
        if (ask) ask->setTouchable(!nobody);
        if (mask) mask->setVisible(nobody);
    } else {
        if (bff) bff->setVisible(true);
        if (ask) {
            ask->setVisible(false);
            ask->setTouchable(false);
        }
        if (mask) mask->setVisible(false);
    }
}

void EnergyMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    auto is = [&](const char* name) {
        auto c = component(name);
        return c && target == c.get();
    };
    if (is("button_close")) {
        wantCash_ = false;
        hidePanel();
    } else if (is("button_askFriendsForEnergy")) {
        auto& sn = GlobalValue::snManager;
        if (!sn) return;
        // The token keeps repeated presses from adding the listener again. Once a request is
        // reported as sent, the ask button is masked just as when nobody is eligible.
        if (!energySentToken_) {
            energySentToken_ = _em->addEventListener(std::static_pointer_cast<platform::EventDispatcher>(sn),
                                                     SNManager::SN_ENERGY_SENT, [this](platform::Event&) {
                                                         if (auto ask = component("button_askFriendsForEnergy"))
                                                             ask->setTouchable(false);
                                                         if (auto mask = component("askEnergyBtnMask"))
                                                             mask->setVisible(true);
                                                     });
        }
        sn->sendBubbleRequest("Energy");
    } else if (is("button_bff")) {
        auto& sn = GlobalValue::snManager;
        if (!sn) return;
        SNStateManager::instance().setCurrentOperation("SN_OPERATION_ENERGY_MENU_SOCIAL_BUTTON_TOUCHED");
        auto watch = alive_.watch();
        // The buttons are chosen again when the connection reports back, and only if this dialog
        // is still alive by then.
        sn->connectToSN(SNManager::MODE_SN, [this, watch] {
            if (watch) setAskArea();
        });
    }
}

void EnergyMenu::dialogUIOnBackKeyHander() {
    wantCash_ = false;
    DialogUI::dialogUIOnBackKeyHander();
}

void EnergyMenu::showPanel() {
    // removePanel is called directly, since a dialog that never slid in has nothing to slide out.
    if (closeBeforeShow_) {
        closeBeforeShow_ = false;
        removePanel();
        return;
    }
    // Set as the slide begins, so a tick during the slide-in no longer takes the closeBeforeShow_
    // path.
    slidIn_ = true;
    DialogUI::showPanel();
}

void EnergyMenu::removePanel() {
    DialogUI::removePanel();
    Navigator* main = Navigator::current();
    // The first match wins: a refused purchase goes to the store even while an intro is waiting,
    // and a waiting intro comes before backMenuId_. When the store is the menu to return to, it is
    // not opened again; only the menu mask over it is removed.
    if (wantCash_) {
        CashCoinMenu::VIEW_TYPE = 2;
        if (main) main->changeMenu(CashCoinMenu::MENU_ID);
    } else if (IntroMenu::isPopup || MenuSession::get().replayGame) {
        if (main && main->currentSceneName() == Navigator::GAME_MENU_SCENE)
            if (auto scene = std::dynamic_pointer_cast<MenuScreen>(main->runningScene())) scene->setChildUnflatten();
        if (main) main->changeMenu("introMenu/Intro");
    } else if (backMenuId_ == CashCoinMenu::MENU_ID) {
        if (MenuSession::get().menuMask) MenuSession::get().menuMask->removeFromParent();
    } else if (main) {
        main->changeMenu(backMenuId_);
    }
    // Tried after every removal, whichever menu came next; the intro's outOfEnergy flag falls only
    // when startLevel reports success.
    if (auto& em = GlobalValue::energyManager; em && em->startLevel(true)) IntroMenu::outOfEnergy = false;
    stopCountdown();
}

void EnergyMenu::stopCountdown() {
    // The id goes back to -1, so a second call does nothing and a later setData can start the
    // timer again.
    if (timerId_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(timerId_);
    timerId_ = -1;
}

void EnergyMenu::dispose() {
    if (disposed_) return;
    stopCountdown();
    alive_.end();
    DialogUI::dispose();
}

void EnergyMenu::resetForTests() {
    // These repeat the defaults in the header and must change together with them.
    BIG_PACKAGES_CASH = 9;
    SMALL_PACKAGES_CASH = 2;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "EnergyMenu", [] { EnergyMenu::resetForTests(); });
} // namespace

} // namespace pondaro
