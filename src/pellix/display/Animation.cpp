/*
 * Plays a frame sequence against a table of running end times, forwards or in reverse. Stage
 * events put the instance on the shared juggler and take it off; while it is there, advanceTime()
 * moves the time, steps the frames and sends COMPLETE at the run's end. Time counts from the start
 * of the run in playing order, so both directions share one loop. remove() and dispose() hand the
 * instance back to its owner, while destroy() ends it for good.
 */
#include "pellix/display/Animation.h"

#include <algorithm>

#include "pellix/resource/AnimationResource.h"
#include "platform/ScriptValue.h"
#include "platform/display/Juggler.h"

namespace pellix {

namespace {
// Key of the two stage subscriptions an instance makes on itself.
const char kStageTag = 0;
} // namespace

std::shared_ptr<Animation> Animation::create(std::shared_ptr<const AnimationData> data, AnimationResource* owner) {
    return std::make_shared<Animation>(std::move(data), owner);
}

Animation::Animation(std::shared_ptr<const AnimationData> data, AnimationResource* owner)
    : platform::MovieClip(data->textures, data->fps), data_(data), owner_(owner), name_(data->name),
      // A uint of the format: a frame rate of any size wraps instead of being undefined.
      fps_(platform::script::toUint32(data->fps)), baseScaleX_(static_cast<float>(data->scaleX)),
      baseScaleY_(static_cast<float>(data->scaleY)) {
    // Surplus durations are ignored, and frames without one keep what the base constructor gave
    // them.
    for (size_t i = 0; i < data->durations.size() && int(i) < numFrames(); ++i)
        setFrameDuration(int(i), data->durations[i]);
    setScaleX(baseScaleX_);
    setScaleY(baseScaleY_);
    computeEnds();
}

Animation::~Animation() = default;

// With a base scale of 0.5, a user scale of -1 sets scaleX to -0.5 and reads back as -1.
float Animation::userScaleX() const { return scaleX() / baseScaleX_; }
void Animation::setUserScaleX(float v) { setScaleX(baseScaleX_ * v); }
float Animation::userScaleY() const { return scaleY() / baseScaleY_; }
void Animation::setUserScaleY(float v) { setScaleY(baseScaleY_ * v); }

// remove() drops both subscriptions, so this must run again before a returned instance can follow
// the stage once more.
void Animation::initialize() {
    addEventListener(ADDED_TO_STAGE, &kStageTag, [this](platform::Event&) {
        // The juggler is given a shared pointer, so an instance that no shared_ptr owns is not
        // added.
        if (auto self = std::static_pointer_cast<Animation>(weak_from_this().lock()))
            platform::Juggler::main().add(self);
    });
    addEventListener(REMOVED_FROM_STAGE, &kStageTag, [this](platform::Event&) { onRemoved(); });
}

int Animation::startFrame() const { return reservePlay_ ? numFrames() - 1 : 0; }
int Animation::finalFrame() const { return reservePlay_ ? 0 : numFrames() - 1; }

int Animation::clampFrame(int frame) const { return std::clamp(frame, 0, numFrames() - 1); }

// Zero means no early end, so frame 0 cannot be one. With 10 frames, 4 ends the run at frame 4,
// while 0 or 12 falls back to finalFrame().
int Animation::runFinal() const {
    if (earlyEnd_ > 0 && earlyEnd_ < numFrames()) return earlyEnd_;
    return finalFrame();
}

// Rebuilt on every jump and every round of advanceTime(), so a changed duration takes effect
// there. Durations 0.1, 0.2 and 0.3 give ends 0.1, 0.3 and 0.6.
void Animation::computeEnds() {
    ends_.resize(durations_.size());
    double sum = 0;
    for (size_t i = 0; i < durations_.size(); ++i) ends_[i] = sum += durations_[i];
}

// In reverse the table is read from its far end: with ends 0.1, 0.3 and 0.6, frame 2 plays first
// and ends at 0.6 - 0.3 = 0.3, and frame 0 ends at 0.6.
double Animation::endTime(int frame) const {
    if (!reservePlay_) return ends_[frame];
    return ends_.back() - (frame > 0 ? ends_[frame - 1] : 0.0);
}

double Animation::beginTime(int frame) const {
    if (!reservePlay_) return frame > 0 ? ends_[frame - 1] : 0.0;
    return ends_.back() - ends_[frame];
}

// Sets frame, time and texture together; recording shownFrame_ spares the next advance from
// setting the same texture again.
void Animation::jump(int frame) {
    computeEnds();
    currentFrame_ = clampFrame(frame);
    currentTime_ = beginTime(currentFrame_);
    setTexture(textures_[currentFrame_]);
    shownFrame_ = currentFrame_;
}

void Animation::gotoAndStop(int frame) {
    jump(frame);
    pause();
}

void Animation::gotoAndPlay(int frame, int earlyEndFrame) {
    earlyEnd_ = earlyEndFrame > 0 && earlyEndFrame < numFrames() ? earlyEndFrame : 0;
    jump(frame);
    play();
}

// Does not ask whether the clip is playing, so one stopped at its end also counts as complete.
bool Animation::isComplete() const {
    if (loop_ || ends_.empty()) return false;
    return currentTime_ >= endTime(runFinal());
}

void Animation::advanceTime(double seconds) {
    if (destroyed_ || textures_.empty()) return;
    auto keep = weak_from_this().lock(); // a "complete" listener may drop the last holder
    double pending = seconds;
    for (;;) {
        computeEnds();
        const int s = startFrame();
        const int natural = finalFrame();
        const int f = runFinal();
        const double runEnd = endTime(f);
        // The exact comparison works because the end of a run assigns runEnd itself to
        // currentTime_.
        if (loop_ && currentTime_ == runEnd) {
            currentTime_ = 0;
            currentFrame_ = s;
        }
        if (!playing_ || pending == 0 || currentTime_ == runEnd) break;
        currentTime_ += pending;
        pending = 0;
        bool again = false;
        // One long step may pass several frames, playing the sound of each frame it steps to.
        // Looping without a listener, with ends 0.1, 0.3 and 0.6, time 0.75 wraps to 0.15 and
        // stops on frame 1.
        while (currentTime_ >= endTime(currentFrame_)) {
            // The natural final frame also ends a run whose early end frame was passed already.
            if (currentFrame_ == f || currentFrame_ == natural) {
                if (hasEventListener(COMPLETE)) {
                    // The listener may jump, stop or return the instance; the next round of
                    // this loop takes up whatever state it leaves, with the time left over.
                    pending = currentTime_ - runEnd;
                    // Set before the dispatch, so that isComplete() already holds for a listener
                    // on a non-looping run and the next round recognizes the end.
                    currentTime_ = runEnd;
                    dispatchEventWith(COMPLETE);
                    again = !destroyed_;
                    break;
                }
                if (loop_) {
                    currentTime_ -= runEnd;
                    currentFrame_ = s;
                } else {
                    currentTime_ = runEnd;
                    break;
                }
            } else {
                currentFrame_ += reservePlay_ ? -1 : 1;
                if (currentFrame_ < int(sounds_.size()) && sounds_[currentFrame_]) sounds_[currentFrame_]();
            }
        }
        if (!again) break;
    }
    // A listener may have destroyed the instance during the loop, so the texture must not be
    // touched unchecked.
    if (destroyed_ || textures_.empty()) return;
    currentFrame_ = clampFrame(currentFrame_);
    if (currentFrame_ != shownFrame_) {
        setTexture(textures_[currentFrame_]);
        shownFrame_ = currentFrame_;
    }
}

void Animation::onRemoved() {
    if (auto* juggler = platform::Juggler::mainIfAlive()) juggler->remove(this);
}

bool Animation::onClock() const {
    auto* juggler = platform::Juggler::mainIfAlive();
    return juggler && juggler->contains(this);
}

void Animation::remove() {
    onRemoved();
    removeEventListener(ADDED_TO_STAGE, &kStageTag);
    removeEventListener(REMOVED_FROM_STAGE, &kStageTag);
    // destroy() clears owner_, so a later remove() no longer reaches the pool.
    if (owner_) owner_->instanceRemoved(*this);
}

void Animation::dispose() {
    remove();
    removeEventListeners();
}

// Unlike dispose(), this does not hand the instance back. The base dispose() is called by its
// qualified name, because the override would go through remove().
void Animation::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    onRemoved();
    removeEventListeners();
    owner_ = nullptr;
    platform::MovieClip::dispose();
}

} // namespace pellix
