#pragma once
#include <cstdint>
#include <string>

namespace pondaro {

// The economy's error codes; 0 is success and has no text of its own.
class EconomyErrorCode {
public:
    static constexpr int32_t PURCHASE_REJECTED = 10;
    static constexpr int32_t INSUFFICIENT_CURRENCY = 11;
    static constexpr int32_t INSUFFICIENT_GOODS = 12;
    static constexpr int32_t LOCAL_STORAGE_STARTUP_ERROR = 20;
    static constexpr int32_t LOCAL_STORAGE_ACCESS_ERROR = 21;
    static constexpr int32_t PARSE_ERROR = 30;
    static constexpr int32_t SERVER_COMMUNICATION_ERROR = 31;
    static constexpr int32_t SERVER_REJECTED_REQUEST = 32;
    static constexpr int32_t INVALID_ITEM_SKU = 40;
    static constexpr int32_t FAILED_TO_RESTORE = 41;
    static constexpr int32_t BILLING_NOT_SUPPORTED = 42;
    static constexpr int32_t DEVELOPER_ERROR = 43;
    static constexpr int32_t PREPARE_INCENTIVE_ERROR = 44;
    static constexpr int32_t APPLY_INCENTIVE_ERROR = 45;
    static constexpr int32_t UNKNOWN_ERROR = 50;

    // "Purchase Rejected" and so on; any other code "Unsupported Error Code(<code>)".
    static std::string getDisplayValue(int32_t code);
};

} // namespace pondaro
