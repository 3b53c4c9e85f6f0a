#pragma once
#include <memory>
#include <string>

#include "game/components/vector/Vector2.h"
#include "platform/display/Sprite.h"

namespace pellix {
class Animation;
}

namespace pondaro {

// Every visible actor of a level: a display node with a logical position and depth.
class GameObject : public platform::Sprite {
public:
    explicit GameObject(const std::string& name = "");
    ~GameObject() override;

    // Display x, y and the logical position together.
    virtual void setPosition2D(double x, double y);
    virtual void setPosition(double x, double y, double z);
    Vector2 getPosition2D() const { return {x(), y()}; }
    // Disposes the display node.
    virtual void cleanUp();

    const std::shared_ptr<pellix::Animation>& bitmap() const { return _bitmap; }
    // The art ignores touches.
    void setBitmap(std::shared_ptr<pellix::Animation> bitmap);

    double nx = 0;
    double ny = 0;
    double nz = 0;
    bool active = false;
    bool dynamic = false;

protected:
    std::shared_ptr<pellix::Animation> _bitmap;
};

} // namespace pondaro
