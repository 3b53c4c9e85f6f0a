#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/components/vector/Vector2.h"
#include "platform/display/Sprite.h"

namespace pellix {
class Animation;
}

namespace pondaro {

struct GameTween;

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

    // A level-time tween of a progress t from 0 to 1 on the level's tween manager (it stands
    // still while the level is paused). Without a tween manager the last step and the end run
    // at once and the answer is null.
    static std::shared_ptr<GameTween> runProgressTween(double duration, std::function<void(double t)> step,
                                                       std::function<void()> done);
    // Drops the tween without completing it; the pointer is cleared.
    static void cancelProgressTween(std::shared_ptr<GameTween>& tween);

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
