/*
 * Plays effects and music against a recording backend instead of a real mixer, then checks how
 * many channels each sound keeps and at what volume. The fixture installs the backend and feeds
 * the manager an in-memory sound table whose entries point at stub files. The tests go through the
 * manager's static calls and read the results from the sound objects it hands out. The last test
 * bypasses the manager and drives one sound object with a backend of its own. Switches, table and
 * backend outlive a single test, so state is reset on both sides of each one.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/GameTestSupport.h"
#include "kit/GameSoundObject.h"
#include "platform/RecordingSoundBackend.h"
#include "platform/Xml.h"

using namespace pondaro;

namespace {

class GameSoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        backend = std::make_shared<platform::RecordingSoundBackend>();
        platform::SoundBackend::setInstance(backend);
        // Each id gets a file and a table row together, so a row never names a file that was not
        // written. The content is only a stub, since the recording backend stands in for playback.
        std::string table = "<config>";
        for (const char* id : {"sfx_launch", "sfx_basketSide", "sfx_centerBasket", "sfx_spawnerLaunch", "bg_1",
                               "music_fire", "sfx_coconut", "sfx_fire_02", "sfx_fire_03", "sfx_fire_04", "row_adder",
                               "sfx_starAchieved", "sfx_impact1", "sfx_impact2", "sfx_impact3"}) {
            std::string file = std::string("assets/sfx/") + id + ".wav";
            gametest::writeAppFile(file, "RIFF");
            table += "<item id=\"" + std::string(id) + "\" source=\"s\" sourcePath=\"" + file + "\"/>";
        }
        table += "</config>";
        doc = platform::XmlDocument::parse(table, "soundConfig.xml");
        GameSoundManager::readTable(*doc);
    }
    void TearDown() override { gametest::resetAll(); }
    std::shared_ptr<platform::RecordingSoundBackend> backend;
    std::shared_ptr<platform::XmlDocument> doc;
};

// The cap belongs to the id: the seventh launch leaves six channels, and the third basketSide
// leaves two. Launch channels already in use do not eat into the other id's allowance.
TEST_F(GameSoundManagerTest, ChannelCapsBoundOneId) {
    for (int i = 0; i < 7; ++i) GameSoundManager::playSound("sfx_launch");
    EXPECT_EQ(GameSoundManager::effectObject("sfx_launch")->channelCount(), 6u);
    for (int i = 0; i < 3; ++i) GameSoundManager::playSound("sfx_basketSide");
    EXPECT_EQ(GameSoundManager::effectObject("sfx_basketSide")->channelCount(), 2u);
    // The twelve preloaded effects exist before anything plays.
    EXPECT_TRUE(GameSoundManager::effectObject("sfx_impact3"));
    // This id is in the table too, but it is music, so the effect lookup has nothing for it.
    EXPECT_FALSE(GameSoundManager::effectObject("bg_1"));
}

TEST_F(GameSoundManagerTest, TheChannelThatEndsLeavesThePool) {
    auto o = GameSoundManager::effectObject("sfx_coconut");
    // The newer channel is the shorter one, so it ends first.
    backend->setDefaultDurationMs(5000);
    GameSoundManager::playSound("sfx_coconut");
    backend->setDefaultDurationMs(100);
    GameSoundManager::playSound("sfx_coconut");
    ASSERT_EQ(o->channelCount(), 2u);
    // The id is noted before time moves, because afterwards the pool must still hold this very
    // channel. At 200 ms the 100 ms channel has ended and the 5000 ms one has not; a pool that
    // dropped its front entry on any end would lose the wrong one.
    auto oldest = o->channels()[0];
    platform::MainLoop::instance().advance(200);
    ASSERT_EQ(o->channelCount(), 1u);
    EXPECT_EQ(o->channels()[0], oldest);
    EXPECT_TRUE(backend->isPlaying(oldest));
}

TEST_F(GameSoundManagerTest, SwitchesAndMusic) {
    GameSoundManager::isON = false;
    GameSoundManager::playSound("sfx_launch");
    EXPECT_FALSE(GameSoundManager::isPlaying("sfx_launch"));
    GameSoundManager::isON = true;

    // With music off, playMusic still creates the object and a channel, but at volume 0. With
    // effects off, by contrast, the id is simply not playing.
    GameSoundManager::isMusic = false;
    GameSoundManager::playMusic("bg_1", 200);
    auto music = GameSoundManager::musicObject("bg_1");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->volume(), 0.0);
    EXPECT_FALSE(GameSoundManager::isPlaying("bg_1")); // music ids are never "playing"
    auto first = music->channels().at(0);
    GameSoundManager::isMusic = true;
    GameSoundManager::playMusic("bg_1", 200);
    EXPECT_EQ(music->channelCount(), 1u);
    // Comparing channel ids is what tells a restart from a mere volume change: the count is 1 in
    // both cases.
    EXPECT_NE(music->channels()[0], first); // the track starts again
    EXPECT_EQ(music->volume(), 1.0);
    // Closing an id that was never played must be harmless.
    GameSoundManager::closeMusic("never_played");
    GameSoundManager::closeAllSoundMusic();
    EXPECT_EQ(music->channelCount(), 0u);
}

TEST_F(GameSoundManagerTest, BackgroundPausesByVolume) {
    GameSoundManager::playSound("sfx_launch");
    GameSoundManager::closeSoundAndMusic();
    EXPECT_TRUE(GameSoundManager::effectsPaused());
    // Pausing shows as volume 0 on the effect object, and reopening brings it back to 1.0.
    EXPECT_EQ(GameSoundManager::effectObject("sfx_launch")->volume(), 0.0);
    GameSoundManager::openSoundAndMusic();
    EXPECT_FALSE(GameSoundManager::effectsPaused());
    EXPECT_EQ(GameSoundManager::effectObject("sfx_launch")->volume(), 1.0);
}

// A mixer that reports a stopped channel as ended, and may report an end late: the object that
// played it hears neither once it is gone, not even the stops of its own destructor.
TEST_F(GameSoundManagerTest, AnEndAfterTheObjectIsGoneIsIgnored) {
    // Keeps each end handler by channel and never erases it, so the test can fire an end at a
    // moment of its choosing, even twice or after the owner is gone.
    struct EndOnStop : platform::RecordingSoundBackend {
        std::map<platform::ChannelId, EndHandler> ends;
        platform::ChannelId play(platform::SoundId s, int loops, double v, double p, EndHandler onEnd) override {
            // The base class gets an empty handler, so ends reach the object only through the map.
            auto c = RecordingSoundBackend::play(s, loops, v, p, {});
            ends[c] = onEnd;
            return c;
        }
        void stop(platform::ChannelId c) override {
            RecordingSoundBackend::stop(c);
            // The handler runs inside stop itself, so the caller is re-entered before its own stop
            // call returns.
            if (auto it = ends.find(c); it != ends.end() && it->second) it->second(c);
        }
    };
    auto mixer = std::make_shared<EndOnStop>();
    platform::SoundBackend::setInstance(mixer);
    auto sound = std::make_unique<GameSoundObject>("assets/sfx/sfx_launch.wav");
    sound->playSound("sfx_launch", 1);
    sound->playSound("sfx_launch", 1);
    ASSERT_EQ(sound->channelCount(), 2u);
    // While alive, a stop reported as an end leaves the pool once.
    mixer->ends.begin()->second(mixer->ends.begin()->first);
    EXPECT_EQ(sound->channelCount(), 1u);
    // The destructor stops the channel still in the pool, and that stop calls the end handler
    // while the object is being torn down.
    sound.reset();
    ASSERT_EQ(mixer->ends.size(), 2u);
    // Both handlers, including the one already used, now run with no object behind them. There is
    // nothing to compare; the handlers must simply not reach into the destroyed object.
    for (auto& [channel, end] : mixer->ends) end(channel);
}

} // namespace
