/*
 * Takes a clip out of its former parent and makes it touchable before the base class receives it;
 * null passes through.
 */
#include "ui/base/Component.h"

#include "pellix/display/VffClip.h"

namespace pondaro {

namespace {
std::shared_ptr<pellix::VffClip> adopt(std::shared_ptr<pellix::VffClip> clip) {
    if (clip) {
        clip->setTouchable(true);
        clip->removeFromParent();
    }
    return clip;
}
} // namespace

Component::Component(std::shared_ptr<pellix::VffClip> clip) : TouchableDisplayObject(adopt(std::move(clip))) {}

} // namespace pondaro
