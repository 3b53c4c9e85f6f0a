// The receipt check of the local server: the sandbox store's signature under the shared session
// key decides the verdict; only the verdict and a digest are kept.
#include <gtest/gtest.h>

#include "FormFields.h"
#include "ReceiptVerdicts.h"
#include "ServerDatabase.h"
#include "ServiceError.h"
#include "SqlConnection.h"
#include "platform/Codec.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/sdk/SdkEconomyHandler.h"

using gameserver::ReceiptVerdicts;

namespace {

// Both sides use it: receiptFor signs with this key and ReceiptVerdicts checks with it, so an
// untouched receipt passes.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Encoding is needed because Base64 text may hold +, / and = as well as line breaks; a bare +
// would be read as a space in a form.
gameserver::FormFields form(const std::string& receipt) {
    return gameserver::FormFields::parse("receipt=" + platform::urlEncode(receipt));
}

// As the social-network manager posts it: Base64 with a line break every 76 characters.
std::string posted(const std::string& receipt) { return platform::base64Encode(receipt, true); }

TEST(ReceiptVerdicts, TheSandboxSignatureDecidesAndOnlyTheVerdictIsKept) {
    gameserver::ServerDatabase db(":memory:");
    ReceiptVerdicts verdicts(db, kKey);
    const std::string good =
        platform::SdkEconomyHandler::receiptFor(kKey, "sandbox-1", "pd_cash_pack_1", "2026-12-31T10:46:11.250Z");
    // Changes the transaction but keeps the old signature, which was made for sandbox-1 and so
    // cannot fit sandbox-3.
    std::string tampered = good;
    tampered.replace(tampered.find("sandbox-1"), 9, "sandbox-3");
    struct Case {
        const char* name;
        std::string receipt;
        std::string verdict;
    };
    // The order matters: the same receipt is valid the first time and repeated the second, so
    // these two entries cannot be swapped.
    const std::vector<Case> cases = {
        {"signed by the sandbox", good, ReceiptVerdicts::VALID},
        {"the same again", good, ReceiptVerdicts::REPEATED},
        {"another key", platform::SdkEconomyHandler::receiptFor(std::string(64, '0'), "sandbox-2", "p", "2026"),
         ReceiptVerdicts::FORGED},
        {"another transaction", tampered, ReceiptVerdicts::FORGED},
        {"not JSON", "receipt", ReceiptVerdicts::MALFORMED},
        {"no signature", R"({"transactionIdentifier":"t","productId":"p","purchaseDate":"2026"})",
         ReceiptVerdicts::MALFORMED},
    };
    for (const auto& c : cases) {
        auto reply = verdicts.handle(form(posted(c.receipt)), 100);
        // A forged or malformed receipt is still an answered request: error stays 0 and the
        // judgement is in verdict.
        EXPECT_EQ(reply.body["error"], 0) << c.name;
        EXPECT_EQ(reply.body["verdict"], c.verdict) << c.name;
    }
    // This transaction was judged twice, VALID and then REPEATED; the later verdict is the one
    // returned.
    EXPECT_EQ(verdicts.verdictOf("sandbox-1"), ReceiptVerdicts::REPEATED);
    EXPECT_EQ(verdicts.verdictOf("sandbox-2"), ReceiptVerdicts::FORGED);
    EXPECT_EQ(verdicts.verdictOf("sandbox-3"), ReceiptVerdicts::FORGED);
    // Every post handled adds one to the count, the repeated and malformed ones included: six
    // here.
    EXPECT_EQ(verdicts.count(), int64_t(cases.size()));
    const std::string sig = (*platform::parseJsonStrict(good))["sig"];
    // Joins all four columns of every row into one string, so a single search shows whether the
    // signature ended up in any of them.
    const std::string rows = db.read([](gameserver::SqlConnection& c) {
        auto st = c.prepare("SELECT transaction_id, product_id, verdict, digest FROM receipt_verdicts");
        std::string all;
        while (st.step())
            for (int i = 0; i < 4; ++i) all += st.text(i) + "|";
        return all;
    });
    EXPECT_EQ(rows.find(sig), std::string::npos) << "the receipt itself is not stored";
    // The digest is taken over the receipt's decoded text, not over the Base64 form in which it
    // was posted.
    EXPECT_NE(rows.find(platform::sha256Hex(good)), std::string::npos) << rows;
}

TEST(ReceiptVerdicts, ABadFormIsRefusedAndKeepsNothing) {
    gameserver::ServerDatabase db(":memory:");
    ReceiptVerdicts verdicts(db, kKey);
    const std::pair<const char*, int> cases[] = {{"", 400}, {"not base64!", 400}};
    for (const auto& [receipt, status] : cases) {
        try {
            verdicts.handle(form(receipt), 1);
            // Reached only if handle() did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << receipt;
        } catch (const gameserver::ServiceError& e) {
            EXPECT_EQ(e.httpStatus(), status) << receipt;
        }
    }
    EXPECT_THROW(verdicts.handle(gameserver::FormFields::parse(""), 1), gameserver::ServiceError);
    try {
        // 70000 letters A are well-formed Base64, the length being a multiple of 4 (4 x 17500).
        // Only the size can be refused, hence 413 and not 400.
        verdicts.handle(form(std::string(70000, 'A')), 1);
        ADD_FAILURE() << "too large";
    } catch (const gameserver::ServiceError& e) {
        EXPECT_EQ(e.httpStatus(), 413);
    }
    // Unlike a malformed receipt, which is judged and counted, a form refused with an exception
    // leaves no row.
    EXPECT_EQ(verdicts.count(), 0);
}

} // namespace
