// The currency store: rows, order, badges and labels from the catalog, each outcome of the
// sandbox store's purchase, a double delivery, and the close routes; the out-of-currency dialog.
#include "manager/MenuSession.h"
#include "ui/meta/MetaScreensSupport.h"

#include "manager/ArtDialogManager.h"
#include "objects/economy/Item.h"
#include "platform/display/Image.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "ui/ArtDialog.h"
#include "ui/CashCoinItem.h"
#include "ui/CashCoinMenu.h"
#include "ui/OutCashAndCoinsMenu.h"

namespace {

using namespace metatest;
using Json = nlohmann::ordered_json;

// One catalog item: its adjustments as (code, amount), a priority, tags and a price.
Json item(const std::string& sku, std::vector<std::pair<std::string, double>> grants, int priority,
          std::vector<std::string> tags = {}, double price = 0.99, const std::string& currency = "USD") {
    Json adjustments = Json::array();
    for (auto& [code, amount] : grants)
        adjustments.push_back({{"type", "GRANT_CURRENCY"}, {"code", code}, {"amount", amount}});
    Json j = {{"stereotype", "purchasable"},
              {"sku", sku},
              {"code", "com.test." + sku},
              {"price", {{"code", currency}, {"price", price}, {"isRealMoney", true}}},
              {"realPurchaseRequired", true},
              {"realPurchaseAvailable", true},
              {"tags", tags},
              {"adjustments", adjustments},
              {"priority", priority}};
    if (currency.empty()) j["price"].erase("code");
    return j;
}

class CashCoinMenuTest : public MetaScreensTest {
protected:
    // The sandbox store's own catalog for this storage folder (before the login starts it).
    void catalog(const Json& items) {
        const fs::path file = platform::Storage::storagePath(platform::SdkEconomyHandler::CATALOG_FILE);
        fs::create_directories(file.parent_path());
        std::ofstream(file)
            << Json{{"items", items}, {"campaigns", Json::array()}, {"categories", Json::array()}}.dump();
    }
    std::shared_ptr<CashCoinMenu> openStore(unsigned view, const std::string& under = "regionNavigation/regionMenu") {
        main().changeMenu(under);
        settle();
        CashCoinMenu::VIEW_TYPE = view;
        open(CashCoinMenu::MENU_ID);
        auto s = menu<CashCoinMenu>(CashCoinMenu::MENU_ID);
        EXPECT_TRUE(s && shown(s));
        return s;
    }
    std::shared_ptr<platform::DisplayObject> buyButton(const std::shared_ptr<CashCoinMenu>& s, int row) {
        auto r = s->row(row);
        return r ? std::dynamic_pointer_cast<pellix::VffClip>(r->clip())->getProperty("button_getCashCoins") : nullptr;
    }
    bool maskUp() { return MenuSession::get().menuMask && MenuSession::get().menuMask->parent(); }
};

TEST_F(CashCoinMenuTest, RowsFollowTheSmallerListSortedWithBadgesAndLabels) {
    Json items = Json::array();
    // Six cash entries, four coin entries; cash 2 and 5 on sale; ties of priority by amount,
    // full ties in catalog order.
    items.push_back(item("c1", {{"cash", 60}}, 3));
    items.push_back(item("c2", {{"cash", 10}}, 1, {"sale"}, 0.99, "EUR"));
    items.push_back(item("c3", {{"cash", 25}}, 1, {}, 12, "XYZ"));
    items.push_back(item("c4", {{"cash", 500}}, 9, {"sale"}));
    items.push_back(item("c5", {{"cash", 1000000}}, 5, {}, 4.99, "GBP"));
    items.push_back(item("c6", {{"cash", 120}}, 4));
    items.push_back(item("k1", {{"coin", 5000}}, 2));
    items.push_back(item("k2", {{"coin", 1000}}, 2));
    items.push_back(item("k3", {{"gems", 300}}, 8));                // an odd code counts among the coins
    items.push_back(item("both", {{"coin", 700}, {"cash", 7}}, 1)); // in both lists, by its first amount
    items.push_back(item("none", {}, 0));
    catalog(items);
    ASSERT_NO_FATAL_FAILURE(login());
    auto s = openStore(CashCoinMenu::CASH_VIEW);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->itemCount().cashItemsCount, 7);
    EXPECT_EQ(s->itemCount().coinItemCount, 4);
    EXPECT_EQ(s->rowCount(), 4);
    std::vector<std::string> cash, coins;
    for (auto& i : s->cashList()) cash.push_back(*i->sku());
    for (auto& i : s->coinList()) coins.push_back(*i->sku());
    // "both" sorts by its first record, the 700 coins, in the cash list too.
    EXPECT_EQ(cash, (std::vector<std::string>{"c2", "c3", "both", "c1", "c6", "c5", "c4"}));
    EXPECT_EQ(coins, (std::vector<std::string>{"both", "k2", "k1", "k3"}));
    EXPECT_TRUE(s->component("cash_all")->visible());
    EXPECT_FALSE(s->component("coin_all")->visible());
    EXPECT_EQ(s->row(1)->priceText(), "\xE2\x82\xAC"
                                      "0.99");
    EXPECT_EQ(s->row(2)->priceText(), "12.00");
    EXPECT_EQ(s->row(3)->priceText(), "$0.99");
    EXPECT_EQ(s->row(1)->amountText(), "10");
    EXPECT_EQ(s->row(3)->amountText(), "7");
    EXPECT_EQ(s->row(1)->iconFrame(), 2);
    EXPECT_EQ(s->row(5), nullptr);
    EXPECT_FALSE(s->component("cashCoinItem_5") && s->component("cashCoinItem_5")->visible());
    // Row 1 is on sale; the last row gets no badge of its own since a row before it had one,
    // and the sale of the hidden fifth cash entry shows nowhere.
    EXPECT_EQ(s->badges(), (std::vector<int>{1}));
    screenshot("store_cash_view");
    ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
    settle();
    CashCoinMenu::VIEW_TYPE = CashCoinMenu::COIN_VIEW;
    open(CashCoinMenu::MENU_ID);
    EXPECT_EQ(s->row(2)->amountText(), "1,000");
    EXPECT_EQ(s->row(4)->iconFrame(), 1);
    EXPECT_EQ(s->row(4)->amountText(), "60") << "no coin record: the row keeps the cash text it had";
    EXPECT_TRUE(s->component("coin_all")->visible());
    screenshot("store_coin_view");
}

TEST_F(CashCoinMenuTest, WithoutASaleOnlyTheLastRowHasABadgeAndABigAmountHasSeparators) {
    Json items = Json::array();
    for (int i = 1; i <= 9; ++i) {
        items.push_back(item("c" + std::to_string(i), {{"cash", i == 3 ? 1000000 : i * 10}}, i));
        items.push_back(item("k" + std::to_string(i), {{"coin", i * 1000}}, i));
    }
    catalog(items);
    ASSERT_NO_FATAL_FAILURE(login());
    auto s = openStore(CashCoinMenu::CASH_VIEW);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rowCount(), 6);
    EXPECT_EQ(s->badges(), (std::vector<int>{6}));
    EXPECT_EQ(s->row(3)->amountText(), "1,000,000");
}

// The shipped catalog: the badge ("BEST VALUE") stands on the pack that gives the most for the
// money, in the cash view and the coin view alike.
TEST_F(CashCoinMenuTest, TheShippedCatalogsBadgeStandsOnTheBestValuePack) {
    ASSERT_NO_FATAL_FAILURE(login());
    for (unsigned view : {CashCoinMenu::CASH_VIEW, CashCoinMenu::COIN_VIEW}) {
        SCOPED_TRACE(view);
        auto s = openStore(view);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->rowCount(), 6);
        int best = 0;
        double bestRatio = 0;
        for (int r = 1; r <= s->rowCount(); ++r) {
            s->row(r)->update(view);
            const auto& entry = s->row(r)->currentItem();
            ASSERT_TRUE(entry && entry->adjustments() && !entry->adjustments()->empty() && entry->price() &&
                        entry->price()->price() > 0)
                << r;
            const double ratio = entry->adjustments()->front().amount() / entry->price()->price();
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = r;
            }
        }
        EXPECT_EQ(s->badges(), (std::vector<int>{best}));
        ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
        settle();
    }
}

TEST_F(CashCoinMenuTest, EachSandboxOutcomeEndsWithTheStoreInPlaceAndGrantsOnlyOnADelivery) {
    struct Case {
        const char* mode;
        int granted;
        bool alert;
    };
    // One run for the whole table: each outcome starts from the map with the store closed, as the
    // one before it left things.
    ASSERT_NO_FATAL_FAILURE(login(blobWith({{"cash", 3}})));
    main().changeMenu("regionNavigation/regionMenu");
    settle();
    for (const Case& c : {Case{"approve", 10, false}, Case{"cancel", 0, false}, Case{"error", 0, true},
                          Case{"warning", 0, true}, Case{"deliverTwice", 10, false}}) {
        SCOPED_TRACE(c.mode);
        platform::SdkEconomyHandler::setPurchaseModeOverride(c.mode);
        CashCoinMenu::VIEW_TYPE = CashCoinMenu::CASH_VIEW;
        open(CashCoinMenu::MENU_ID);
        auto s = menu<CashCoinMenu>(CashCoinMenu::MENU_ID);
        ASSERT_TRUE(s && shown(s));
        const int before = ppm().myCash();
        // The shipped catalog's first cash row: 10 cash.
        ASSERT_NO_FATAL_FAILURE(tap(buyButton(s, 1)));
        // The sandbox answers at once; a second of play shows that nothing more comes (a second
        // grant, a slide away).
        settle();
        EXPECT_EQ(ppm().myCash(), before + c.granted);
        EXPECT_EQ(ArtDialogManager::isShowing(), c.alert);
        if (c.alert) ArtDialogManager::close();
        frames(5);
        EXPECT_TRUE(shown(s));
        EXPECT_FLOAT_EQ(s->x(), 0) << "in place";
        EXPECT_EQ(currentMenu(), CashCoinMenu::MENU_ID);
        // In front of the mask and touchable again.
        ASSERT_TRUE(s->parent());
        EXPECT_EQ(s->parent()->getChildIndex(s.get()), int(s->parent()->numChildren()) - 1);
        if (c.granted) {
            EXPECT_EQ(BaseUI::partText(std::dynamic_pointer_cast<pellix::VffClip>(s->component("cash_all"))
                                           ->getProperty("cash_txt")
                                           .get()),
                      GlobalValue::transformNumber(before + c.granted));
        }
        ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
        settle();
        EXPECT_EQ(currentMenu(), "regionNavigation/regionMenu");
    }
}

TEST_F(CashCoinMenuTest, APurchaseWithoutAnswerKeepsTheMaskUp) {
    ASSERT_NO_FATAL_FAILURE(login());
    platform::SdkEconomyHandler::setPurchaseModeOverride("noAnswer");
    auto s = openStore(CashCoinMenu::CASH_VIEW);
    ASSERT_TRUE(s);
    const int before = ppm().myCash();
    ASSERT_NO_FATAL_FAILURE(tap(buyButton(s, 1)));
    frames(120);
    EXPECT_TRUE(maskUp());
    ASSERT_TRUE(s->parent());
    EXPECT_LT(s->parent()->getChildIndex(s.get()), s->parent()->getChildIndex(MenuSession::get().menuMask.get()))
        << "the mask lies over the store";
    EXPECT_EQ(ppm().myCash(), before);
}

TEST_F(CashCoinMenuTest, TheOutOfCurrencyDialogLeadsToTheStoresViewOfItsCurrency) {
    ASSERT_NO_FATAL_FAILURE(login());
    main().changeMenu("regionNavigation/regionMenu");
    settle();
    for (unsigned view : {2u, 1u}) {
        OutCashAndCoinsMenu::viewType = view;
        open(OutCashAndCoinsMenu::MENU_ID);
        auto d = menu<OutCashAndCoinsMenu>(OutCashAndCoinsMenu::MENU_ID);
        ASSERT_TRUE(d && shown(d));
        EXPECT_EQ(d->component("cash")->visible(), view == 2);
        EXPECT_EQ(d->component("coins")->visible(), view == 1);
        EXPECT_EQ(BaseUI::partText(d->component("title_txt_outofconins").get()),
                  GlobalValue::locString(view == 2 ? "$txt_title_outofcash" : "$txt_title_outofcoin"));
        if (view == 2) screenshot("out_of_cash");
        ASSERT_NO_FATAL_FAILURE(tap(d->component("button_GetPondaroCoinsNow_ani")));
        settle();
        EXPECT_EQ(currentMenu(), CashCoinMenu::MENU_ID);
        EXPECT_EQ(CashCoinMenu::VIEW_TYPE, view);
        auto s = menu<CashCoinMenu>(CashCoinMenu::MENU_ID);
        ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
        settle();
        EXPECT_FALSE(MenuSession::get().addCashCoins);
    }
}

} // namespace
