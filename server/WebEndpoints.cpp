/*
 * Answers the form-posted web endpoints for login, error records, customer service and purchases.
 * handle parses the body once and picks the method by the endpoint's name. Login, customer service
 * and the purchase check verify the posted session before doing anything else, while receipts are
 * passed on to ReceiptVerdicts. A bad session or form is thrown as a ServiceError, except in
 * purchaseCheck, which turns it into an ordinary reply. Times come from the shared server clock.
 */
#include "WebEndpoints.h"

#include <charconv>

#include "FormFields.h"
#include "ReceiptVerdicts.h"
#include "RecordStore.h"
#include "RuntimeData.h"
#include "ServerClock.h"
#include "ServerOptions.h"
#include "ServiceError.h"
#include "SessionVerifier.h"
#include "TokenAuthority.h"
#include "platform/Codec.h"
#include "platform/JsonWriter.h"

namespace gameserver {

namespace {
using Json = nlohmann::ordered_json;

// These limits bound what one request can have stored. Too many error records refuse the request,
// whereas overlong messages and most short fields are clipped to their limit.
constexpr size_t MAX_ERROR_RECORDS = 1000;
constexpr size_t MAX_MESSAGE = 16 * 1024;
constexpr size_t MAX_SHORT = 256;
constexpr size_t MAX_CAPS = 4096;
// In whole dollars and inclusive: 1000 can be allowed, 1001 cannot.
constexpr int64_t MAX_ALLOWED_PRICE = 1000;

std::string clipped(std::string s, size_t max) {
    if (s.size() > max) s.resize(max);
    return s;
}

[[noreturn]] void badForm(const std::string& why) { throw ServiceError(codes::BAD_FORMAT, 400, why); }

ServiceError sessionRefused() { return ServiceError(codes::FORBIDDEN, 403, "session not accepted"); }
} // namespace

WebEndpoints::WebEndpoints(const ServerOptions& options, ServerClock& clock, TokenAuthority& tokens,
                           SessionVerifier& sessions, RecordStore& records, ReceiptVerdicts& receipts,
                           const RuntimeData& runtime, std::string csUrl)
    : options_(options), clock_(clock), tokens_(tokens), sessions_(sessions), records_(records), receipts_(receipts),
      runtime_(runtime), csUrl_(std::move(csUrl)) {}

ServiceReply WebEndpoints::handle(const EndpointTable::Endpoint& endpoint, const std::string& body) {
    FormFields form = FormFields::parse(body);
    const std::string name = endpoint.segment;
    if (name == "mobile_login.json") return login(form);
    if (name == "mobile_error.json") return errorRecords(form);
    if (name == "mobile_c_s.json") return customerService(form);
    if (name == "mobile_purchase.json") return purchaseCheck(form);
    if (name == "mobile_purchase_receipt.json") return purchaseReceipt(form);
    // An endpoint whose segment has no branch above ends here, so a new name needs a branch as
    // well as its table entry.
    throw ServiceError(codes::SERVER_ERROR, 404, "no such endpoint " + name);
}

ServiceReply WebEndpoints::login(const FormFields& form) {
    auto session = sessions_.verify(form.value("session"));
    if (!session) throw sessionRefused();
    const int64_t now = clock_.nowSeconds();

    // A renewal returns from this branch, so it issues no token and records no login.
    if (form.value("action") == "runtime_renew") {
        // Nothing to send when the client already has this version.
        if (form.value("qrt_ver") == runtime_.version()) return ServiceReply::text("", "application/json");
        Json j;
        j["runtimeData"] = runtime_.values();
        return ServiceReply::json(j);
    }

    Json j;
    // The lifetime counts from the same clock reading that is recorded for the login. With now at
    // 1000 and a lifetime of 3600, the token expires at 4600.
    j["dvAuthToken"] = tokens_.issue(session->snid, session->qid, now + options_.tokenTtlSeconds);
    // The presence of platform, even with an empty value, marks a login to be recorded and
    // answered with experiments and runtime data. Without it the reply holds just the token.
    if (form.has("platform")) {
        records_.playerLogin(session->qid, session->snid, clipped(form.value("platform"), MAX_SHORT), now);
        j["experiments"] = runtime_.experiments();
        j["runtimeData"] = runtime_.values();
    }
    return ServiceReply::json(j);
}

ServiceReply WebEndpoints::errorRecords(const FormFields& form) {
    std::vector<RecordStore::ErrorRecord> records;
    // A batch in payload takes precedence: when it is present, a single message in the same form
    // is ignored.
    if (auto payload = form.get("payload")) {
        std::string error;
        auto list = platform::parseJsonStrict(*payload, &error);
        if (!list || !list->is_array()) badForm("payload is not a JSON list: " + error);
        // Checked before the loop, so an oversized list is refused before any of its records are
        // copied.
        if (list->size() > MAX_ERROR_RECORDS) badForm("too many error records");
        for (const auto& e : *list) {
            // One malformed element refuses the whole batch, and nothing from it is stored,
            // because records_ is called only after the loop has finished.
            if (!e.is_object() || !e.contains("m") || !e["m"].is_string()) badForm("error record without \"m\"");
            // The optional fields are lenient where "m" is strict: a missing or non-string value
            // becomes an empty string and the record is kept.
            auto text = [&](const char* key) {
                auto it = e.find(key);
                return it != e.end() && it->is_string() ? clipped(it->get<std::string>(), MAX_SHORT) : std::string();
            };
            records.push_back({clipped(e["m"].get<std::string>(), MAX_MESSAGE), text("qid"), text("ct")});
        }
    } else if (auto message = form.get("message")) {
        // The single form carries no "ct" value, so that field stays empty.
        records.push_back({clipped(*message, MAX_MESSAGE), clipped(form.value("qid"), MAX_SHORT), ""});
    } else {
        badForm("neither payload nor message");
    }
    // version and caps are read once from the form and handed over with the whole batch, not per
    // record.
    records_.errorRecords(clipped(form.value("version"), MAX_SHORT), clipped(form.value("caps"), MAX_CAPS), records,
                          clock_.nowSeconds());
    Json j;
    j["error"] = 0;
    j["stored"] = records.size();
    return ServiceReply::json(j);
}

ServiceReply WebEndpoints::customerService(const FormFields& form) {
    // The session only decides whether an answer is given; its ids play no part in the URL.
    if (!sessions_.verify(form.value("session"))) throw sessionRefused();
    Json j;
    j["csUrl"] = csUrl_;
    return ServiceReply::json(j);
}

ServiceReply WebEndpoints::purchaseCheck(const FormFields& form) {
    // A refusal is still an "allow" answer with status 200: the game shows its refusal dialog for
    // it, while a failed request would offer a network retry. Only well-formed checks of a valid
    // session are recorded.
    auto refuse = [](int code, const std::string& why) {
        Json j;
        j["allow"] = false;
        j["error"] = code;
        j["errorMessage"] = why;
        return ServiceReply::json(j);
    };
    auto session = sessions_.verify(form.value("session"));
    if (!session) return refuse(codes::FORBIDDEN, "session not accepted");
    std::string bundle = form.value("bundleid");
    // Refused rather than clipped when too long, since a shortened bundle id would be recorded as
    // a different one.
    if (bundle.empty() || bundle.size() > MAX_SHORT) return refuse(codes::BAD_FORMAT, "bad bundleid");
    std::string priceText = form.value("price");
    int64_t price = -1;
    auto [p, ec] = std::from_chars(priceText.data(), priceText.data() + priceText.size(), price);
    // The number must use up the whole text: "5.99" stops at the dot and is refused, as are an
    // empty text, an overflowing number and a negative one such as "-3".
    if (ec != std::errc() || p != priceText.data() + priceText.size() || price < 0)
        return refuse(codes::BAD_FORMAT, "price must be a whole number of dollars");
    // Both conditions must hold, so with purchases switched off even a price of 0 is denied.
    bool allowed = purchasesAllowed_ && price <= MAX_ALLOWED_PRICE;
    // Allowed and denied checks are both recorded. A denial at this point answers with "allow"
    // false alone, without the error code and message that refuse adds.
    records_.purchaseCheck(session->qid, bundle, clipped(form.value("version"), MAX_SHORT), price, allowed,
                           clock_.nowSeconds());
    Json j;
    j["allow"] = allowed;
    return ServiceReply::json(j);
}

// Only the verdict on the receipt is kept, never the receipt.
ServiceReply WebEndpoints::purchaseReceipt(const FormFields& form) {
    // The form is handed over as posted, and the reply, including any refusal, is whatever the
    // receipt handler returns.
    return receipts_.handle(form, clock_.nowSeconds());
}

} // namespace gameserver
