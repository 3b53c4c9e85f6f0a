/*
 * Plays sounds through SDL_mixer. Loaded chunks are kept by sound id, and each playback gets a
 * fresh channel id tied to one mixer channel. channels_ and byMix_ describe the same playbacks
 * from two sides and have to change together. create opens the device and joins the main loop,
 * whose pump calls find ended playbacks, free their mixer channels and post their end handlers.
 * makeDefault puts a RecordingSoundBackend in its place when headless or when no device opens.
 */
#include "backends/sdlmixer/SdlMixerSoundBackend.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ErrorHook.h"
#include "platform/RecordingSoundBackend.h"

namespace platform {

namespace {
// The number of mixer channels asked for, and so the limit on sounds at one time; play returns 0
// once all are taken.
constexpr int kMixChannels = 32;

// ALSA writes its own lines to stderr when it finds no card (eight of them on a machine without
// sound); SDL's error text says the same in one, and the caller reports that. So the standard
// error goes to /dev/null while the device is opened.
class QuietStderr {
public:
    // The flush sends text written earlier to the real standard error. The switch is on the
    // descriptor, so it silences the whole process, other threads included, until the destructor
    // runs.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy there would be no way back, so the output is then left alone.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    // Flushes first, so that text buffered during the quiet time still goes to where the
    // descriptor points now, and then restores the saved one.
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
} // namespace

std::shared_ptr<SdlMixerSoundBackend> SdlMixerSoundBackend::create(std::string* error, const std::string& driver) {
    // The override priority beats an SDL_AUDIODRIVER setting in the environment. The hint is reset
    // after opening, so that the choice does not stay for later.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    int rc = 0, opened = 0;
    {
        // Lives only in this block, so standard error is back before any failure is reported.
        QuietStderr quiet;
        rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (rc == 0) {
            Mix_Init(MIX_INIT_OGG); // WAV needs no decoder; a missing Ogg one shows at load time
            opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
        }
    }
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
        if (error) *error = std::string("audio: ") + SDL_GetError();
        return nullptr;
    }
    if (opened != 0) {
        // The message is copied before the calls below, which could change it. They undo the steps
        // that had succeeded.
        if (error) *error = std::string("mixer: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int n = Mix_AllocateChannels(kMixChannels);
    auto backend = std::make_shared<SdlMixerSoundBackend>();
    backend->open_ = true;
    // Sized by what the mixer granted, which may differ from the number asked for; 0 marks a free
    // channel.
    backend->byMix_.assign(static_cast<size_t>(std::max(n, 0)), 0);
    MainLoop::instance().addSource(backend.get());
    return backend;
}

// On its own this makes a backend without a device: open_ stays false, loading fails and the
// destructor leaves SDL alone. create makes one that plays.
SdlMixerSoundBackend::SdlMixerSoundBackend() = default;

SdlMixerSoundBackend::~SdlMixerSoundBackend() {
    // Leaving the loops we were pumped by is LoopSource's part.
    if (!open_) return;
    // Playback stops before the chunks are freed, since the mixer reads from them while it plays.
    // End handlers still held in channels_ are not called.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Takes over the chunk, which unload or the destructor frees. Ids start at 1, so 0 can mean
// failure.
SoundId SdlMixerSoundBackend::add(Mix_Chunk* chunk) {
    SoundId id = nextSound_++;
    chunks_[id] = chunk;
    return id;
}

SoundId SdlMixerSoundBackend::load(const std::string& path, std::string* error) {
    Mix_Chunk* chunk = open_ ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (!chunk) {
        if (error) *error = "cannot load sound " + path + ": " + (open_ ? Mix_GetError() : "no audio device");
        return 0;
    }
    return add(chunk);
}

SoundId SdlMixerSoundBackend::loadBuffer(const std::string& bytes, std::string* error) {
    Mix_Chunk* chunk = nullptr;
    if (open_ && !bytes.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // Closed here: the mixer does not free the reader when the format is unknown.
        if (rw) {
            chunk = Mix_LoadWAV_RW(rw, 0);
            SDL_RWclose(rw);
        }
    }
    if (!chunk) {
        if (error) *error = std::string("cannot load sound buffer: ") + (open_ ? Mix_GetError() : "no audio device");
        return 0;
    }
    return add(chunk);
}

// Stops every playback of the sound before freeing its data. Their end handlers are dropped
// without being called, and an unknown id does nothing.
void SdlMixerSoundBackend::unload(SoundId sound) {
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) return;
    for (auto c = channels_.begin(); c != channels_.end();) {
        if (c->second.sound == sound) {
            Mix_HaltChannel(c->second.mix);
            byMix_[static_cast<size_t>(c->second.mix)] = 0;
            c = channels_.erase(c);
        } else {
            ++c;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

// Loading converts a chunk to the device's format, so its length in bytes is measured against that
// format and not the file's. At 44100 Hz in 16-bit stereo a frame has 4 bytes, and 176400 bytes
// give 1000 ms.
int64_t SdlMixerSoundBackend::durationMs(SoundId sound) const {
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) return -1;
    int freq = 0, chans = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &chans) || freq <= 0 || chans <= 0) return -1;
    int64_t bytesPerFrame = static_cast<int64_t>(SDL_AUDIO_BITSIZE(format) / 8) * chans;
    if (bytesPerFrame <= 0) return -1;
    // Widened to 64 bits before multiplying: 10 million bytes times 1000 would overflow 32 bits.
    return static_cast<int64_t>(it->second->alen) * 1000 / (bytesPerFrame * freq);
}

// Panning only lowers the side opposite to the pan: 0.5 gives 128 on the left and 255 on the
// right. The clamps keep the values within range for the casts to whole numbers.
void SdlMixerSoundBackend::applyVolume(int mix, double volume, double pan) {
    volume = std::clamp(volume, 0.0, 1.0);
    pan = std::clamp(pan, -1.0, 1.0);
    Mix_Volume(mix, static_cast<int>(volume * MIX_MAX_VOLUME + 0.5));
    auto left = static_cast<Uint8>(pan > 0 ? 255.0 * (1.0 - pan) + 0.5 : 255);
    auto right = static_cast<Uint8>(pan < 0 ? 255.0 * (1.0 + pan) + 0.5 : 255);
    Mix_SetPanning(mix, left, right); // 255/255 removes the effect
}

// Returns 0 when the sound is unknown, no mixer channel is free or the mixer refuses; onEnd is
// then never called.
ChannelId SdlMixerSoundBackend::play(SoundId sound, int loops, double volume, double pan, EndHandler onEnd) {
    auto it = chunks_.find(sound);
    if (it == chunks_.end()) return 0;
    // An ended channel may be picked again: report its end first.
    collectEnded();
    int mix = -1;
    for (size_t i = 0; i < byMix_.size(); ++i) {
        if (byMix_[i] == 0 && !Mix_Playing(static_cast<int>(i))) {
            mix = static_cast<int>(i);
            break;
        }
    }
    if (mix < 0) return 0;
    // Set before the start, so that the first samples already have the right loudness.
    applyVolume(mix, volume, pan);
    // Here loops counts total plays, but the mixer counts repeats after the first: 3 becomes 2, 0
    // and 1 both become 0, and a negative number becomes -1, which is endless.
    int repeats = loops < 0 ? -1 : std::max(1, loops) - 1;
    if (Mix_PlayChannel(mix, it->second, repeats) < 0) return 0;
    ChannelId id = nextChannel_++;
    channels_[id] = Channel{mix, sound, std::move(onEnd)};
    byMix_[static_cast<size_t>(mix)] = id;
    MainLoop::instance().addSource(this); // the loop may have been replaced since we opened
    return id;
}

void SdlMixerSoundBackend::setVolume(ChannelId channel, double volume, double pan) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) applyVolume(it->second.mix, volume, pan);
}

// A stopped channel leaves both tables at once, so collectEnded does not see it and its end
// handler does not run.
void SdlMixerSoundBackend::stop(ChannelId channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    Mix_HaltChannel(it->second.mix);
    byMix_[static_cast<size_t>(it->second.mix)] = 0;
    channels_.erase(it);
}

// Like stop, this drops the end handlers. Those that collectEnded has already posted still run.
void SdlMixerSoundBackend::stopAll() {
    Mix_HaltChannel(-1);
    std::fill(byMix_.begin(), byMix_.end(), 0);
    channels_.clear();
}

// Answers from our own table, so a sound that has just run out counts as playing until the next
// collectEnded.
bool SdlMixerSoundBackend::isPlaying(ChannelId channel) const { return channels_.count(channel) != 0; }

void SdlMixerSoundBackend::collectEnded() {
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (Mix_Playing(it->second.mix)) {
            ++it;
            continue;
        }
        ChannelId id = it->first;
        // Moved out first, because the erase below destroys the channel that holds it.
        EndHandler done = std::move(it->second.onEnd);
        byMix_[static_cast<size_t>(it->second.mix)] = 0;
        it = channels_.erase(it);
        // Posted and not called here, since a handler that plays or stops a sound would change
        // channels_ during this walk.
        if (done) MainLoop::instance().post([done = std::move(done), id] { done(id); });
    }
}

bool SdlMixerSoundBackend::pump() {
    collectEnded();
    return false;
}

std::shared_ptr<SoundBackend> SdlMixerSoundBackend::makeDefault(bool headless) {
    if (headless) return std::make_shared<RecordingSoundBackend>();
    std::string error;
    if (auto sdl = create(&error)) return sdl;
    ErrorHook::report("SoundBackend", "no audio device (" + error + "); sound stays silent");
    return std::make_shared<RecordingSoundBackend>();
}

} // namespace platform
