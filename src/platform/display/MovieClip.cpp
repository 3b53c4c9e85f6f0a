/*
 * Plays a list of textures as timed frames, each with a duration and an optional sound. Textures,
 * sounds and durations are parallel vectors that must change together, and updateStartTimes() must
 * follow each change to the durations, since seeking, totalTime() and advanceTime() read the start
 * times. advanceTime() moves the clock, plays the sounds of frames it enters and dispatches
 * COMPLETE at the end of a pass. The visible texture is swapped through showFrame().
 */
#include "platform/display/MovieClip.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

namespace {
const std::shared_ptr<Texture>& firstFrame(const std::vector<std::shared_ptr<Texture>>& textures, double fps) {
    if (textures.empty()) throw std::invalid_argument("MovieClip: no frames");
    // Written as a negation so that NaN is refused too.
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: frame rate must be positive");
    for (auto& t : textures)
        if (!t) throw std::invalid_argument("MovieClip: null frame texture");
    return textures.front();
}
} // namespace

// The base class is built first, so firstFrame() checks and reads the vector before the body moves
// it away.
MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> textures, double fps)
    : Image(firstFrame(textures, fps)), defaultDuration_(1.0 / fps) {
    textures_ = std::move(textures);
    sounds_.resize(textures_.size());
    durations_.assign(textures_.size(), defaultDuration_);
    updateStartTimes();
}

void MovieClip::checkIndex(int index, bool allowEnd) const {
    // With 3 frames, indices 0 to 2 are valid; allowEnd admits 3 as well, for inserting after the
    // last frame.
    int limit = numFrames() + (allowEnd ? 1 : 0);
    if (index < 0 || index >= limit)
        throw std::out_of_range("MovieClip: frame " + std::to_string(index) + " out of range (" +
                                std::to_string(numFrames()) + " frames)");
}

// Durations 0.1, 0.2 and 0.1 give start times 0, 0.1 and 0.3, and a totalTime() of 0.4.
void MovieClip::updateStartTimes() {
    startTimes_.resize(durations_.size());
    double t = 0;
    for (size_t i = 0; i < durations_.size(); ++i) {
        startTimes_[i] = t;
        t += durations_[i];
    }
}

void MovieClip::showFrame(int frame) { setTexture(textures_[size_t(frame)]); }

void MovieClip::playSound(int frame) {
    // A copy: the sound may replace itself or edit the frames.
    if (Sound sound = sounds_[size_t(frame)]) sound();
}

void MovieClip::addFrame(std::shared_ptr<Texture> texture, Sound sound, double duration) {
    addFrameAt(numFrames(), std::move(texture), std::move(sound), duration);
}

void MovieClip::addFrameAt(int index, std::shared_ptr<Texture> texture, Sound sound, double duration) {
    checkIndex(index, true);
    if (!texture) throw std::invalid_argument("MovieClip: null frame texture");
    textures_.insert(textures_.begin() + index, std::move(texture));
    sounds_.insert(sounds_.begin() + index, std::move(sound));
    // A negative duration means the default one here, while setFrameDuration() turns it into 0.
    durations_.insert(durations_.begin() + index, duration < 0 ? defaultDuration_ : duration);
    updateStartTimes();
}

void MovieClip::removeFrameAt(int index) {
    checkIndex(index);
    if (numFrames() == 1) throw std::logic_error("MovieClip: a movie clip keeps at least one frame");
    textures_.erase(textures_.begin() + index);
    sounds_.erase(sounds_.begin() + index);
    durations_.erase(durations_.begin() + index);
    updateStartTimes();
    // Removing any of 3 frames while frame 2 is current makes frame 1 current; the time is held
    // within the shorter total.
    if (currentFrame_ >= numFrames()) currentFrame_ = numFrames() - 1;
    if (currentTime_ > totalTime()) currentTime_ = totalTime();
    // Shown even if the index is unchanged, because another texture may now be at that index.
    showFrame(currentFrame_);
}

std::shared_ptr<Texture> MovieClip::getFrameTexture(int index) const {
    checkIndex(index);
    return textures_[size_t(index)];
}

void MovieClip::setFrameTexture(int index, std::shared_ptr<Texture> texture) {
    checkIndex(index);
    if (!texture) throw std::invalid_argument("MovieClip: null frame texture");
    textures_[size_t(index)] = std::move(texture);
    if (index == currentFrame_) showFrame(index);
}

double MovieClip::getFrameDuration(int index) const {
    checkIndex(index);
    return durations_[size_t(index)];
}

void MovieClip::setFrameDuration(int index, double seconds) {
    checkIndex(index);
    durations_[size_t(index)] = seconds < 0 ? 0 : seconds;
    updateStartTimes();
}

void MovieClip::setFrameSound(int index, Sound sound) {
    checkIndex(index);
    sounds_[size_t(index)] = std::move(sound);
}

// The reference lasts only until frames are added or removed.
const MovieClip::Sound& MovieClip::getFrameSound(int index) const {
    checkIndex(index);
    return sounds_[size_t(index)];
}

void MovieClip::setFps(double fps) {
    if (fps <= 0) throw std::invalid_argument("MovieClip: frame rate must be positive");
    // Going from 10 to 20 frames a second gives a factor of 0.5: a 0.3 second frame becomes 0.15,
    // and the current time is halved too, so the clip keeps its place.
    double next = 1.0 / fps, factor = next / defaultDuration_;
    for (auto& d : durations_) d *= factor;
    currentTime_ *= factor;
    defaultDuration_ = next;
    updateStartTimes();
}

void MovieClip::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

void MovieClip::setCurrentFrame(int frame) {
    checkIndex(frame);
    currentFrame_ = frame;
    // Jumps to the start of the frame without playing its sound.
    currentTime_ = startTimes_[size_t(frame)];
    showFrame(frame);
}

double MovieClip::totalTime() const { return startTimes_.back() + durations_.back(); }

void MovieClip::advanceTime(double seconds) {
    int shown = currentFrame_;
    // An endless step would never be used up.
    double pending = std::isfinite(seconds) ? seconds : 0;
    for (;;) {
        const double total = totalTime();
        const int last = numFrames() - 1;
        // With no length to play, a looping clip with a COMPLETE listener would never use up its
        // pending time.
        if (total <= 0) break;
        bool rewound = false;
        if (loop_ && currentTime_ >= total) {
            currentTime_ = 0;
            currentFrame_ = 0;
            rewound = true;
        }
        // A clip that does not loop stops here once at its end, so later steps do not dispatch
        // COMPLETE again.
        if (!playing_ || pending <= 0 || currentTime_ >= total) break;
        // Frame 0 is entered again on every pass after the first.
        if (rewound) playSound(0);
        currentTime_ += pending;
        pending = 0;
        bool completed = false;
        // Each frame passed plays its sound, but the texture waits until the step settles. A frame
        // of zero length is passed at once.
        while (currentTime_ >= startTimes_[size_t(currentFrame_)] + durations_[size_t(currentFrame_)]) {
            if (currentFrame_ != last) {
                playSound(++currentFrame_);
                continue;
            }
            if (hasEventListener(COMPLETE)) {
                // With a total of 0.4, time 0.35 and a step of 0.2, the clock reaches 0.55: it is
                // set back to 0.4 and 0.15 stays pending for the next round.
                pending = currentTime_ - total;
                currentTime_ = total;
                completed = true;
            } else if (loop_) {
                // Whole passes a long step spans are skipped, sounds and all.
                currentTime_ = std::fmod(currentTime_, total);
                currentFrame_ = 0;
                playSound(0);
                continue;
            } else {
                currentTime_ = total;
            }
            break;
        }
        if (!completed) break;
        // The last frame is put up before the listener runs.
        if (currentFrame_ != shown) showFrame(shown = currentFrame_);
        // The listener may stop, rewind or loop the clip; the time left over is played after it.
        dispatchEventWith(COMPLETE);
        if (isDisposed()) return;
        // A listener that called setCurrentFrame() or stop() has already changed the texture, so
        // the record of what is shown is taken afresh.
        shown = currentFrame_;
    }
    if (currentFrame_ != shown) showFrame(currentFrame_);
}

} // namespace platform
