#pragma once
#include <memory>

#include "game/objects/GameObject.h"

namespace pondaro {

// The tip overlay of a vine: frames 0-2 grow in, 2 rests, 3-4 grow over the next cell.
class VineHead : public GameObject {
public:
    VineHead();
    ~VineHead() override;
    void setState(int frame);
    void remove();
    int frame() const { return frame_; }

private:
    std::shared_ptr<pellix::Animation> anim_;
    int frame_ = 0;
};

} // namespace pondaro
