#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "platform/SoundBackend.h"

namespace pondaro {

// One sound file played on a bounded pool of channels. Effects may overlap (parallel); music
// stops its oldest channel before it starts a new one.
class GameSoundObject : public platform::EventDispatcher {
public:
    explicit GameSoundObject(std::string path, bool parallel = true);
    ~GameSoundObject() override;

    const std::string& path() const { return path_; }
    bool parallel() const { return parallel_; }
    int channelPoolCapability = 6;

    // Starts a channel at 0 with the repeat count while the pool has room; else drops the request.
    void playSound(const std::string& id, int repeatCount, bool isStopChanel = false);
    void playOneChannel(double start, int repeatCount, std::optional<double> volume = std::nullopt);
    // Stops the oldest channel.
    void stopOneChannel();
    void closeSound();
    // Stops every channel, newest first.
    void completeCloseSound();
    void setSoundVolume(double percent);
    bool isPlaying() const { return !pool_.empty(); }
    size_t channelCount() const { return pool_.size(); }
    const std::vector<platform::ChannelId>& channels() const { return pool_; }
    std::optional<double> volume() const { return volume_; }
    int createdCount() const { return createdCount_; }

private:
    void onChannelEnd(platform::ChannelId channel);

    std::string path_;
    bool parallel_;
    platform::SoundId sound_ = 0;
    std::optional<double> volume_;
    int createdCount_ = 0;
    std::vector<platform::ChannelId> pool_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
