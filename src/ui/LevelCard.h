#pragma once
#include <memory>

#include "ui/base/SwipeableItem.h"

namespace pondaro {

struct LevelObject;

// One card of the level page: the level number and its stars, or the lock.
class LevelCard : public SwipeableItem {
public:
    LevelCard(std::shared_ptr<pellix::VffClip> clip, std::shared_ptr<LevelObject> level, int position);
    void init() override;
    void setData(const std::shared_ptr<LevelObject>& level);
    void dispose() override;

    int position() const { return position_; }
    const std::shared_ptr<LevelObject>& level() const { return level_; }
    int levelNumber() const { return number_; }
    bool locked() const { return locked_; }
    int starNum() const { return starNum_; }
    // The whole drawing of the card takes its touches (its parts are not touchable themselves).
    platform::DisplayObject* hitTest(const platform::Point& localPoint, bool forTouch = true) override;

protected:
    void onTouch(platform::Event& event) override;

private:
    int position_;
    std::shared_ptr<LevelObject> level_;
    int number_ = 0;
    bool locked_ = true;
    int starNum_ = 0;
};

} // namespace pondaro
