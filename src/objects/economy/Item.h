/*
 * Holds a catalog entry as read-only values: identity texts, single prices, purchase flags, links
 * to a category and a campaign, and lists of tags, adjustments and virtual prices. There are
 * accessors but no setters, so an item keeps what its constructor stored. Apart from the flags and
 * the priority, the accessors hand out references or a raw pointer into the item, so their results
 * must not outlive it.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/AccountAdjustmentRecord.h"
#include "objects/economy/EconomyRecord.h"
#include "objects/economy/Price.h"

namespace pondaro {

// A declaration is enough for a shared_ptr member. ItemGroupOf.h stores Item by value and so needs
// this header complete first.
class Category;
class Campaign;

// One catalog item.
class Item : public EconomyRecordOf<Item> {
public:
    static constexpr const char* TYPE = "Item";
    // Values to compare stereotype() with. That accessor gives plain optional text, so it can also
    // be empty or hold something else.
    static inline const std::string STEREOTYPE_PURCHASABLE = "purchasable";
    static inline const std::string STEREOTYPE_REWARD = "reward";
    static inline const std::string STEREOTYPE_SPEND = "spend";
    static inline const std::string STEREOTYPE_EXCHANGE = "exchange";

    explicit Item(Node source);

    const std::optional<std::string>& stereotype() const { return stereotype_; }
    const std::optional<std::string>& sku() const { return sku_; }
    const std::optional<std::string>& originalSku() const { return originalSku_; }
    // A shared_ptr can be null, so test each of the four single prices before dereferencing it.
    const std::shared_ptr<const Price>& price() const { return price_; }
    const std::shared_ptr<const Price>& localizedPrice() const { return localizedPrice_; }
    const std::shared_ptr<const Price>& originalPrice() const { return originalPrice_; }
    const std::shared_ptr<const Price>& originalLocalizedPrice() const { return originalLocalizedPrice_; }
    const std::optional<std::string>& code() const { return code_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    bool realPurchaseRequired() const { return realPurchaseRequired_; }
    bool realPurchaseAvailable() const { return realPurchaseAvailable_; }
    bool virtualPurchaseRequired() const { return virtualPurchaseRequired_; }
    bool virtualPurchaseAvailable() const { return virtualPurchaseAvailable_; }
    const std::optional<std::string>& categoryCode() const { return categoryCode_; }
    const std::shared_ptr<const Category>& category() const { return category_; }
    const std::shared_ptr<const Campaign>& campaign() const { return campaign_; }
    const std::optional<std::string>& campaignCode() const { return campaignCode_; }
    const std::optional<std::string>& variantCode() const { return variantCode_; }
    const std::optional<std::vector<std::string>>& tags() const { return tags_; }
    // Borrowed from xData_, which keeps the ownership: do not delete it or use it after the item
    // is gone.
    const Json* xData() const { return xData_.get(); }
    // Like the other optional lists, this has three distinct cases: no value, an empty list and a
    // filled one.
    const std::optional<std::vector<AccountAdjustmentRecord>>& adjustments() const { return adjustments_; }
    const std::optional<std::vector<Price>>& virtualPrices() const { return virtualPrices_; }
    const std::optional<std::vector<Price>>& originalVirtualPrices() const { return originalVirtualPrices_; }
    bool free() const { return free_; }
    const std::optional<std::string>& updatedAt() const { return updatedAt_; }
    int32_t priority() const { return priority_; }

private:
    std::optional<std::string> stereotype_;
    std::optional<std::string> sku_;
    std::optional<std::string> originalSku_;
    std::shared_ptr<const Price> price_;
    std::shared_ptr<const Price> localizedPrice_;
    std::shared_ptr<const Price> originalPrice_;
    std::shared_ptr<const Price> originalLocalizedPrice_;
    std::optional<std::string> code_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    // The flags, like free_ and priority_, have no default initialiser, so a constructor that
    // skips one leaves it indeterminate.
    bool realPurchaseRequired_;
    bool realPurchaseAvailable_;
    bool virtualPurchaseRequired_;
    bool virtualPurchaseAvailable_;
    std::optional<std::string> categoryCode_;
    std::shared_ptr<const Category> category_;
    std::shared_ptr<const Campaign> campaign_;
    std::optional<std::string> campaignCode_;
    std::optional<std::string> variantCode_;
    std::optional<std::vector<std::string>> tags_;
    Node xData_;
    std::optional<std::vector<AccountAdjustmentRecord>> adjustments_;
    // Held by value, so Price must be a complete type here, unlike Category.
    std::optional<std::vector<Price>> virtualPrices_;
    std::optional<std::vector<Price>> originalVirtualPrices_;
    bool free_;
    std::optional<std::string> updatedAt_;
    int32_t priority_;
};

} // namespace pondaro
