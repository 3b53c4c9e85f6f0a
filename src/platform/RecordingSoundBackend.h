#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SoundBackend.h"

namespace platform {

// Silent backend for headless runs and tests: records every call and ends channels on the
// main loop's clock after the sound's length (read from WAV and Ogg Vorbis headers). The end
// is a timer of MainLoop::instance() at the time of play(): a channel playing when that loop is
// replaced (MainLoop::resetForTests) never ends by itself; reset this backend along with it.
class RecordingSoundBackend : public SoundBackend {
public:
    struct Call {
        std::string op; // "load", "play", "volume", "stop", "stopAll", "unload", "end"
        SoundId sound = 0;
        ChannelId channel = 0;
        int loops = 0;
        double volume = 0;
        double pan = 0;
        std::string path;
    };

    RecordingSoundBackend();

    SoundId load(const std::string& path, std::string* error = nullptr) override;
    SoundId loadBuffer(const std::string& bytes, std::string* error = nullptr) override;
    void unload(SoundId sound) override;
    int64_t durationMs(SoundId sound) const override;
    ChannelId play(SoundId sound, int loops, double volume, double pan, EndHandler onEnd = {}) override;
    void setVolume(ChannelId channel, double volume, double pan) override;
    void stop(ChannelId channel) override;
    void stopAll() override;
    bool isPlaying(ChannelId channel) const override;
    bool isSilent() const override { return true; }

    // Length used for a sound whose header tells none.
    void setDefaultDurationMs(int64_t ms) { defaultDurationMs_ = ms; }
    void setDuration(SoundId sound, int64_t ms);
    // Most channels at once (a play beyond answers 0).
    void setChannelLimit(int n) { channelLimit_ = n; }
    std::vector<ChannelId> playingChannels() const;
    double volumeOf(ChannelId channel) const;

    // Length of one play from a WAV or Ogg Vorbis header; -1 when it tells none.
    static int64_t parseDurationMs(const std::string& bytes);

    std::vector<Call> calls;

private:
    struct Channel {
        SoundId sound;
        double volume;
        double pan;
        EndHandler onEnd;
    };
    struct Shared {
        std::map<ChannelId, Channel> channels;
        std::vector<Call>* calls;
    };
    SoundId add(int64_t durationMs);

    std::map<SoundId, int64_t> sounds_; // id -> length (-1 unknown)
    std::shared_ptr<Shared> shared_;
    SoundId nextSound_ = 1;
    ChannelId nextChannel_ = 1;
    int64_t defaultDurationMs_ = 1000;
    int channelLimit_ = 32;
};

} // namespace platform
