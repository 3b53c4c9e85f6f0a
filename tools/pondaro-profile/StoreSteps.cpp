// The store's steps on the sandbox store of the desktop SDK: the catalog, the sandbox's answer to
// a purchase, and purchases (one may end the run between the grant and its save).
#include <iostream>
#include <set>
#include <sstream>

#include "Runner.h"
#include "engine/model/ModelManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/StoreManager.h"
#include "objects/PlayerInfo.h"
#include "objects/economy/AccountAdjustmentRecord.h"
#include "objects/economy/Item.h"
#include "objects/economy/Price.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkEconomyHandler.h"
#include "platform/sdk/SdkJournal.h"
#include "ui/ArtDialog.h"

using namespace pondaro;
using platform::SdkEconomyHandler;

namespace profiletool {

namespace {

constexpr int64_t kPurchaseWaitMs = 20000;
// Turns a killed purchase may take to reach its grant.
constexpr int kKillTurns = 5000;

StoreManager& store(Runner& r, const Step& s) {
    r.needServer(s);
    r.needProfile(s);
    if (!GlobalValue::storeKitManager) s.fail("the store is not open (it opens with the login)");
    return *GlobalValue::storeKitManager;
}

// The purchases the sandbox store has not seen finished.
size_t pendingPurchases() {
    auto text = platform::Storage::readFile(platform::Storage::storagePath(SdkEconomyHandler::PENDING_FILE));
    if (!text) return 0;
    auto parsed = platform::parseJsonStrict(*text);
    if (!parsed || !parsed->is_object() || !parsed->contains("purchases") || !(*parsed)["purchases"].is_array())
        return 0;
    return (*parsed)["purchases"].size();
}

std::string describe(const Item& item) {
    std::ostringstream out;
    out << item.code().value_or("?") << " sku " << item.sku().value_or("?");
    if (item.price())
        out << " " << item.price()->currencyCode().value_or("?") << " "
            << platform::writeJson(Json(item.price()->price()));
    if (item.adjustments())
        for (const auto& a : *item.adjustments())
            out << " +" << platform::writeJson(Json(a.amount())) << " " << a.code().value_or(a.type().value_or("?"));
    if (item.tags())
        for (const auto& t : *item.tags()) out << " #" << t;
    out << " \"" << item.name().value_or("") << "\"";
    return out.str();
}

struct Wallet {
    int64_t cash = 0, coins = 0;
    static Wallet of(Runner& r) {
        auto& info = *r.ppm().playerInfo();
        return {info.myCash(), info.myCoins()};
    }
    bool operator!=(const Wallet& o) const { return cash != o.cash || coins != o.coins; }
};

std::string granted(const Wallet& before, const Wallet& after) {
    std::string out;
    if (after.cash != before.cash)
        out += " cash " + std::string(after.cash > before.cash ? "+" : "") + std::to_string(after.cash - before.cash);
    if (after.coins != before.coins)
        out +=
            " coins " + std::string(after.coins > before.coins ? "+" : "") + std::to_string(after.coins - before.coins);
    return out.empty() ? "nothing granted" : "granted" + out;
}

} // namespace

void addStoreSteps(Runner& r) {
    r.addStep("catalog", [](Runner& r, const Step& s) {
        s.argc(1);
        auto items = store(r, s).getAvailableItems();
        if (!r.options().quiet)
            for (const auto& item : items) std::cout << "item " << describe(item) << "\n";
        r.setNote(std::to_string(items.size()) + " items");
    });
    // The sandbox's answer to the purchases that follow, as the debug cheat sets it.
    r.addStep("store-mode", [](Runner& r, const Step& s) {
        s.argc(2);
        r.needServer(s);
        const auto& modes = SdkEconomyHandler::modes();
        if (std::find(modes.begin(), modes.end(), s.w[1]) == modes.end()) {
            std::string list;
            for (const auto& m : modes) list += (list.empty() ? "" : ", ") + m;
            s.fail("the store modes are " + list);
        }
        SdkEconomyHandler::setPurchaseModeOverride(s.w[1]);
    });
    // "purchase CODE": buys one and waits until the purchase is finished (or 20 s have passed).
    // "purchase CODE kill": the run ends as a kill would right after the grant, before its save
    // is answered, and starts again on the same storage folder (log in again to see the outcome).
    r.addStep("purchase", [](Runner& r, const Step& s) {
        if (s.w.size() != 2 && !(s.w.size() == 3 && s.w[2] == "kill")) s.fail("purchase CODE [kill]");
        auto& st = store(r, s);
        std::string why;
        auto item = st.getItemWithCode(s.w[1], &why);
        if (!item) s.fail("the catalog has no item \"" + s.w[1] + "\"" + (why.empty() ? "" : ": " + why));
        const Wallet before = Wallet::of(r);
        st.purchaseItem(*item, 1);
        if (s.w.size() == 3) {
            int turns = 0;
            while (turns++ < kKillTurns && !(Wallet::of(r) != before)) r.loop().turn();
            const bool grantedFirst = Wallet::of(r) != before;
            r.restart();
            r.setNote(grantedFirst ? "killed after the grant" : "killed before the grant");
            return;
        }
        for (int64_t waited = 0; waited < kPurchaseWaitMs; waited += 100) {
            r.loop().drain();
            if (pendingPurchases() == 0 && ModelManager::instance().busySaves().empty()) break;
            r.advance(100);
        }
        std::string note = granted(before, Wallet::of(r));
        if (pendingPurchases()) note += ", unfinished";
        if (ArtDialogManager::isShowing()) note += ", " + ArtDialog::getInstance()->text();
        r.setNote(note);
    });

    // Purchases the sandbox store delivered on this device, each counted once (the journal keeps
    // every answer, deliveries again included).
    r.addValue("bought", [](Runner& r, const Step& s) -> Json {
        r.needServer(s);
        std::set<std::string> ids;
        const std::string key = "\"transactionIdentifier\":\"";
        for (const auto& line : platform::SdkJournal(platform::DesktopSdkExtension::JOURNAL_FILE).readLines()) {
            if (line.find(" answer ECONOMY_handlePurchase") == std::string::npos) continue;
            auto at = line.find(key);
            if (at == std::string::npos) continue;
            at += key.size();
            ids.insert(line.substr(at, line.find('"', at) - at));
        }
        return ids.size();
    });
    r.addValue("pending", [](Runner& r, const Step& s) -> Json {
        r.needServer(s);
        return pendingPurchases();
    });
    r.addValue("items", [](Runner& r, const Step& s) -> Json { return store(r, s).getAvailableItems().size(); });
}

} // namespace profiletool
