#include "game/objects/GameObject.h"

#include "pellix/display/Animation.h"

namespace pondaro {

GameObject::GameObject(const std::string& name) { setName(name); }
GameObject::~GameObject() = default;

void GameObject::setPosition2D(double px, double py) {
    setX(static_cast<float>(px));
    setY(static_cast<float>(py));
    nx = px;
    ny = py;
}

void GameObject::setPosition(double px, double py, double pz) {
    nx = px;
    ny = py;
    nz = pz;
    setX(static_cast<float>(px));
    setY(static_cast<float>(py));
}

void GameObject::cleanUp() { platform::Sprite::dispose(); }

void GameObject::setBitmap(std::shared_ptr<pellix::Animation> bitmap) {
    _bitmap = std::move(bitmap);
    if (_bitmap) _bitmap->setTouchable(false);
}

} // namespace pondaro
