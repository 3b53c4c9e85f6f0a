/*
 * Gathers the key strings of the server runtime values, so that code asking RuntimeManager for a
 * value shares one spelling. The struct holds no state and needs no instance.
 */
#pragma once

namespace pondaro {

// The keys of the server runtime values; each value is its own name.
struct RuntimeConstants {
    // RuntimeManager reads the message list under this key while it initializes, and hands the
    // result to its messaging manager.
    static constexpr const char* FEATURE_MOBILE_MESSAGING_KEY = "FEATURE_MOBILE_MESSAGING_KEY";
    // Lookup compares keys exactly, including letter case, so a changed string here reads as a
    // missing value and raises no error.
    static constexpr const char* MOBILE_ADNET_ENABLE_ANDROID = "MOBILE_ADNET_ENABLE_ANDROID";
    static constexpr const char* MOBILE_ADNET_ANDROID_PUB_ID = "MOBILE_ADNET_ANDROID_PUB_ID";
    static constexpr const char* MOBILE_ADNET_ANDROID_BANNER_ID = "MOBILE_ADNET_ANDROID_BANNER_ID";
    static constexpr const char* MOBILE_ADNET_ANDROID_INTERSTITIAL_ID = "MOBILE_ADNET_ANDROID_INTERSTITIAL_ID";
    // The Amazon keys are entries of their own: RuntimeManager does not fall back from one key to
    // another.
    static constexpr const char* MOBILE_ADNET_AMAZON_PUB_ID = "MOBILE_ADNET_AMAZON_PUB_ID";
    static constexpr const char* MOBILE_ADNET_AMAZON_BANNER_ID = "MOBILE_ADNET_AMAZON_BANNER_ID";
    static constexpr const char* MOBILE_ADNET_AMAZON_INTERSTITIAL_ID = "MOBILE_ADNET_AMAZON_INTERSTITIAL_ID";
    static constexpr const char* MOBILE_ADNET_PUB_ID = "MOBILE_ADNET_PUB_ID";
    static constexpr const char* MOBILE_ADNET_BANNER_ID = "MOBILE_ADNET_BANNER_ID";
    static constexpr const char* MOBILE_ADNET_INTERSTITIAL_ID = "MOBILE_ADNET_INTERSTITIAL_ID";
    static constexpr const char* MOBILE_ADNET_IPAD_PUB_ID = "MOBILE_ADNET_IPAD_PUB_ID";
    static constexpr const char* MOBILE_ADNET_IPAD_BANNER_ID = "MOBILE_ADNET_IPAD_BANNER_ID";
    static constexpr const char* MOBILE_ADNET_IPAD_INTERSTITIAL_ID = "MOBILE_ADNET_IPAD_INTERSTITIAL_ID";
    // A constant fixes the key, not the type of its value; the caller picks the form by calling
    // getValue, getRawValueAsString, getJsonValue or getAndSplitString.
    static constexpr const char* MOBILE_DESPERATE_BUY_BASE_PRICE = "MOBILE_DESPERATE_BUY_BASE_PRICE";
    static constexpr const char* MOBILE_POWERUP_PRICES = "MOBILE_POWERUP_PRICES";
    static constexpr const char* MOBILE_BUNDLE_PACKAGES = "MOBILE_BUNDLE_PACKAGES";
    static constexpr const char* MOBILE_SLOT_MACHINE = "MOBILE_SLOT_MACHINE";
    static constexpr const char* MOBILE_PROMOTION = "MOBILE_PROMOTION";
    // A preview key is looked up independently of the key without the suffix, so either can be
    // present alone.
    static constexpr const char* MOBILE_PROMOTION_PREVIEW = "MOBILE_PROMOTION_PREVIEW";
    static constexpr const char* MOBILE_BFF_PU_INFO = "MOBILE_BFF_PU_INFO";
    static constexpr const char* MOBILE_BFF_PU_INFO_PREVIEW = "MOBILE_BFF_PU_INFO_PREVIEW";
    static constexpr const char* MOBILE_DBH_DEBUG = "MOBILE_DBH_DEBUG";
    static constexpr const char* MOBILE_LOG_LEVEL = "MOBILE_LOG_LEVEL";
    static constexpr const char* MOBILE_QRT_CHECK_LIMIT = "MOBILE_QRT_CHECK_LIMIT";
    static constexpr const char* MOBILE_MAX_UNLOCKED_LEVEL = "MOBILE_MAX_UNLOCKED_LEVEL";
};

} // namespace pondaro
