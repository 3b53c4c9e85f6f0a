#include "kit/GameSoundObject.h"

#include <algorithm>
#include <stdexcept>

#include "kit/ErrorSink.h"
#include "kit/RunSettings.h"
#include "platform/Storage.h"

namespace pondaro {

GameSoundObject::GameSoundObject(std::string path, bool parallel) : path_(std::move(path)), parallel_(parallel) {
    // The runtime's "ambient" mode lets the game mix with other audio; the desktop mixes anyway.
    ++createdCount_;
    auto resolved = platform::Storage::assetPath(path_);
    // A file that fails to load is not reported: playing it gives silence.
    if (resolved) sound_ = platform::SoundBackend::instance().load(*resolved);
}

GameSoundObject::~GameSoundObject() {
    // Ended first: a backend may report the stops below as channel ends.
    alive_.end();
    // Stop channels this object started so no end arrives for a dead pool.
    for (auto c : pool_) platform::SoundBackend::instance().stop(c);
}

void GameSoundObject::playSound(const std::string&, int repeatCount, bool) {
    if (int(pool_.size()) >= channelPoolCapability) return;
    if (!parallel_ && !pool_.empty()) stopOneChannel();
    playOneChannel(0, repeatCount);
}

void GameSoundObject::playOneChannel(double start, int repeatCount, std::optional<double>) {
    try {
        // A new channel starts at full volume whatever was set before.
        int loops = repeatCount >= 2147483647 ? platform::SoundBackend::LOOP_FOREVER : repeatCount;
        auto channel = platform::SoundBackend::instance().play(sound_, loops, 1.0, 0.0,
                                                               [this, alive = alive_.watch()](platform::ChannelId c) {
                                                                   if (alive) onChannelEnd(c);
                                                               });
        if (channel) pool_.push_back(channel);
    } catch (const std::exception& e) {
        ErrorSink::report("Caused in GameSoundObject::playOneChannel. Sound object create times:" +
                              std::to_string(createdCount_) + " - _path: " + path_ +
                              ", startTime: " + RunSettings::argText(start) + ", loop: " + std::to_string(repeatCount),
                          &e);
    }
}

void GameSoundObject::stopOneChannel() {
    if (pool_.empty()) return;
    platform::ChannelId c = pool_.front();
    pool_.erase(pool_.begin());
    platform::SoundBackend::instance().stop(c);
}

void GameSoundObject::closeSound() {
    if (!pool_.empty()) stopOneChannel();
}

void GameSoundObject::completeCloseSound() {
    while (!pool_.empty()) {
        platform::ChannelId c = pool_.back();
        pool_.pop_back();
        platform::SoundBackend::instance().stop(c);
    }
}

void GameSoundObject::setSoundVolume(double percent) {
    volume_ = percent / 100.0;
    for (auto c : pool_) platform::SoundBackend::instance().setVolume(c, *volume_, 0);
}

void GameSoundObject::onChannelEnd(platform::ChannelId channel) {
    // The channel that ended leaves the pool, whichever it is.
    auto it = std::find(pool_.begin(), pool_.end(), channel);
    if (it != pool_.end()) pool_.erase(it);
}

} // namespace pondaro
