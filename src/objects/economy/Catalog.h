/*
 * Holds the items, campaigns and categories of one catalog document as ready-made records. Those
 * given as JSON objects share that document, so a copied Item keeps all of it in memory.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/economy/Campaign.h"
#include "objects/economy/Category.h"
#include "objects/economy/EconomyRecord.h"
#include "objects/economy/Item.h"

namespace pondaro {

// The whole catalog as the economy module gives it.
class Catalog : public EconomyRecordOf<Catalog> {
public:
    static constexpr const char* TYPE = "Catalog";

    explicit Catalog(Node source);

    // No value when the key is missing or null; an empty JSON list gives an empty vector instead.
    const std::optional<std::vector<Item>>& items() const { return items_; }
    const std::optional<std::vector<Campaign>>& campaigns() const { return campaigns_; }
    const std::optional<std::vector<Category>>& categories() const { return categories_; }

private:
    std::optional<std::vector<Item>> items_;
    std::optional<std::vector<Campaign>> campaigns_;
    std::optional<std::vector<Category>> categories_;
};

} // namespace pondaro
