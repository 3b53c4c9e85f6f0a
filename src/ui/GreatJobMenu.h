#pragma once
#include <any>
#include <memory>
#include <string>

#include "ui/base/BaseUI.h"

namespace platform {
class Tween;
}

namespace pondaro {

// The splash of a won level: the monkey rises from the bottom edge with the picture of the
// stars won, then the great-job text shows (and, for three stars, the sparkles). It does not
// slide and takes no back key; the next menu the level scene opens replaces it.
class GreatJobMenu : public BaseUI {
public:
    static constexpr double TWEEN_DURATION = 0.5;

    GreatJobMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);

    void init() override;
    // The star count of the win (1 to 3; another count keeps the frames shown last).
    void setData(const std::any& data) override;
    void dispose() override;
    // The monkey has arrived (the star picture, the text and the sparkles are up).
    bool arrived() const { return arrived_; }

private:
    void onArrived();

    std::shared_ptr<platform::DisplayObject> winStar_;
    std::shared_ptr<platform::Tween> rise_;
    int stars_ = 0;
    bool arrived_ = false;
};

} // namespace pondaro
