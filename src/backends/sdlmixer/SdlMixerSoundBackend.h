#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/SoundBackend.h"

struct Mix_Chunk;

namespace platform {

// SDL_mixer playback for the window build. Channel ends are found by polling the mixer from
// the main loop, so nothing of the game runs on the audio thread.
class SdlMixerSoundBackend : public SoundBackend, public LoopSource {
public:
    // Opens the audio device (driver: an SDL audio driver name, empty for the default);
    // nullptr and error set when there is none.
    static std::shared_ptr<SdlMixerSoundBackend> create(std::string* error = nullptr, const std::string& driver = {});
    // The desktop's sound: SDL_mixer unless headless; silent (with one line through ErrorHook)
    // when no audio device opens.
    static std::shared_ptr<SoundBackend> makeDefault(bool headless);
    SdlMixerSoundBackend();
    ~SdlMixerSoundBackend() override;

    SoundId load(const std::string& path, std::string* error = nullptr) override;
    SoundId loadBuffer(const std::string& bytes, std::string* error = nullptr) override;
    void unload(SoundId sound) override;
    int64_t durationMs(SoundId sound) const override;
    ChannelId play(SoundId sound, int loops, double volume, double pan, EndHandler onEnd = {}) override;
    void setVolume(ChannelId channel, double volume, double pan) override;
    void stop(ChannelId channel) override;
    void stopAll() override;
    bool isPlaying(ChannelId channel) const override;
    bool isSilent() const override { return false; }

    // LoopSource: reports channels that ended. Sound in progress is not loop work.
    bool pump() override;

private:
    struct Channel {
        int mix;
        SoundId sound;
        EndHandler onEnd;
    };
    void collectEnded();
    SoundId add(Mix_Chunk* chunk);
    void applyVolume(int mix, double volume, double pan);

    std::map<SoundId, Mix_Chunk*> chunks_;
    std::map<ChannelId, Channel> channels_;
    std::vector<ChannelId> byMix_; // mixer channel -> our channel (0: free)
    SoundId nextSound_ = 1;
    ChannelId nextChannel_ = 1;
    bool open_ = false;
};

} // namespace platform
