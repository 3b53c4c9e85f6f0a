/*
 * Holds one campaign as values read once at construction, with no setters. The accessors lend
 * references into the record, so they last no longer than the campaign itself.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/model/EconomyRecord.h"
#include "game/economy/model/Item.h"

namespace pondaro {

// A promotion campaign with its items.
class Campaign : public EconomyRecordOf<Campaign> {
public:
    static constexpr const char* TYPE = "Campaign";

    explicit Campaign(Node source);

    const std::optional<std::string>& code() const { return code_; }
    const Json* xData() const { return xData_.get(); }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    // The optional lets an absent list differ from an empty one, so test it before looping.
    const std::optional<std::vector<Item>>& items() const { return items_; }
    // Both times stay as the text that was read; parse them before comparing.
    const std::optional<std::string>& releasesAt() const { return releasesAt_; }
    const std::optional<std::string>& expiresAt() const { return expiresAt_; }

private:
    std::optional<std::string> code_;
    Node xData_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::vector<Item>> items_;
    std::optional<std::string> releasesAt_;
    std::optional<std::string> expiresAt_;
};

} // namespace pondaro
