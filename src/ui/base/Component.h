#pragma once
#include "ui/base/TouchableDisplayObject.h"

namespace pondaro {

// A widget that adopts a clip it is given (usually a named child of a screen's clip): the clip
// leaves its former parent and becomes the component's first child.
class Component : public TouchableDisplayObject {
public:
    explicit Component(std::shared_ptr<pellix::VffClip> clip);
};

} // namespace pondaro
