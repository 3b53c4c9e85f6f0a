#pragma once
#include <memory>
#include <vector>

#include "ui/base/Component.h"

namespace pondaro {

// The row of page dots of the region map: the current region's dot on frame 2.
class RegionIndicator : public Component {
public:
    static constexpr float INDICATOR_DISTANCE = 22;
    static constexpr int HIGH_LIGHT_FRAME = 2;
    static constexpr int BLACK_FRAME = 1;

    RegionIndicator(std::shared_ptr<pellix::VffClip> dot, int regionCount);
    void init() override;
    void dispose() override;
    void setCurrent(int regionIndex);

    int current() const { return current_; }
    const std::vector<std::shared_ptr<pellix::VffClip>>& dots() const { return dots_; }

private:
    int count_;
    int current_ = 1;
    std::vector<std::shared_ptr<pellix::VffClip>> dots_;
};

} // namespace pondaro
