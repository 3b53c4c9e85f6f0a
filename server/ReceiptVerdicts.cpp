/*
 * Judges posted receipts and records the results in receipt_verdicts. handle() decodes the form
 * field, has judge() check its contents and signature, then settles repeats and inserts the row in
 * one write transaction. Malformed and forged receipts are recorded too and answered with error 0,
 * while a missing, empty, oversized or undecodable field throws before anything is stored.
 */
#include "ReceiptVerdicts.h"

#include <openssl/crypto.h>

#include "FormFields.h"
#include "ServerDatabase.h"
#include "ServiceError.h"
#include "platform/Codec.h"
#include "platform/JsonWriter.h"

namespace gameserver {

namespace {
constexpr size_t MAX_RECEIPT = 64 * 1024;
constexpr size_t MAX_FIELD = 256;

// A missing key and a value that isn't a string both come back empty, so judge() needs just one
// test for them.
std::string field(const nlohmann::ordered_json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

ReceiptVerdicts::ReceiptVerdicts(ServerDatabase& db, std::string sessionKey) : db_(db), key_(std::move(sessionKey)) {
    db_.write([](SqlTransaction& tx) {
        tx.prepare("CREATE TABLE IF NOT EXISTS receipt_verdicts("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, transaction_id TEXT NOT NULL, "
                   "product_id TEXT NOT NULL, verdict TEXT NOT NULL, digest TEXT NOT NULL)")
            .run();
        tx.commit();
    });
}

// Sets the two outputs only once the fields pass: a malformed receipt leaves them untouched and is
// stored with empty ids, a forged one with the ids it claims.
std::string ReceiptVerdicts::judge(const std::string& decoded, std::string* transaction, std::string* product) const {
    auto receipt = platform::parseJsonStrict(decoded);
    if (!receipt || !receipt->is_object()) return MALFORMED;
    const std::string t = field(*receipt, "transactionIdentifier");
    const std::string p = field(*receipt, "productId");
    const std::string d = field(*receipt, "purchaseDate");
    const std::string sig = field(*receipt, "sig");
    if (t.empty() || p.empty() || d.empty() || sig.empty() || t.size() > MAX_FIELD || p.size() > MAX_FIELD)
        return MALFORMED;
    *transaction = t;
    *product = p;
    // The signer must join the same parts in this order: T1, gold and 2020 give
    // "sandbox-receipt:T1:gold:2020". The lengths are compared first because CRYPTO_memcmp reads
    // the same number of bytes from both sides.
    const std::string expected = platform::hmacSha256Hex(key_, "sandbox-receipt:" + t + ":" + p + ":" + d);
    // Compared in constant time: the signature is what a forger would probe.
    if (sig.size() != expected.size() || CRYPTO_memcmp(sig.data(), expected.data(), sig.size()) != 0) return FORGED;
    return VALID;
}

ServiceReply ReceiptVerdicts::handle(const FormFields& form, int64_t now) {
    auto receipt = form.get("receipt");
    if (!receipt || receipt->empty()) throw ServiceError(codes::BAD_FORMAT, 400, "no receipt");
    // Limits the encoded text before it is decoded: 65536 base64 characters hold at most 49152
    // bytes.
    if (receipt->size() > MAX_RECEIPT) throw ServiceError(codes::OUT_OF_RANGE, 413, "receipt too large");
    auto decoded = platform::base64Decode(*receipt);
    if (!decoded) throw ServiceError(codes::BAD_FORMAT, 400, "receipt is not base64");
    std::string transaction, product;
    const std::string judged = judge(*decoded, &transaction, &product);
    const std::string digest = platform::sha256Hex(*decoded);
    std::string verdict;
    db_.write([&](SqlTransaction& tx) {
        std::string v = judged;
        // Only earlier VALID rows count, so a forged receipt can't use up a transaction id. T1
        // sent forged, then genuine twice, is recorded as FORGED, VALID, REPEATED.
        if (v == VALID) {
            auto seen = tx.prepare("SELECT COUNT(*) FROM receipt_verdicts WHERE transaction_id = ?1 AND verdict = ?2");
            seen.bindText(1, transaction).bindText(2, VALID);
            if (seen.step() && seen.integer(0) > 0) v = REPEATED;
        }
        tx.prepare("INSERT INTO receipt_verdicts(received, transaction_id, product_id, verdict, digest) "
                   "VALUES(?1, ?2, ?3, ?4, ?5)")
            .bindInt(1, now)
            .bindText(2, transaction)
            .bindText(3, product)
            .bindText(4, v)
            .bindText(5, digest)
            .run();
        tx.commit();
        verdict = v;
    });
    nlohmann::ordered_json j;
    j["error"] = 0;
    j["verdict"] = verdict;
    return ServiceReply::json(j);
}

std::string ReceiptVerdicts::verdictOf(const std::string& transaction) {
    return db_.read([&](SqlConnection& c) {
        // Ids grow with each insert, so this picks the newest row whatever its verdict; after the
        // T1 sequence above it gives REPEATED.
        auto st = c.prepare("SELECT verdict FROM receipt_verdicts WHERE transaction_id = ?1 ORDER BY id DESC LIMIT 1");
        st.bindText(1, transaction);
        return st.step() ? st.text(0) : std::string();
    });
}

int64_t ReceiptVerdicts::count() {
    return db_.read([](SqlConnection& c) {
        auto st = c.prepare("SELECT COUNT(*) FROM receipt_verdicts");
        // COUNT without GROUP BY yields one row even for an empty table.
        st.step();
        return st.integer(0);
    });
}

} // namespace gameserver
