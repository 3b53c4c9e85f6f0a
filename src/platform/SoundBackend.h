#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

using SoundId = uint64_t;   // 0 is never a loaded sound
using ChannelId = uint64_t; // 0 is never a playing channel

// Sound playback with channels. SDL_mixer in the window build; a silent recording backend
// headless and in tests.
class SoundBackend {
public:
    using EndHandler = std::function<void(ChannelId)>;
    static constexpr int LOOP_FOREVER = -1;

    virtual ~SoundBackend() = default;

    // 0 (and error set) when the file or buffer is not a sound.
    virtual SoundId load(const std::string& path, std::string* error = nullptr) = 0;
    virtual SoundId loadBuffer(const std::string& bytes, std::string* error = nullptr) = 0;
    // Stops its channels (without end notifications) and frees it.
    virtual void unload(SoundId sound) = 0;
    // Length of one play; -1 when unknown.
    virtual int64_t durationMs(SoundId sound) const = 0;

    // Starts the sound from its beginning. loops: how many times it plays (0 and 1: once;
    // LOOP_FOREVER until stopped); volume 0..1; pan -1 (left) .. 1 (right). Answers 0 when the
    // sound is unknown or no channel is free. onEnd runs from the main loop, never inside this
    // call, when the channel ends by itself; a stopped channel sends nothing.
    virtual ChannelId play(SoundId sound, int loops, double volume, double pan, EndHandler onEnd = {}) = 0;
    virtual void setVolume(ChannelId channel, double volume, double pan) = 0;
    virtual void stop(ChannelId channel) = 0;
    virtual void stopAll() = 0;
    virtual bool isPlaying(ChannelId channel) const = 0;
    // True when nothing is heard (headless, tests, no audio device).
    virtual bool isSilent() const = 0;

    // The backend the game uses; a silent recording one until the window build installs its own.
    static SoundBackend& instance();
    static std::shared_ptr<SoundBackend> instancePtr();
    static void setInstance(std::shared_ptr<SoundBackend> backend);
    static void resetForTests();
};

} // namespace platform
