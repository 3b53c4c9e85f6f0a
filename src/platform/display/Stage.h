#pragma once
#include <cstdint>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

class Painter;

// The root of the tree: a fixed logical size (the renderer stretches it over the view port)
// and a background colour.
class Stage : public DisplayObjectContainer {
public:
    explicit Stage(float stageWidth = 640, float stageHeight = 960, uint32_t color = 0x000000);

    float stageWidth() const { return stageWidth_; }
    float stageHeight() const { return stageHeight_; }
    void setStageSize(float w, float h) {
        stageWidth_ = w;
        stageHeight_ = h;
    }
    // 0xRRGGBB; frames are cleared with it, opaque.
    uint32_t color() const { return color_; }
    void setColor(uint32_t c) { color_ = c & 0xFFFFFFu; }

    // Points outside the stage hit nothing; inside, the top-most object or the stage itself.
    DisplayObject* hitTest(const Point& stagePoint, bool forTouch = true) override;

    // One frame: clears with the stage colour, draws the tree, ends the frame.
    void draw(Painter& painter);
    // Sends "enterFrame" (data: seconds as double) to every object that listens for it.
    void broadcastEnterFrame(double seconds);

private:
    float stageWidth_, stageHeight_;
    uint32_t color_;
};

} // namespace platform
