/*
 * An all-static front to the game's sounds: callers pass an id, and the manager finds or builds
 * the matching object and lets it start a channel. The switches, the path table and the object
 * maps are shared by the whole program. Read the table before the first play, since reading it
 * drops the objects made earlier. Muting and stopping are separate: closeSoundAndMusic() only
 * lowers the volume, while closeAllSoundMusic() ends the channels.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class XmlDocument;
}

namespace pondaro {

// A forward declaration is enough here, as the header only holds shared pointers to it.
class GameSoundObject;

// Plays every sound effect and music track by its id of the sound table ("sound_xml",
// assets/soundConfig.xml), one GameSoundObject per id on a bounded pool of channels.
class GameSoundManager {
public:
    // Looked at when an effect is about to start. Clearing it does not touch effects already
    // running.
    static inline bool isON = true;
    // playMusic() reads it to choose volume 100 or 0. Changing it alone does not alter a track
    // that is playing; setAllMusicVolume() does.
    static inline bool isMusic = true;

    // The largest 32-bit int. As a repeatCount it is turned into the back end's own endless value
    // by GameSoundObject; smaller counts pass through unchanged.
    static constexpr int LOOP_FOREVER = 2147483647;

    static inline const std::string MODULE_NAME = "game_sound";
    static inline const std::string SFX_IMPACT_1 = "sfx_impact1";
    static inline const std::string SFX_IMPACT_2 = "sfx_impact2";
    static inline const std::string SFX_IMPACT_3 = "sfx_impact3";
    static inline const std::string SFX_WALL_HIT = "sfx_wallHit";
    // The same id as SFX_CENTER_BASKET, so both names share one object and its cap of two
    // channels.
    static inline const std::string SFX_BAD_FRUIT_BASKET = "sfx_centerBasket";
    static inline const std::string SFX_CENTER_BASKET = "sfx_centerBasket";
    static inline const std::string SFX_SIDE_BASKET = "sfx_basketSide";
    static inline const std::string SFX_LAUNCH = "sfx_launch";
    static inline const std::string SFX_LAUNCH_FIRE = "sfx_launch_fire";
    static inline const std::string SFX_SWITCH = "sfx_switch_ball";
    // Ids are compared with case, so the capital prefix has to match the table's id exactly.
    static inline const std::string SFX_HIT_SNAKE_1 = "SFX_SnakeHit1";
    static inline const std::string SFX_COCONUT = "sfx_coconut";
    static inline const std::string SFX_FIRE_02 = "sfx_fire_02";
    static inline const std::string SFX_FIRE_03 = "sfx_fire_03";
    static inline const std::string SFX_FIRE_04 = "sfx_fire_04";
    static inline const std::string SFX_FIRE_IGNITE = "sfx_fireIgnite";
    static inline const std::string SFX_SPAWNER_LAUNCH = "sfx_spawnerLaunch";
    static inline const std::string SFX_BEEHIVE_SWARMING = "sfx_beehive_swarming";
    static inline const std::string SFX_BEEHIVE_DISTRURBED = "sfx_beehive_distrurbed";
    static inline const std::string POACHER_TRAP_DEATH = "poacher_trap_death";
    static inline const std::string SFX_ROW_ADD = "row_adder";
    static inline const std::string SFX_VINE_GROW = "vine_grow";
    static inline const std::string SFX_VINE_WITHER = "vine_wither";
    static inline const std::string SFX_BUY_POWERUP = "powerup_buy";
    static inline const std::string SFX_CHIMP01 = "sfx_chimp_01";
    static inline const std::string SFX_CHIMP02 = "sfx_chimp_02";
    static inline const std::string SFX_CHIMP03 = "sfx_chimp_03";
    static inline const std::string SFX_CHIMP04 = "sfx_chimp_04";
    static inline const std::string SFX_CHIMP05 = "sfx_chimp_05";
    static inline const std::string SFX_CHIMP06 = "sfx_chimp_06";
    static inline const std::string SFX_CHIMP07 = "sfx_chimp_07";
    static inline const std::string SFX_UNDO = "sfx_undo";
    static inline const std::string SOUND_SCORE_NEGATIVE = "SOUND_SCORE_NEGATIVE";
    static inline const std::string SFX_BUTTON_PRESS = "sfx_buttonPress";
    static inline const std::string SFX_SLIDE_IN = "sfx_slide_In";
    static inline const std::string SFX_SLIDE_OUT = "sfx_slide_Out";
    static inline const std::string SFX_STAR_ACHIEVED = "sfx_starAchieved";
    static inline const std::string SFX_HUMMINGBIRD_ENTERS = "sfx_hummingbird_enters";
    static inline const std::string SFX_HUMMINGBIRD_EXITS = "sfx_hummingbird_exits";
    static inline const std::string SFX_HUMMINGBIRD_UPGRADE = "sfx_hummingbird_upgrade";
    static inline const std::string SFX_LEVEL_FAIL = "sfx_level_Fail";
    static inline const std::string SFX_LEVEL_SUCCESS = "sfx_level_Success";
    static inline const std::string SFX_LEVEL_COMPLETED = "sfx_level_Completed";
    static inline const std::string SFX_LAST_SHOT = "sfx_lastShot";
    static inline const std::string SFX_CASH_REGISTER = "sfx_cashRegister";
    static inline const std::string SFX_COIN_BONUS_POP = "sfx_coin_Bonus_Pop";
    static inline const std::string SFX_TOP_ROW_BUUULE_CLEARED = "sfx_topRowBubbleCleared_2";
    static inline const std::string SFX_METER_FULL = "sfx_meter_Full";
    static inline const std::string SFX_LIGHTNING_ZAP = "sfx_lightningZap";
    static inline const std::string SFX_COCONUTIZER = "sfx_coconutizer";
    static inline const std::string SFX_SWIP_LEVER = "sfx_swip_lever";
    static inline const std::string SFX_SPINNING = "sfx_gambling_machine";
    static inline const std::string SFX_SPINNING_STOP = "sfx_stopSpinning";
    static inline const std::string SFX_SPINNING_REWARD = "sfx_spinReward";
    static inline const std::string MUSIC_ON_FIRE = "music_fire";
    static inline const std::string MUSIC_AMBIENCE_JUNGLE_LOOP = "music_ambience_jungle_loop";
    static inline const std::string SFX_UNLOCK_REGION = "sfx_unlock_region";
    static inline const std::string SFX_DESPERATEBUY_COUNTDOWN = "sfx_desperateBuy_countDown";

    // Holds only chimp ids 01 to 04; 05 to 07 have constants but are not in this list.
    static inline const std::vector<std::string> SFX_CHIMP = {"sfx_chimp_01", "sfx_chimp_02", "sfx_chimp_03",
                                                              "sfx_chimp_04"};
    // Effects built as soon as the table is read, so their first play does not have to load the
    // file.
    static const std::vector<std::string>& preloadList();
    static const std::map<std::string, int>& channelCaps();

    // Reads the sound table of the resource "sound_xml" (through RunSettings::resManager).
    static void getRescource();
    // The same from a parsed table (tests, tools).
    static void readTable(const platform::XmlDocument& table);

    // Does nothing while isON is false, and the request is dropped when the id's channels are all
    // in use. An id that was not preloaded gets its object on the first call.
    static void playSound(const std::string& id, int repeatCount = 1, bool isStopChanel = false);
    // Playing a track again replaces its own running channel, but a different track keeps sounding
    // beside it until closeMusic() is called for that id.
    static void playMusic(const std::string& id, int repeatCount = 1, bool isStopChanel = false);
    // Effects only: music ids always answer false.
    static bool isPlaying(const std::string& id);
    // Stops one channel, the oldest, so an effect overlapping itself three times takes three
    // calls. An id without an object is ignored.
    static void closeSound(const std::string& id);
    static void closeMusic(const std::string& id);
    // A percent of 40 becomes a volume of 0.4. It applies to the channels playing now; the next
    // one starts at full volume again.
    static void setSoundVolume(const std::string& id, double percent);
    static void setMusicVolume(const std::string& id, double percent);
    static void setAllSoundVolume(double percent);
    static void setAllMusicVolume(double percent);
    // Mutes whichever of the two sides is switched on and marks it as paused, without stopping a
    // channel.
    static void closeSoundAndMusic();
    // Brings a paused side back to 100, not to the volume it had before.
    static void openSoundAndMusic();
    // The objects stay in their maps with empty pools, ready to be played again.
    static void closeAllSoundMusic();

    // The file path of an id ("" when the table lacks it).
    static std::string pathOf(const std::string& id);
    // Null until the effect has been preloaded or played; the lookup itself creates nothing.
    static std::shared_ptr<GameSoundObject> effectObject(const std::string& id);
    static std::shared_ptr<GameSoundObject> musicObject(const std::string& id);
    static bool effectsPaused() { return s_effectsPaused; }
    static bool musicPaused() { return s_musicPaused; }

    // Stops and drops every sound object while the sound back end still exists.
    static void release();
    // Unlike release(), this also empties the path table, turns both switches on and clears the
    // paused flags.
    static void resetForTests();

private:
    // Preloaded and later effects both come through here, so the channel caps hold for either.
    static std::shared_ptr<GameSoundObject> makeEffect(const std::string& id);
    static inline std::map<std::string, std::string> s_table;
    // Separate from s_music: an id played both as effect and as music has two objects, each with
    // its own channels.
    static inline std::map<std::string, std::shared_ptr<GameSoundObject>> s_effects;
    static inline std::map<std::string, std::shared_ptr<GameSoundObject>> s_music;
    static inline bool s_effectsPaused = false;
    static inline bool s_musicPaused = false;
};

} // namespace pondaro
