/*
 * Holds the kind, code and amount of one account change, read from its JSON when the record is
 * made and not changed by any method here. The entry points that build it come from
 * EconomyRecordOf.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/EconomyRecord.h"

namespace pondaro {

// One change to the player's account that an item or a transaction makes.
class AccountAdjustmentRecord : public EconomyRecordOf<AccountAdjustmentRecord> {
public:
    static constexpr const char* TYPE = "AccountAdjustmentRecord";
    // Values to compare type() with; the constructor accepts other texts too.
    static inline const std::string TYPE_GRANT_GOOD = "GRANT_GOOD";
    static inline const std::string TYPE_REMOVE_GOOD = "REMOVE_GOOD";
    static inline const std::string TYPE_GRANT_CURRENCY = "GRANT_CURRENCY";
    static inline const std::string TYPE_REDUCE_CURRENCY = "REDUCE_CURRENCY";

    explicit AccountAdjustmentRecord(Node source);

    const std::optional<std::string>& type() const { return type_; }
    const std::optional<std::string>& code() const { return code_; }
    // NaN when absent, so test for that before adding it to a balance.
    double amount() const { return amount_; }

private:
    std::optional<std::string> type_;
    std::optional<std::string> code_;
    double amount_;
};

} // namespace pondaro
