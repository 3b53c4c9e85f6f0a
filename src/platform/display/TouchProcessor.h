#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "platform/display/Touch.h"

namespace platform {

class Stage;

// Turns pointer input into touch events on the stage's objects. A touch begins on the top-most
// visible touchable object under it and stays with that object for its moves and its end,
// wherever the finger goes; the event bubbles from that object up through its ancestors.
// Moves of a pointer that is not down are ignored.
class TouchProcessor {
public:
    explicit TouchProcessor(std::shared_ptr<Stage> stage) : stage_(std::move(stage)) {}

    // Position in stage coordinates; `time` in seconds (stored on the touch).
    void process(TouchPhase phase, float stageX, float stageY, int id = 0, double time = 0);
    void began(float x, float y, int id = 0) { process(TouchPhase::Began, x, y, id); }
    void moved(float x, float y, int id = 0) { process(TouchPhase::Moved, x, y, id); }
    void ended(float x, float y, int id = 0) { process(TouchPhase::Ended, x, y, id); }
    // Ends every open touch where it is (the window lost focus).
    void cancelAll();

    bool isDown(int id = 0) const { return touches_.count(id) != 0; }
    size_t openTouches() const { return touches_.size(); }

private:
    void deliver(const Touch& touch);
    // A touch whose object, or an ancestor of it, left its parent after the touch began (a
    // timeline showing another frame of a pressed button) goes on with the innermost of its
    // former ancestors that still hangs where it hung, so its end still reaches the button and
    // the screen around it. A target that no longer exists ends its touch quietly.
    void retarget(Touch& touch, int id);

    std::weak_ptr<Stage> stage_;
    std::map<int, Touch> touches_;
    std::map<int, std::vector<std::weak_ptr<DisplayObject>>> chains_;
};

} // namespace platform
