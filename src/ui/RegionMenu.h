#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Point.h"
#include "ui/base/SwipeableUI.h"

namespace platform {
class Image;
class Tween;
} // namespace platform

namespace pondaro {

class PromoObject;
class RegionHolder;
class RegionHolderGroup;
class RegionIndicator;
struct RegionObject;

// The world map "regionNavigation/regionMenu": one page per region, 500 px apart on a strip the
// player drags sideways and that snaps to a page; a tap on an open region enters it.
class RegionMenu : public SwipeableUI {
public:
    static constexpr float REGION_HOLDER_DIS_X = 500;
    static constexpr double DRAG_DURATION = 0.6;
    static constexpr float FLICK_UNIT = 30;
    static constexpr double AUTO_OPEN_DELAY = 0.5;
    static constexpr int PROMOTION_LEVEL = 7;
    // The centre of the production screen; set once at start-up.
    static inline platform::Point CENTER_POINT{320, 480};
    // The map opens the slot machine by itself once a run.
    static inline bool autoOpenSlotMachine = true;
    static void resetForTests();

    RegionMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~RegionMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void dispose() override;

    void navigateToUnlockedRegion();
    void holderTapped(RegionHolder& holder);

    // The regions of the region table: the unbroken run of keys "1", "2"...
    int regionTableCount() const;
    int current() const { return current_; }
    int regionCount() const { return int(holders_.size()); }
    bool sliding() const { return slideLock_; }
    int lastStep() const { return lastStep_; }
    bool unlockShow() const { return unlockShow_; }
    const std::shared_ptr<RegionHolderGroup>& strip() const { return strip_; }
    const std::vector<std::shared_ptr<RegionHolder>>& holders() const { return holders_; }
    const std::shared_ptr<RegionIndicator>& indicator() const { return indicator_; }
    // The star counter of a region (1 is the clip's own), or null.
    std::shared_ptr<platform::DisplayObject> starCounter(int regionIndex) const;
    // The resistance a drag step meets at the ends of the strip (never turned around).
    static float resist(float dx, float stripX, float lastLeftEdge);
    // The region a drag ending with that last step leads to from the current one.
    static int regionAfterDrag(int current, int lastStep, int count);

protected:
    void swipping(platform::Point& offset) override;
    void endSwipe(const platform::Touch& touch) override;
    void onTouchEnded(platform::Event& event) override;

private:
    void readRegions();
    void snapSlide();
    void snapEnded();
    void placeMap();
    void updateRegionView();
    void updateHolders();
    void openByItself();
    template <class F>
    void later(double seconds, F&& f);

    std::vector<std::shared_ptr<RegionObject>> regions_;
    int unlocked_ = 1;
    int current_ = -1;
    bool slideLock_ = false;
    bool unlockShow_ = false;
    bool promotionOpened_ = false;
    int lastStep_ = 0;
    std::shared_ptr<platform::Tween> snapTween_;
    std::shared_ptr<RegionHolderGroup> strip_;
    std::vector<std::shared_ptr<RegionHolder>> holders_;
    std::shared_ptr<RegionIndicator> indicator_;
    std::vector<std::shared_ptr<platform::DisplayObject>> counters_; // index 0: region 2
    std::shared_ptr<platform::DisplayObject> starRegion_;
    std::shared_ptr<platform::Image> background_;
    std::shared_ptr<PromoObject> promo_;
    float starRegionX_ = 0;
};

} // namespace pondaro
