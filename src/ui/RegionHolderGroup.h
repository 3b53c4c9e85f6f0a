#pragma once
#include "ui/base/SwipeableItem.h"

namespace pondaro {

// The sliding strip of the region map: passes the swipe state on to its region holders.
class RegionHolderGroup : public SwipeableItem {
public:
    RegionHolderGroup() : SwipeableItem(nullptr) {}
    void intoSwipeState() override {
        SwipeableItem::intoSwipeState();
        for (const auto& child : children())
            if (auto item = std::dynamic_pointer_cast<SwipeableItem>(child)) item->intoSwipeState();
    }
    void outOfSwipeState() override {
        SwipeableItem::outOfSwipeState();
        for (const auto& child : children())
            if (auto item = std::dynamic_pointer_cast<SwipeableItem>(child)) item->outOfSwipeState();
    }
};

} // namespace pondaro
