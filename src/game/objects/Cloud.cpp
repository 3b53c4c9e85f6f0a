#include "game/objects/Cloud.h"

namespace pondaro {

// Least body: the cloud's drift and strike come with the special bubbles.
Cloud::Cloud() : GameObject("cloud") { setTouchable(false); }
Cloud::~Cloud() = default;
void Cloud::cleanUp() {
    _rack = nullptr;
    GameObject::cleanUp();
}

} // namespace pondaro
