#pragma once
#include <memory>

#include "platform/display/Rectangle.h"
#include "ui/base/SwipeableItem.h"

namespace platform {
class Image;
class Tween;
} // namespace platform

namespace pondaro {

class RegionMenu;

// One page of the region map: the region's picture (or the lock), tapped to enter the region.
class RegionHolder : public SwipeableItem {
public:
    static constexpr float REGION_IMG_WIDTH = 540;
    static constexpr float REGION_IMG_HEIGHT = 442;
    // Where a tap counts, in the holder's own (unscaled) coordinates.
    static constexpr platform::Rectangle TOUCH_RECT{50, 25, 300, 260};

    RegionHolder(RegionMenu* menu, int regionIndex);
    void init() override;
    void dispose() override;

    // Sets the lock and the index and draws the picture again.
    void lock(bool locked, int regionIndex);
    // Fades the laid-over lock away (nothing when none is laid over).
    void unlockRegionTween(double duration);

    int regionIndex() const { return regionIndex_; }
    bool locked() const { return locked_; }
    const std::shared_ptr<platform::Image>& picture() const { return picture_; }
    const std::shared_ptr<platform::Image>& lockOver() const { return lockOver_; }
    std::string pictureName() const { return pictureName_; }

    platform::DisplayObject* hitTest(const platform::Point& localPoint, bool forTouch = true) override;

protected:
    void onTouch(platform::Event& event) override;

private:
    std::shared_ptr<platform::Image> regionImage(const std::string& name) const;
    void place(const std::shared_ptr<platform::Image>& image);

    RegionMenu* menu_;
    int regionIndex_ = 1;
    bool locked_ = true;
    std::string pictureName_;
    std::shared_ptr<platform::Image> picture_;
    std::shared_ptr<platform::Image> lockOver_;
};

} // namespace pondaro
