/*
 * Keeps one amount with its currency code and a real-money flag, fixed at construction.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/EconomyRecord.h"

namespace pondaro {

// A price in one currency.
class Price : public EconomyRecordOf<Price> {
public:
    static constexpr const char* TYPE = "Price";

    explicit Price(Node source);

    const std::optional<std::string>& currencyCode() const { return currencyCode_; }
    // Binary floating point: 0.1 + 0.2 does not equal 0.3, so avoid exact comparison of sums.
    double price() const { return price_; }
    bool isRealMoney() const { return isRealMoney_; }

private:
    std::optional<std::string> currencyCode_;
    double price_;
    bool isRealMoney_;
};

} // namespace pondaro
