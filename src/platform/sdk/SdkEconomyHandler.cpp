/*
 * Plays a store: it serves a catalog, turns a purchase into a delivery and keeps that delivery on
 * file until the game finishes it. initializeWithDelegate has to come before purchases and
 * start-up, because it fills the callback slots through which deliveries and purchase results go
 * out. A purchase is looked up, put through the current mode, added to the pending list, saved and
 * only then delivered; finishing removes it, saves and confirms. Start-up delivers what is still
 * pending again, so one transaction can reach the game more than once. Catalog and pending list
 * are read on first use and then held in memory.
 */
#include "platform/sdk/SdkEconomyHandler.h"

#include <cstdio>
#include <random>

#include "platform/Codec.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/W3cDateTime.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SdkAnonymousAccount.h"
#include "platform/sdk/SecretRedactor.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;

// The delegate's slots the sandbox answers.
constexpr size_t HANDLE_PURCHASE = 2;
// These numbers are positions in the list of callback ids given to initializeWithDelegate, so they
// must match the order in which the caller lists them.
constexpr size_t PURCHASE_FINISHED = 3;
constexpr size_t PURCHASE_WARNING = 4;
constexpr size_t PURCHASE_ERROR = 5;
constexpr size_t PURCHASE_CANCELLED = 6;

// One value for the whole process, not one per handler. As a function-local static it is built on
// first use, whatever the order in which other statics are initialized.
std::string& modeOverride() {
    static std::string mode;
    return mode;
}

std::string text(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The error pointer must not be null, as it is written without a check. The path is what gets
// opened, while shown is the name used in messages. JSON that parses but is, say, an array fails
// as "not a JSON object".
std::optional<Json> readObject(const std::string& path, const std::string& shown, std::string* error) {
    std::string why;
    auto body = Storage::readFile(path, &why);
    std::optional<Json> parsed;
    if (body) parsed = parseJsonStrict(*body, &why);
    if (!parsed || !parsed->is_object()) {
        *error = shown + " cannot be read (" + (parsed ? std::string("not a JSON object") : why) + ")";
        return std::nullopt;
    }
    return parsed;
}
} // namespace

const std::vector<std::string>& SdkEconomyHandler::modes() {
    static const std::vector<std::string> m = {"approve", "cancel", "error", "warning", "noAnswer", "deliverTwice"};
    return m;
}

// The text is not checked here; purchaseMode passes over an unknown mode and goes on to the
// setting.
void SdkEconomyHandler::setPurchaseModeOverride(const std::string& mode) { modeOverride() = mode; }
void SdkEconomyHandler::resetForTests() { modeOverride().clear(); }

// The fixed prefix keeps receipts apart from session signatures made with the same key: those sign
// a text that starts with "24:", so neither signature can serve as the other.
std::string SdkEconomyHandler::receiptSignature(const std::string& key, const std::string& transaction,
                                                const std::string& product, const std::string& date) {
    return hmacSha256Hex(key, "sandbox-receipt:" + transaction + ":" + product + ":" + date);
}

std::string SdkEconomyHandler::receiptFor(const std::string& key, const std::string& transaction,
                                          const std::string& product, const std::string& date) {
    Json r = Json::object();
    r["transactionIdentifier"] = transaction;
    r["productId"] = product;
    r["purchaseDate"] = date;
    r["sig"] = receiptSignature(key, transaction, product, date);
    return writeJson(r);
}

// A valid override wins, then a valid setting, then "approve". A bad override is skipped silently,
// while a bad setting is reported each time it is consulted.
std::string SdkEconomyHandler::purchaseMode() const {
    auto valid = [](const std::string& m) {
        for (const auto& k : modes())
            if (k == m) return true;
        return false;
    };
    if (!modeOverride().empty() && valid(modeOverride())) return modeOverride();
    if (auto* h = host()) {
        auto it = h->settings().find(MODE_SETTING);
        if (it != h->settings().end()) {
            if (it->is_string() && valid(it->get<std::string>())) return it->get<std::string>();
            ErrorHook::report("desktop SDK", DesktopSdkExtension::SETTINGS_FILE + ": \"" + MODE_SETTING +
                                                 "\" is not one of approve, cancel, error, warning, noAnswer, "
                                                 "deliverTwice; approve used");
        }
    }
    return "approve";
}

// Masks a list built for the journal, so call still receives the real arguments.
nlohmann::json SdkEconomyHandler::journalArgs(const std::string& op, const std::vector<NativeValue>& args) const {
    nlohmann::json list = SdkModuleHandler::journalArgs(op, args);
    // The economy key is the last argument of both start-up forms.
    if (op == "initializeWithDelegate" && !list.empty()) list.back() = SecretRedactor::MASK;
    return list;
}

void SdkEconomyHandler::loadCatalog() {
    if (catalogLoaded_) return;
    // Set before the attempt, so a failed load is reported once and not retried; the catalog then
    // stays an empty object.
    catalogLoaded_ = true;
    std::string error;
    const std::string own = Storage::storagePath(CATALOG_FILE);
    if (Storage::exists(own)) {
        // The catalog in the storage directory replaces the shipped one whole, with no merging. If
        // it cannot be read, control falls through to the shipped one.
        if (auto c = readObject(own, CATALOG_FILE, &error)) {
            catalog_ = std::move(*c);
            return;
        }
        ErrorHook::report("desktop SDK", error + "; the shipped catalog is used");
    }
    auto shipped = Storage::assetPath(SHIPPED_CATALOG);
    if (!shipped || !Storage::exists(*shipped)) {
        ErrorHook::report("desktop SDK", SHIPPED_CATALOG + " is missing; the store is empty");
        return;
    }
    if (auto c = readObject(*shipped, SHIPPED_CATALOG, &error))
        catalog_ = std::move(*c);
    else
        ErrorHook::report("desktop SDK", error + "; the store is empty");
}

void SdkEconomyHandler::loadPending() {
    if (pendingLoaded_) return;
    // Set first so that the file is read once; a second read would append the same purchases
    // again.
    pendingLoaded_ = true;
    const std::string file = Storage::storagePath(PENDING_FILE);
    if (!Storage::exists(file)) return;
    std::string error;
    auto p = readObject(file, PENDING_FILE, &error);
    if (!p || !p->contains("purchases") || !(*p)["purchases"].is_array()) {
        // Left in place for a look: nothing is written over it until a purchase changes the list.
        ErrorHook::report("desktop SDK", (p ? PENDING_FILE + " has no \"purchases\" list" : error) +
                                             "; no purchase is delivered again");
        return;
    }
    // Entries without an identifier are dropped, since finish finds a purchase by it. They vanish
    // from the file at the next save.
    for (const auto& e : (*p)["purchases"])
        if (e.is_object() && !text(e, "transactionIdentifier").empty()) pending_.push_back(e);
}

bool SdkEconomyHandler::savePending() {
    Json file = Json::object();
    file["purchases"] = pending_;
    std::string error;
    if (Storage::writeFileAtomic(Storage::storagePath(PENDING_FILE), writeJson(file) + "\n", &error)) return true;
    ErrorHook::report("desktop SDK", "could not write " + PENDING_FILE + ": " + error);
    return false;
}

// Returns the first match as a pointer into the list, so it holds only while that list is left
// unchanged.
const SdkEconomyHandler::Json* SdkEconomyHandler::findIn(const Json& list, const char* key,
                                                         const std::string& value) const {
    if (!list.is_array()) return nullptr;
    for (const auto& e : list)
        if (e.is_object() && text(e, key) == value) return &e;
    return nullptr;
}

// Looks in the top-level items first, then in those nested in campaigns, then in categories. An
// empty value is refused because text() gives "" for a missing field, which would match an entry
// lacking the key.
const SdkEconomyHandler::Json* SdkEconomyHandler::findItem(const char* key, const std::string& value) const {
    if (value.empty()) return nullptr;
    if (auto it = catalog_.find("items"); it != catalog_.end())
        if (const Json* e = findIn(*it, key, value)) return e;
    for (const char* group : {"campaigns", "categories"}) {
        auto g = catalog_.find(group);
        if (g == catalog_.end() || !g->is_array()) continue;
        for (const auto& c : *g)
            if (c.is_object() && c.contains("items"))
                if (const Json* e = findIn(c["items"], key, value)) return e;
    }
    return nullptr;
}

std::string SdkEconomyHandler::newTransactionId() {
    // Wall clock, a counter and random bits: unique across runs and within one.
    std::random_device rd;
    // Each draw gives 32 bits: one fills the upper half, the other the lower. The buffer holds 16
    // hex digits and the closing null. With a wall clock of 1700000000000, the third id is
    // "sandbox-1700000000000-3-" and those digits.
    const uint64_t r = (uint64_t(rd()) << 32) ^ rd();
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(r));
    return "sandbox-" + std::to_string(MainLoop::instance().clock().wallMs()) + "-" + std::to_string(++counter_) + "-" +
           buf;
}

// The array access is unchecked, so slot must be below the array's size of 12. An empty slot means
// the delegate gave no callback id there.
void SdkEconomyHandler::answerSlot(size_t slot, const Json& payload) {
    auto* h = host();
    if (!h || slots_[slot].empty()) {
        if (h) h->journal("economy: no handler to answer (initializeWithDelegate first)");
        return;
    }
    h->answer(slots_[slot], payload);
}

// The receipt goes into a copy, so the pending entry never holds it. It signs the stored
// transaction, SKU and timestamp, so a repeated delivery under the same key carries the same
// receipt. Without a key the delivery still goes out, only unsigned.
void SdkEconomyHandler::deliver(const Json& purchase) {
    Json data = purchase;
    std::string error;
    if (auto key = SdkAnonymousAccount::sessionKey(&error))
        data["receiptData"] = receiptFor(*key, text(purchase, "transactionIdentifier"),
                                         text(purchase, "itemProcessorSku"), text(purchase, "timestamp"));
    else
        ErrorHook::report("desktop SDK", "a delivery goes without its receipt: " + error);
    Json payload = Json::object();
    payload["errorCode"] = 0;
    payload["data"] = std::move(data);
    answerSlot(HANDLE_PURCHASE, payload);
}

void SdkEconomyHandler::purchase(const std::string& itemText) {
    loadCatalog();
    std::string why;
    auto item = parseJsonStrict(itemText, &why);
    // Text that is not JSON and an item without a SKU both give an empty string, which findItem
    // refuses, so both end in the code 40 answer below. That answer comes before the mode is
    // consulted, so even "noAnswer" does not silence it.
    const std::string sku = item && item->is_object() ? text(*item, "sku") : std::string();
    const Json* known = findItem("sku", sku);
    auto failure = [&](int code, const std::string& message) {
        Json p = Json::object();
        p["errorCode"] = code;
        p["errorStr"] = message;
        p["data"] = Json{{"itemSku", sku}, {"errorMsg", message}};
        return p;
    };
    if (!known) {
        answerSlot(PURCHASE_ERROR, failure(40, item ? "Invalid Item SKU" : "the item is not JSON: " + why));
        return;
    }
    const std::string mode = purchaseMode();
    // This mode and the three below return before a transaction is made, so they leave nothing
    // pending.
    if (mode == "noAnswer") return;
    if (mode == "cancel") {
        answerSlot(PURCHASE_CANCELLED, failure(10, "The player cancelled the purchase."));
        return;
    }
    if (mode == "error") {
        answerSlot(PURCHASE_ERROR, failure(10, "Purchase Rejected"));
        return;
    }
    if (mode == "warning") {
        answerSlot(PURCHASE_WARNING, failure(31, "The store could not confirm the purchase yet."));
        return;
    }
    Json p = Json::object();
    p["itemCode"] = text(*known, "code");
    p["itemName"] = text(*known, "name");
    p["itemDescription"] = text(*known, "description");
    p["quantity"] = 1;
    p["timestamp"] = W3cDateTime::format(MainLoop::instance().clock().wallMs());
    p["transactionIdentifier"] = newTransactionId();
    p["isRestore"] = false;
    p["itemProcessorSku"] = sku;
    // The price is copied in whatever JSON type the catalog has, and both fields are left out when
    // there is none.
    if (auto pr = known->find("price"); pr != known->end()) {
        p["itemPrice"] = *pr;
        p["itemLocalizedPrice"] = *pr;
    }
    p["purchaseState"] = "PURCHASED";
    // Must come before the append and save: the file is rewritten whole, and purchases kept by an
    // earlier run would be lost if they had not been read in.
    loadPending();
    // Kept before it is delivered: a run that ends before the game finishes it delivers it again.
    pending_.push_back(p);
    // A failed save is reported but does not hold back the delivery; the purchase is then pending
    // in memory only.
    savePending();
    deliver(p);
    // Both deliveries carry the same transaction identifier, but there is one pending entry: the
    // first finishPurchase confirms it and a second is merely journalled.
    if (mode == "deliverTwice") deliver(p);
}

void SdkEconomyHandler::finish(const std::string& purchaseText) {
    auto* h = host();
    auto parsed = parseJsonStrict(purchaseText);
    // Unreadable text leaves the id empty, which matches nothing: loadPending drops entries
    // without an identifier and purchase always sets one.
    const std::string id = parsed && parsed->is_object() ? text(*parsed, "transactionIdentifier") : std::string();
    loadPending();
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (text(pending_[i], "transactionIdentifier") != id) continue;
        // Copied before the erase destroys the entry. The confirmation sends back this stored
        // record, not the text the game passed in.
        Json done = pending_[i];
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        // Saved before the confirmation goes out, so a run that ends right after it does not
        // deliver the purchase again, provided the write succeeded.
        savePending();
        Json payload = Json::object();
        payload["errorCode"] = 0;
        payload["data"] = std::move(done);
        answerSlot(PURCHASE_FINISHED, payload);
        return;
    }
    if (h) h->journal("economy: finishPurchase of a transaction that is not pending");
}

NativeValue SdkEconomyHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    auto* h = host();
    if (op == "initializeWithDelegate") {
        // The key (the last argument) is accepted whatever it is and not kept.
        slots_.fill("");
        // A repeated call starts from empty slots, so no callback id of an earlier delegate
        // survives. Entries that are not strings leave their slot empty, and those past the
        // twelfth are ignored.
        auto list = parseJsonStrict(textArg(args, 0));
        if (list && list->is_array())
            for (size_t i = 0; i < slots_.size() && i < list->size(); ++i)
                if ((*list)[i].is_string()) slots_[i] = (*list)[i].get<std::string>();
        return nullptr;
    }
    if (op == "startupWithSnid3" || op == "startupWithSnid5") {
        // The two callback ids follow one leading argument in the first form and three in the
        // second: for startupWithSnid5 they are arguments 3 and 4, counted from 0.
        const size_t first = op == "startupWithSnid3" ? 1 : 3;
        const std::string cache = textArg(args, first);
        const std::string result = textArg(args, first + 1);
        loadCatalog();
        loadPending();
        started_ = true;
        if (h) {
            h->answer(cache, Json::object());
            h->answer(result, Json{{"errorCode", 0}, {"errorMsg", ""}});
        }
        // Follows both start-up answers. Each start-up call repeats this for what is still
        // unfinished, not just the first.
        for (const auto& p : pending_) deliver(p);
        return true;
    }
    if (op == "hasStarted") return started_;
    if (op == "offlineModeAvailable") return false;
    if (op == "getTestEnvironment") return 0;
    if (op == "locale") return "en_US";
    if (op == "catalog") {
        loadCatalog();
        return writeJson(catalog_);
    }
    if (op == "itemWithSku" || op == "itemWithCode") {
        loadCatalog();
        const Json* item = findItem(op == "itemWithSku" ? "sku" : "code", textArg(args, 0));
        return item ? NativeValue(writeJson(*item)) : NativeValue(nullptr);
    }
    if (op == "campaignWithCode" || op == "categoryWithCode") {
        loadCatalog();
        auto g = catalog_.find(op == "campaignWithCode" ? "campaigns" : "categories");
        // Searches only the group's own entries, whereas findItem goes down into the items they
        // contain.
        const Json* found = g == catalog_.end() ? nullptr : findIn(*g, "code", textArg(args, 0));
        return found ? NativeValue(writeJson(*found)) : NativeValue(nullptr);
    }
    if (op == "purchaseItem") {
        purchase(textArg(args, 0));
        return nullptr;
    }
    if (op == "finishPurchase") {
        finish(textArg(args, 0));
        return nullptr;
    }
    if (op == "fetchCatalogWithBlock" || op == "fetchCurrenciesAndGoodsWithBlock" ||
        op == "fetchPlayerDetailsWithBlock") {
        loadCatalog();
        Json p = Json{{"errorCode", 0}};
        // The other two fetches succeed with an empty object.
        p["data"] = op == "fetchCatalogWithBlock" ? catalog_ : Json::object();
        if (h) h->answer(textArg(args, 0), p);
        return nullptr;
    }
    // Both operations answer with an error. The comparison adds 0 or 1, so prepareIncentive gives
    // 44 and applyIncentive 45.
    if (op == "prepareIncentive" || op == "applyIncentive") {
        if (h)
            h->answer(textArg(args, 2),
                      Json{{"errorCode", 44 + (op == "applyIncentive")}, {"errorMsg", "no incentives in the sandbox"}});
        return nullptr;
    }
    // Everything else (virtual economy, settings, messages) is only journalled.
    return nullptr;
}

namespace {
// Registration happens as a side effect of initializing this constant. The reset clears the shared
// mode override only; a handler's catalog, pending list and slots stay.
[[maybe_unused]] const bool s_resetRegistered =
    ResetList::add(Layer::platform, "SdkEconomyHandler", [] { SdkEconomyHandler::resetForTests(); });
} // namespace

} // namespace platform
