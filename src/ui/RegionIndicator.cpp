/*
 * Lays out one dot per region by cloning the supplied dot, then moves the highlight by switching
 * frames. Region indexes count from 1 while the dot vector counts from 0, and an index outside the
 * row lights no dot.
 */
#include "ui/RegionIndicator.h"

#include "pellix/display/VffClip.h"

namespace pondaro {

RegionIndicator::RegionIndicator(std::shared_ptr<pellix::VffClip> dot, int regionCount)
    : Component(std::move(dot)), count_(regionCount) {}

void RegionIndicator::init() {
    Component::init();
    if (!_bg) return;
    // The row is centred on the place of the first dot.
    const float centre = _bg->x();
    // Five dots around x 320 start at 320 - 22 * 4 / 2 = 276 and end at 364. The original dot is
    // the first of the row, so its x is read before the loop moves it.
    const float first = centre - INDICATOR_DISTANCE * float(count_ - 1) / 2;
    dots_.push_back(_bg);
    for (int i = 1; i < count_; ++i) {
        auto dot = _bg->clone();
        addChild(dot);
        dots_.push_back(dot);
    }
    for (size_t i = 0; i < dots_.size(); ++i) {
        dots_[i]->setX(first + INDICATOR_DISTANCE * float(i));
        dots_[i]->setY(_bg->y());
        dots_[i]->gotoAndStop(i == 0 ? HIGH_LIGHT_FRAME : BLACK_FRAME);
    }
    current_ = 1;
}

void RegionIndicator::setCurrent(int regionIndex) {
    if (regionIndex == current_) return;
    if (current_ >= 1 && current_ <= int(dots_.size())) dots_[size_t(current_ - 1)]->gotoAndStop(BLACK_FRAME);
    if (regionIndex >= 1 && regionIndex <= int(dots_.size()))
        dots_[size_t(regionIndex - 1)]->gotoAndStop(HIGH_LIGHT_FRAME);
    current_ = regionIndex;
}

void RegionIndicator::dispose() {
    if (disposed_) return;
    dots_.clear();
    Component::dispose();
}

} // namespace pondaro
