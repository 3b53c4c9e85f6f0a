#pragma once
#include "platform/display/Point.h"
#include "ui/base/Component.h"

namespace pondaro {

class LeaderBoardInfoGroup;

// The drag detector of the intro's friends strip. It has no art: the intro puts its whole clip
// inside it, so every touch on the dialog reaches it; only those that begin inside the strip's
// rectangle (in the dialog's own coordinates, whatever its scale) drag the strip.
class LeaderboadSwipeArea : public Component {
public:
    static constexpr float SWIPE_VALVE = 5;
    struct Rect {
        float x, y, width, height;
        bool contains(const platform::Point& p) const {
            return p.x > x && p.x < x + width && p.y > y && p.y < y + height;
        }
    };
    static constexpr Rect SWIPE_RANGE = {48, 172, 540, 150};

    // The strip it drags (the intro's leaderboardGroup) and the object whose coordinates the
    // rectangle is in (the intro dialog).
    explicit LeaderboadSwipeArea(std::shared_ptr<pellix::VffClip> clip = nullptr);
    void init() override;
    void setTargets(LeaderBoardInfoGroup* group, const platform::DisplayObject* space) {
        group_ = group;
        space_ = space;
    }
    bool swipping() const { return swiping_; }

protected:
    void onPossibleSwipe(platform::Event& event);
    void startSwipe();
    void swipping(const platform::Point& offset);
    void endSwipe();

private:
    bool inArea(float globalX, float globalY) const;

    LeaderBoardInfoGroup* group_ = nullptr;
    const platform::DisplayObject* space_ = nullptr;
    platform::Point begin_;
    platform::Point last_;
    platform::Point offset_;
    bool inSwipeArea_ = false;
    bool swiping_ = false;
};

} // namespace pondaro
