#pragma once
#include <cstdint>
#include <string>

#include "ServiceReply.h"

namespace gameserver {

class FormFields;
class ServerDatabase;

// "mobile_purchase_receipt.json": checks the signature of a receipt from the desktop's sandbox
// store and keeps the verdict. Only the verdict, the transaction, the product and a digest of
// the receipt are stored, never the receipt itself.
//
// A receipt is Base64 (line breaks allowed) of {"transactionIdentifier","productId",
// "purchaseDate","sig"}, sig = hex HMAC-SHA256(session key, "sandbox-receipt:" + transaction +
// ":" + product + ":" + date). Verdicts: "valid", "forged" (the signature does not match),
// "malformed" (not the receipt's JSON) and "repeated" (a valid receipt of a transaction that had
// one already).
class ReceiptVerdicts {
public:
    static inline const std::string VALID = "valid";
    static inline const std::string FORGED = "forged";
    static inline const std::string MALFORMED = "malformed";
    static inline const std::string REPEATED = "repeated";

    ReceiptVerdicts(ServerDatabase& db, std::string sessionKey);

    ServiceReply handle(const FormFields& form, int64_t now);
    // The verdict of a decoded receipt, ignoring repeats.
    std::string judge(const std::string& decoded, std::string* transaction, std::string* product) const;
    // The verdict kept last for a transaction; empty when none.
    std::string verdictOf(const std::string& transaction);
    int64_t count();

private:
    ServerDatabase& db_;
    std::string key_;
};

} // namespace gameserver
