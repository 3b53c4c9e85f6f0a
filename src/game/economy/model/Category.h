/*
 * Holds one category as values read once at construction, with no setters. What the accessors
 * return belongs to the record and must be copied to outlive it.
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

// A catalog category with its items.
class Category : public EconomyRecordOf<Category> {
public:
    static constexpr const char* TYPE = "Category";

    explicit Category(Node source);

    const std::optional<std::string>& code() const { return code_; }
    // Borrowed from xData_, so the caller must not delete it.
    const Json* xData() const { return xData_.get(); }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::optional<std::vector<Item>>& items() const { return items_; }

private:
    std::optional<std::string> code_;
    // Keeps the data behind the raw pointer that xData() hands out.
    Node xData_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::vector<Item>> items_;
};

} // namespace pondaro
