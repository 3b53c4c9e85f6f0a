/*
 * Plays nothing, but keeps sounds and channels as a real backend would and logs what happens to
 * them. Loading reads a length from the bytes; play() opens a channel and sets a main loop timer
 * that closes it after that length. The channels live in a shared block which timers reach through
 * a weak pointer, so a timer that outlives the backend does nothing.
 */
#include "platform/RecordingSoundBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/MainLoop.h"
#include "platform/Storage.h"

namespace platform {

namespace {
// Reads four little-endian bytes; the caller must have checked that they lie within b. The cast to
// unsigned keeps bytes above 0x7f from being sign-extended.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

uint64_t le64(const std::string& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Walks the chunks after the 12-byte header. The format chunk must come before the data chunk,
// since the byte rate is needed to turn data size into time.
int64_t wavDurationMs(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
    uint32_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = le32(b, at + 4);
        size_t body = at + 8;
        if (b.compare(at, 4, "fmt ") == 0 && body + 12 <= b.size()) {
            byteRate = le32(b, body + 8);
        } else if (b.compare(at, 4, "data") == 0) {
            if (byteRate == 0) return -1;
            // A header may claim more data than the file holds, so only the bytes present count.
            uint64_t avail = std::min<uint64_t>(size, b.size() - body);
            // Half the divisor is added to round to the nearest millisecond: 44100 bytes at 176400
            // bytes a second give 250.
            return static_cast<int64_t>((avail * 1000 + byteRate / 2) / byteRate);
        }
        // Chunks are padded to an even size: a 5-byte body is followed by one filler byte.
        at = body + size + (size & 1);
    }
    return -1;
}

int64_t vorbisDurationMs(const std::string& b) {
    if (b.size() < 27 || b.compare(0, 4, "OggS") != 0) return -1;
    // The identification packet starts with these 7 bytes; 4 of version and 1 of channel count
    // follow, which puts the sample rate at offset 12.
    size_t id = b.find("\x01vorbis", 0, 7);
    if (id == std::string::npos || id + 16 > b.size()) return -1;
    uint32_t rate = le32(b, id + 12);
    if (rate == 0) return -1;
    // The granule position of the last page is the sample count.
    for (size_t at = b.rfind("OggS"); at != std::string::npos && at > 0; at = b.rfind("OggS", at - 1)) {
        if (at + 14 > b.size()) continue;
        uint64_t granule = le64(b, at + 6);
        // All ones means that no packet ends on this page, so the search goes on to the page
        // before.
        if (granule == ~0ULL) continue;
        return static_cast<int64_t>((granule * 1000 + rate / 2) / rate);
    }
    return -1;
}
} // namespace

// Timers log through this pointer into the public list; it is good as long as the backend lives.
RecordingSoundBackend::RecordingSoundBackend() : shared_(std::make_shared<Shared>()) { shared_->calls = &calls; }

int64_t RecordingSoundBackend::parseDurationMs(const std::string& bytes) {
    int64_t ms = wavDurationMs(bytes);
    return ms >= 0 ? ms : vorbisDurationMs(bytes);
}

SoundId RecordingSoundBackend::add(int64_t durationMs) {
    SoundId id = nextSound_++;
    sounds_[id] = durationMs;
    return id;
}

// A file that can be read but whose length can't be told still loads, with length -1; 0 is
// returned only when reading fails.
SoundId RecordingSoundBackend::load(const std::string& path, std::string* error) {
    auto bytes = Storage::readFile(path, error);
    if (!bytes) return 0;
    SoundId id = add(parseDurationMs(*bytes));
    calls.push_back(Call{"load", id, 0, 0, 0, 0, path});
    return id;
}

SoundId RecordingSoundBackend::loadBuffer(const std::string& bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "empty sound buffer";
        return 0;
    }
    SoundId id = add(parseDurationMs(bytes));
    calls.push_back(Call{"load", id, 0, 0, 0, 0, {}});
    return id;
}

// Channels playing the sound vanish without an "end" entry, and their end handlers are not called.
void RecordingSoundBackend::unload(SoundId sound) {
    auto& ch = shared_->channels;
    for (auto it = ch.begin(); it != ch.end();) it = it->second.sound == sound ? ch.erase(it) : std::next(it);
    if (sounds_.erase(sound)) calls.push_back(Call{"unload", sound, 0, 0, 0, 0, {}});
}

int64_t RecordingSoundBackend::durationMs(SoundId sound) const {
    auto it = sounds_.find(sound);
    return it == sounds_.end() ? -1 : it->second;
}

// Affects later plays only; a timer already set keeps its time.
void RecordingSoundBackend::setDuration(SoundId sound, int64_t ms) {
    auto it = sounds_.find(sound);
    if (it != sounds_.end()) it->second = ms;
}

ChannelId RecordingSoundBackend::play(SoundId sound, int loops, double volume, double pan, EndHandler onEnd) {
    // A refused play is logged too, with channel 0, so tests can see the attempt.
    if (!sounds_.count(sound) || static_cast<int>(shared_->channels.size()) >= channelLimit_) {
        calls.push_back(Call{"play", sound, 0, loops, volume, pan, {}});
        return 0;
    }
    ChannelId id = nextChannel_++;
    shared_->channels[id] = Channel{sound, volume, pan, std::move(onEnd)};
    calls.push_back(Call{"play", sound, id, loops, volume, pan, {}});
    // Negative loops set no timer, so the channel stays until it is stopped or its sound unloaded.
    // 0 and 1 both mean one pass; 3 loops of 400 ms end after 1200 ms.
    if (loops >= 0) {
        int64_t one = sounds_[sound] >= 0 ? sounds_[sound] : defaultDurationMs_;
        int64_t total = one * std::max(1, loops);
        // The timer only looks the channel up: a stopped channel is simply gone by then.
        std::weak_ptr<Shared> weak = shared_;
        MainLoop::instance().setTimeout(total, [weak, id] {
            auto shared = weak.lock();
            if (!shared) return;
            auto it = shared->channels.find(id);
            if (it == shared->channels.end()) return;
            // The handler is moved out and the channel erased before the call, so the handler
            // finds the channel free and may play or stop others.
            EndHandler done = std::move(it->second.onEnd);
            SoundId s = it->second.sound;
            shared->channels.erase(it);
            shared->calls->push_back(Call{"end", s, id, 0, 0, 0, {}});
            if (done) done(id);
        });
    }
    return id;
}

void RecordingSoundBackend::setVolume(ChannelId channel, double volume, double pan) {
    auto it = shared_->channels.find(channel);
    if (it == shared_->channels.end()) return;
    it->second.volume = volume;
    it->second.pan = pan;
    calls.push_back(Call{"volume", it->second.sound, channel, 0, volume, pan, {}});
}

// Erasing the channel drops its end handler uncalled; an unknown or finished channel is ignored
// and not logged.
void RecordingSoundBackend::stop(ChannelId channel) {
    auto it = shared_->channels.find(channel);
    if (it == shared_->channels.end()) return;
    calls.push_back(Call{"stop", it->second.sound, channel, 0, 0, 0, {}});
    shared_->channels.erase(it);
}

// Timers still pending find nothing, because channel ids are not reused.
void RecordingSoundBackend::stopAll() {
    shared_->channels.clear();
    calls.push_back(Call{"stopAll", 0, 0, 0, 0, 0, {}});
}

bool RecordingSoundBackend::isPlaying(ChannelId channel) const { return shared_->channels.count(channel) != 0; }

std::vector<ChannelId> RecordingSoundBackend::playingChannels() const {
    std::vector<ChannelId> out;
    for (auto& [id, c] : shared_->channels) out.push_back(id);
    return out;
}

double RecordingSoundBackend::volumeOf(ChannelId channel) const {
    auto it = shared_->channels.find(channel);
    return it == shared_->channels.end() ? 0.0 : it->second.volume;
}

} // namespace platform
