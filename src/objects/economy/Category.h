#pragma once
#include "objects/economy/ItemGroupOf.h"

namespace pondaro {

// A catalog category with its items.
class Category : public ItemGroupOf<Category> {
public:
    static constexpr const char* TYPE = "Category";

    explicit Category(Node source) : ItemGroupOf(std::move(source)) {}
};

} // namespace pondaro
