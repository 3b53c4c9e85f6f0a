/*
 * Exercises the sound backends with small WAV and Ogg images built in memory, so no sound files
 * are needed. The recording backend is driven by advancing the MainLoop by hand, which makes
 * channel ends exact to the millisecond. The SDL mixer backend is tried with a missing driver, a
 * missing ALSA device and the dummy driver, the last on real time. MainLoop, Storage and the
 * SoundBackend instance are shared by the whole process, so tests that change them reset them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/sdlmixer/SdlMixerSoundBackend.h"
#include "platform/ErrorHook.h"
#include "platform/MainLoop.h"
#include "platform/RecordingSoundBackend.h"
#include "platform/Storage.h"

using namespace platform;

namespace {
// Both helpers write the low byte first, as WAV and Ogg demand: 0x0400 becomes the bytes 00 04.
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A mono 16-bit PCM WAV of the given length, a quiet square wave.
std::string makeWav(int ms, uint32_t rate = 22050) {
    // Frames are rounded down: 250 ms at 22050 Hz gives 5512, which is 249.98 ms, so reading 250
    // back depends on rounding to the nearest millisecond. The product is 32 bits wide, which at
    // 22050 Hz is enough for about 194 seconds.
    uint32_t frames = rate * static_cast<uint32_t>(ms) / 1000;
    std::string data;
    // 0xfc00 is -1024 as a signed sample, so the wave swings between -1024 and 1024, changing side
    // after 50 frames.
    for (uint32_t i = 0; i < frames; ++i) put16(data, (i / 50) % 2 ? 0x0400 : 0xfc00);
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(w, 36 + static_cast<uint32_t>(data.size()));
    w += "WAVEfmt ";
    put32(w, 16);
    put16(w, 1); // PCM
    put16(w, 1); // mono
    put32(w, rate);
    put32(w, rate * 2); // byte rate
    // Bytes per frame, then bits per sample; both must agree with the mono 16-bit samples and with
    // the byte rate above.
    put16(w, 2);
    put16(w, 16);
    w += "data";
    put32(w, static_cast<uint32_t>(data.size()));
    return w + data;
}

// The first and last pages of an Ogg Vorbis file are all the length reader needs.
std::string makeOggHeaderAndTail(uint32_t rate, uint64_t samples) {
    std::string page = "OggS";
    // Version 0, then the flag for the first page of a stream; the last page below carries 4, the
    // flag for the end.
    page += std::string(1, '\0') + std::string(1, '\x02');
    for (int i = 0; i < 8; ++i) page += '\0'; // granule 0
    // Serial number, page number, checksum and segment count, 13 bytes in all. They stay zero, so
    // a reader that verified checksums would not accept this image.
    page += std::string(13, '\0');
    page += "\x01vorbis";
    put32(page, 0); // version
    page += '\x02'; // channels
    put32(page, rate);
    std::string last = "OggS";
    last += std::string(1, '\0') + std::string(1, '\x04');
    // The last page's granule position is the total sample count, low byte first. With 44100 * 3
    // samples at 44100 Hz the length comes to 3000 ms.
    for (int i = 0; i < 8; ++i) last += static_cast<char>((samples >> (8 * i)) & 0xff);
    last += std::string(13, '\0');
    // Filler on both sides of the last page makes the reader search for it instead of finding it
    // at a fixed place or at the very end.
    return page + std::string(100, 'x') + last + std::string(40, 'y');
}
} // namespace

class RecordingSoundBackendTest : public ::testing::Test {
protected:
    // Timers left in the shared loop would otherwise run into the next test. TearDown runs before
    // the fixture is destroyed, so sound still exists while the loop is reset.
    void SetUp() override { MainLoop::resetForTests(); }
    void TearDown() override { MainLoop::resetForTests(); }
    RecordingSoundBackend sound;
};

TEST_F(RecordingSoundBackendTest, LengthComesFromWavAndVorbisHeaders) {
    EXPECT_EQ(RecordingSoundBackend::parseDurationMs(makeWav(250)), 250);
    EXPECT_EQ(RecordingSoundBackend::parseDurationMs(makeOggHeaderAndTail(44100, 44100 * 3)), 3000);
    EXPECT_EQ(RecordingSoundBackend::parseDurationMs("not a sound"), -1);
    EXPECT_EQ(RecordingSoundBackend::parseDurationMs(makeWav(250).substr(0, 30)), -1); // cut before the data
}

// The sound lasts 200 ms, so one pass ends at 200 and three passes at 600. The steps 199, 1 and
// 400 land just before the first end, on it, and on the second.
TEST_F(RecordingSoundBackendTest, AChannelEndsOnTheLoopClockAfterItsLoops) {
    SoundId s = sound.loadBuffer(makeWav(200));
    ASSERT_NE(s, 0u);
    std::vector<ChannelId> ended;
    ChannelId once = sound.play(s, 1, 1.0, 0.0, [&](ChannelId c) { ended.push_back(c); });
    ChannelId thrice = sound.play(s, 3, 0.5, -1.0, [&](ChannelId c) { ended.push_back(c); });
    ASSERT_NE(once, 0u);
    EXPECT_TRUE(ended.empty()); // never inside play
    auto& loop = MainLoop::instance();
    loop.advance(199);
    EXPECT_TRUE(ended.empty());
    loop.advance(1);
    EXPECT_EQ(ended, (std::vector<ChannelId>{once}));
    EXPECT_FALSE(sound.isPlaying(once));
    EXPECT_TRUE(sound.isPlaying(thrice));
    loop.advance(400);
    EXPECT_EQ(ended, (std::vector<ChannelId>{once, thrice}));
    EXPECT_EQ(sound.calls.back().op, "end");
}

// Ten seconds is a hundred times the sound's length, enough to show that neither a stopped channel
// nor an endless one calls back. Volume 0 is a state of the channel and does not free it.
TEST_F(RecordingSoundBackendTest, StoppedAndForeverChannelsSendNoEnd) {
    SoundId s = sound.loadBuffer(makeWav(100));
    int ends = 0;
    ChannelId a = sound.play(s, 1, 1, 0, [&](ChannelId) { ++ends; });
    ChannelId music = sound.play(s, SoundBackend::LOOP_FOREVER, 1, 0, [&](ChannelId) { ++ends; });
    sound.stop(a);
    MainLoop::instance().advance(10000);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(sound.isPlaying(music));
    sound.setVolume(music, 0.0, 0.0);
    EXPECT_EQ(sound.volumeOf(music), 0.0);
    sound.stopAll();
    EXPECT_TRUE(sound.playingChannels().empty());
}

TEST_F(RecordingSoundBackendTest, RecordsCallsAndRefusesUnknownSoundsAndFullPools) {
    Storage::resetForTests();
    const std::string path = Storage::storagePath("click.wav");
    ASSERT_TRUE(Storage::writeFileAtomic(path, makeWav(50)));
    std::string error;
    SoundId s = sound.load(path, &error);
    ASSERT_NE(s, 0u) << error;
    EXPECT_EQ(sound.durationMs(s), 50);
    EXPECT_EQ(sound.load(path + ".missing", &error), 0u);
    EXPECT_NE(error.find(".missing"), std::string::npos);
    EXPECT_EQ(sound.play(999, 1, 1, 0), 0u);
    // With room for one channel the first play fills the pool, and the next is refused with 0
    // although the sound is valid.
    sound.setChannelLimit(1);
    EXPECT_NE(sound.play(s, 1, 0.25, 0.5), 0u);
    EXPECT_EQ(sound.play(s, 1, 1, 0), 0u);
    auto& first = sound.calls[1];
    EXPECT_EQ(first.op, "play");
    // Unloading a sound also ends the channels that play it, and its id then has no length.
    sound.unload(s);
    EXPECT_TRUE(sound.playingChannels().empty());
    EXPECT_EQ(sound.durationMs(s), -1);
    Storage::resetForTests();
}

// The channel would end at 10 ms, but its backend is gone by then; the loop moves past that
// moment, and a timer that still used the backend would touch freed memory.
TEST_F(RecordingSoundBackendTest, ADestroyedBackendLeavesItsTimersHarmless) {
    int ends = 0;
    {
        RecordingSoundBackend gone;
        SoundId s = gone.loadBuffer(makeWav(10));
        gone.play(s, 1, 1, 0, [&](ChannelId) { ++ends; });
    }
    MainLoop::instance().advance(100);
    EXPECT_EQ(ends, 0);
}

TEST(SoundBackendInstance, SilentByDefaultAndHeadless) {
    SoundBackend::resetForTests();
    EXPECT_TRUE(SoundBackend::instance().isSilent());
    EXPECT_TRUE(SdlMixerSoundBackend::makeDefault(true)->isSilent());
    auto mine = std::make_shared<RecordingSoundBackend>();
    SoundBackend::setInstance(mine);
    EXPECT_EQ(&SoundBackend::instance(), mine.get());
    SoundBackend::resetForTests();
    // mine still holds the old backend, so its address cannot be reused and a different address
    // proves a different instance.
    EXPECT_NE(&SoundBackend::instance(), mine.get());
}

TEST(SdlMixerSoundBackend, WithoutAnAudioDeviceCreationFailsSoftly) {
    std::string error;
    EXPECT_EQ(SdlMixerSoundBackend::create(&error, "no-such-driver"), nullptr);
    EXPECT_FALSE(error.empty());
}

// A machine without sound: ALSA finds no such device. Its own error lines must not reach the
// standard error; the reason comes back in the error text, for the one line the caller prints.
TEST(SdlMixerSoundBackend, NoAudioDevicePrintsNothingOfItsOwn) {
    const char* before = std::getenv("AUDIODEV");
    // Copied because setenv may invalidate the text getenv points to; afterwards before serves
    // only to tell an unset variable from an empty one.
    std::string saved = before ? before : "";
    ::setenv("AUDIODEV", "pondaro_no_such_pcm", 1);
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the X
    // characters.
    char path[] = "/tmp/pondaro-stderr-XXXXXX";
    int capture = ::mkstemp(path);
    ASSERT_GE(capture, 0);
    // Text still buffered from earlier would otherwise be written into the capture file and
    // counted as the backend's.
    std::fflush(stderr);
    int original = ::dup(STDERR_FILENO);
    ::dup2(capture, STDERR_FILENO);
    std::string error;
    auto sdl = SdlMixerSoundBackend::create(&error, "alsa");
    // Flushed while the descriptor still points at the capture file, so buffered output is caught
    // too.
    std::fflush(stderr);
    ::dup2(original, STDERR_FILENO);
    ::close(original);
    if (before)
        ::setenv("AUDIODEV", saved.c_str(), 1);
    else
        ::unsetenv("AUDIODEV");
    // The end offset is the file's length; a failed seek gives -1, which becomes an empty text.
    // pread then reads from offset 0 wherever the file position stands.
    off_t written = ::lseek(capture, 0, SEEK_END);
    std::string text(static_cast<size_t>(std::max<off_t>(written, 0)), '\0');
    if (written > 0) (void)::pread(capture, text.data(), text.size(), 0);
    ::close(capture);
    ::unlink(path);
    // Checked after the descriptor and the variable are restored, so a failure here leaves neither
    // changed.
    EXPECT_EQ(sdl, nullptr) << "the device \"pondaro_no_such_pcm\" opened";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(text, "") << "printed while the audio device was opened";
    // The standard error works again afterwards.
    EXPECT_NE(::fcntl(STDERR_FILENO, F_GETFD), -1);
}

TEST(SdlMixerSoundBackend, PlaysOnTheDummyDeviceAndReportsTheEndThroughTheLoop) {
    // The dummy device plays in real time, so the loop needs the system clock instead of one
    // advanced by hand.
    MainLoop::resetForTests(std::make_shared<SystemClock>());
    std::string error;
    auto sdl = SdlMixerSoundBackend::create(&error, "dummy");
    if (!sdl) GTEST_SKIP() << "no dummy audio driver: " << error;
    SoundId s = sdl->loadBuffer(makeWav(30));
    ASSERT_NE(s, 0u);
    EXPECT_NEAR(static_cast<double>(sdl->durationMs(s)), 30.0, 2.0);
    EXPECT_EQ(sdl->loadBuffer("garbage", &error), 0u);
    EXPECT_FALSE(error.empty());

    // This callback stays a trap for the rest of the test: an end reported for the stopped channel
    // while the loop runs below would fail it.
    ChannelId stopped = sdl->play(s, SoundBackend::LOOP_FOREVER, 0.5, 0.3, [](ChannelId) { FAIL(); });
    ASSERT_NE(stopped, 0u);
    EXPECT_TRUE(sdl->isPlaying(stopped));
    sdl->stop(stopped);
    EXPECT_FALSE(sdl->isPlaying(stopped));

    bool ended = false;
    // c gets its value only when play returns, so ended can become true only if the callback comes
    // later, from the loop, with the right id.
    ChannelId c = sdl->play(s, 1, 1.0, 0.0, [&](ChannelId id) { ended = id == c; });
    ASSERT_NE(c, 0u);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(MainLoop::instance().runUntil([&] { return ended; }, 10000));
    // The backend was declared before ended and c and would outlive them; destroying it here ends
    // it while the variables its callback refers to still exist, and before the loop is reset.
    sdl.reset();
    MainLoop::resetForTests();
}
