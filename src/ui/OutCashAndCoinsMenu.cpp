/*
 * Fills a small dialog for one of two currencies, picked by the static viewType, and decides on
 * removal which menu comes next. The get button opens nothing itself: it raises addCashCoins in
 * the shared MenuSession and hides the panel, and removePanel reads that flag. So viewType has to
 * be set before setData and still hold when the panel goes.
 */
#include "ui/OutCashAndCoinsMenu.h"

#include "kit/Navigator.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "pellix/display/VffClip.h"
#include "platform/ResetList.h"
#include "ui/CashCoinMenu.h"
#include "ui/OutroMenu.h"

namespace pondaro {

void OutCashAndCoinsMenu::init() {
    _comps = {
        "button_close", "button_GetPondaroCoinsNow_ani", "title_txt_outofconins", "txt_out_info", "txt_toBuy", "cash",
        "coins"};
    DialogUI::init();
}

void OutCashAndCoinsMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // The pointer form of any_cast gives null for data that is not a std::string, so other data
    // leaves backMenuId_ as it was.
    if (auto* text = std::any_cast<std::string>(&data); text && !text->empty()) backMenuId_ = *text;
    const char* keys[4];
    if (viewType == 2) {
        keys[0] = "$txt_title_outofcash", keys[1] = "$txt_out_info_cash", keys[2] = "$txt_toBuy_cash",
        keys[3] = "$txt_get_cash";
    } else if (viewType == 1) {
        keys[0] = "$txt_title_outofcoin", keys[1] = "$txt_out_info_coin", keys[2] = "$txt_toBuy_coin",
        keys[3] = "$txt_get_coin";
    } else {
        // For another viewType keys holds nothing readable, so the texts and both currency parts
        // stay untouched.
        return;
    }
    if (auto cash = component("cash")) cash->setVisible(viewType == 2);
    if (auto coins = component("coins")) coins->setVisible(viewType == 1);
    setPartText(component("title_txt_outofconins").get(), GlobalValue::locString(keys[0]));
    setPartText(component("txt_out_info").get(), GlobalValue::locString(keys[1]));
    setPartText(component("txt_toBuy").get(), GlobalValue::locString(keys[2]));
    if (auto button = componentAs<pellix::VffClip>("button_GetPondaroCoinsNow_ani"))
        if (auto holder = button->getPropertyAs<pellix::VffClip>("btn_GetPondaroCoinsNow_ani"))
            setPartText(holder->getProperty("txt_get_cash_coins").get(), GlobalValue::locString(keys[3]));
}

void OutCashAndCoinsMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    if (auto close = component("button_close"); close && target == close.get()) {
        hidePanel();
    } else if (auto get = component("button_GetPondaroCoinsNow_ani"); get && target == get.get()) {
        MenuSession::get().addCashCoins = true;
        hidePanel();
    }
}

void OutCashAndCoinsMenu::removePanel() {
    DialogUI::removePanel();
    Navigator* main = Navigator::current();
    if (!main) return;
    // The get flag outranks backMenuId_. With a viewType other than 1 or 2 it changes no menu at
    // all.
    if (MenuSession::get().addCashCoins) {
        if (viewType == 1 || viewType == 2) {
            CashCoinMenu::VIEW_TYPE = viewType;
            main->changeMenu(CashCoinMenu::MENU_ID);
        }
    } else if (backMenuId_ == "introMenu/Intro") {
        main->changeMenu(backMenuId_);
    } else if (backMenuId_ == "ranOutBubblesMenu/ranOutBubbles") {
        // VIEW_TYPE is set before the menu change because the outro reads it while being filled; 0
        // gives its lost view.
        OutroMenu::VIEW_TYPE = 0;
        main->changeMenu("outroMenu/Outro_page");
    } else {
        main->changeMenu("");
    }
}

void OutCashAndCoinsMenu::resetForTests() { viewType = 0; }

namespace {
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "OutCashAndCoinsMenu", [] { OutCashAndCoinsMenu::resetForTests(); });
} // namespace

} // namespace pondaro
