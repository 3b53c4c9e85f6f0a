#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/IAnimatable.h"
#include "platform/display/Image.h"

namespace platform {

// An image that flips through textures, each frame with its own duration and optional sound
// hook, run when the clip enters that frame while playing (frame 0: on each new pass of a loop).
// It plays only while something advances it (usually the shared Juggler).
// "complete" is sent when the last frame's time runs out, and only when someone listens for
// it; a looping clip with a "complete" listener reports every pass.
class MovieClip : public Image, public IAnimatable {
public:
    static constexpr const char* COMPLETE = "complete";
    using Sound = std::function<void()>;

    // Throws std::invalid_argument for an empty list, a null texture or fps <= 0.
    MovieClip(std::vector<std::shared_ptr<Texture>> textures, double fps = 12);

    int numFrames() const { return int(textures_.size()); }
    void addFrame(std::shared_ptr<Texture> texture, Sound sound = {}, double duration = -1);
    void addFrameAt(int index, std::shared_ptr<Texture> texture, Sound sound = {}, double duration = -1);
    // The last frame cannot be removed (std::logic_error).
    void removeFrameAt(int index);
    std::shared_ptr<Texture> getFrameTexture(int index) const;
    void setFrameTexture(int index, std::shared_ptr<Texture> texture);
    double getFrameDuration(int index) const;
    void setFrameDuration(int index, double seconds);
    void setFrameSound(int index, Sound sound);
    const Sound& getFrameSound(int index) const;

    // Changing the rate rescales every frame's duration.
    double fps() const { return 1.0 / defaultDuration_; }
    void setFps(double fps);

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Pauses and rewinds to frame 0.
    void stop();
    bool isPlaying() const { return playing_; }
    bool loop() const { return loop_; }
    void setLoop(bool v) { loop_ = v; }
    bool isComplete() const { return !loop_ && currentTime_ >= totalTime(); }

    int currentFrame() const { return currentFrame_; }
    // Jumps to the start of the frame and shows it.
    void setCurrentFrame(int frame);
    double currentTime() const { return currentTime_; }
    double totalTime() const;

    void advanceTime(double seconds) override;

protected:
    void checkIndex(int index, bool allowEnd = false) const;
    void updateStartTimes();
    void showFrame(int frame);
    void playSound(int frame);

    std::vector<std::shared_ptr<Texture>> textures_;
    std::vector<Sound> sounds_;
    std::vector<double> durations_;
    std::vector<double> startTimes_;
    double defaultDuration_;
    double currentTime_ = 0;
    int currentFrame_ = 0;
    bool loop_ = true;
    bool playing_ = true;
};

} // namespace platform
