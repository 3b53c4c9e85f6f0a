#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pellix/resource/AnimationData.h"
#include "platform/display/MovieClip.h"

namespace pellix {

class AnimationResource;

// A pooled frame animation: a movie clip with a time table per frame, reverse play and an
// early end frame. It runs on the shared animation clock only while it is on the stage.
// Instances come from AnimationResource::getInstance and go back with remove() or dispose().
class Animation : public platform::MovieClip {
public:
    // The data must hold at least one frame.
    static std::shared_ptr<Animation> create(std::shared_ptr<const AnimationData> data, AnimationResource* owner);
    Animation(std::shared_ptr<const AnimationData> data, AnimationResource* owner);
    ~Animation() override;

    // The animation's name; nothing can change it.
    const std::string& name() const { return name_; }
    unsigned FPS() const { return fps_; }
    const AnimationData& data() const { return *data_; }

    bool reservePlay() const { return reservePlay_; }
    void setReservePlay(bool v) { reservePlay_ = v; }
    // Free slots for the caller; the framework never reads them.
    bool active = false;
    std::string preservedString;

    // Scale relative to the data's own scale; -1 mirrors at the base size.
    float userScaleX() const;
    void setUserScaleX(float v);
    float userScaleY() const;
    void setUserScaleY(float v);

    // Subscribes to its own stage events, which put it on and off the animation clock.
    void initialize();
    void gotoAndStop(int frame);
    // An early end frame (0: none) ends the run at that frame.
    void gotoAndPlay(int frame, int earlyEndFrame = 0);
    int startFrame() const;
    int finalFrame() const;
    int earlyEndFrame() const { return earlyEnd_; }
    // True once a non-looping run has reached its end (the early end frame's end, if any).
    bool isComplete() const;

    void onRemoved();
    // Off the clock, stage subscriptions dropped, back to the pool. It stays in its parent.
    void remove();
    // As remove(), and every listener on it is dropped. The instance stays in its pool.
    void dispose() override;

    void advanceTime(double seconds) override;

    // Bumped each time the pool hands the instance out, so stale holders can tell.
    uint64_t generation() const { return generation_; }
    bool onClock() const;

private:
    friend class AnimationResource;
    // The pool's own end of the instance.
    void destroy();
    void markHandedOut() { ++generation_; }
    void jump(int frame);
    int clampFrame(int frame) const;
    // Run end: the early end frame when it lies ahead in the playing order, else the final frame.
    int runFinal() const;
    void computeEnds();
    double endTime(int frame) const;
    double beginTime(int frame) const;

    std::shared_ptr<const AnimationData> data_;
    AnimationResource* owner_;
    std::string name_;
    unsigned fps_;
    bool reservePlay_ = false;
    float baseScaleX_, baseScaleY_;
    int earlyEnd_ = 0;
    int shownFrame_ = 0;
    uint64_t generation_ = 0;
    bool destroyed_ = false;
    // Running end time of each frame in ascending order.
    std::vector<double> ends_;
};

} // namespace pellix
