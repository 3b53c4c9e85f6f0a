/*
 * Maps an error code to a fixed English text through one switch, with a fallback that carries the
 * number.
 */
#include "objects/economy/EconomyErrorCode.h"

namespace pondaro {

std::string EconomyErrorCode::getDisplayValue(int32_t code) {
    // The code is a plain integer, not an enum, so the compiler gives no warning when a new
    // constant has no case here.
    switch (code) {
    case PURCHASE_REJECTED: return "Purchase Rejected";
    case INSUFFICIENT_CURRENCY: return "Insufficient Currency";
    case INSUFFICIENT_GOODS: return "Insufficient Goods";
    case LOCAL_STORAGE_STARTUP_ERROR: return "Local Storage Startup Error";
    case LOCAL_STORAGE_ACCESS_ERROR: return "Local Storage Access Error";
    case PARSE_ERROR: return "Parse Error";
    case SERVER_COMMUNICATION_ERROR: return "Server Communication Error";
    case SERVER_REJECTED_REQUEST: return "Server Rejected Request";
    case INVALID_ITEM_SKU: return "Invalid Item SKU";
    case FAILED_TO_RESTORE: return "Failed To Restore";
    case BILLING_NOT_SUPPORTED: return "Billing Not Supported";
    case DEVELOPER_ERROR: return "Developer Error";
    case PREPARE_INCENTIVE_ERROR: return "Prepare Incentive Error";
    case APPLY_INCENTIVE_ERROR: return "Apply Incentive Error";
    case UNKNOWN_ERROR: return "Unknown Error";
    // 99 gives "Unsupported Error Code(99)". Success, 0, lands here too, so check for it before
    // asking for a text.
    default: return "Unsupported Error Code(" + std::to_string(code) + ")";
    }
}

} // namespace pondaro
