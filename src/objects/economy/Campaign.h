/*
 * Adds a start and an end to a group of items, both read once in the constructor.
 */
#pragma once
#include <optional>
#include <string>

#include "objects/economy/ItemGroupOf.h"

namespace pondaro {

// A promotion campaign with its items, and when it runs.
class Campaign : public ItemGroupOf<Campaign> {
public:
    static constexpr const char* TYPE = "Campaign";

    explicit Campaign(Node source)
        : ItemGroupOf(std::move(source)), releasesAt_(text("releasesAt")), expiresAt_(text("expiresAt")) {}

    // Kept as plain text: a malformed date does not throw here, as it would through time().
    const std::optional<std::string>& releasesAt() const { return releasesAt_; }
    const std::optional<std::string>& expiresAt() const { return expiresAt_; }

private:
    std::optional<std::string> releasesAt_;
    std::optional<std::string> expiresAt_;
};

} // namespace pondaro
