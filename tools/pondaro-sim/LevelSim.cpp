/*
 * Plays one level of the game without a window, a shot at a time, and reports how it went.
 * loadServices reads the level data and, if wanted, the pictures; Impl::start installs them as the
 * game's services beside a virtual clock and menus that do nothing, then builds the real game
 * scene. Each shoot aims, launches, runs frames until all is at rest and prints the turn; finish
 * runs on until the services hear that the level was won or lost, and outcome sums it up. The
 * order is start, shoot while canShoot, finish, outcome. The main loop, hooks and services are
 * process-wide, so levels must be played one after another.
 */
#include "LevelSim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "game/definition/LevelCheck.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/GMFire.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/PinRack.h"
#include "kit/TimerManager.h"
#include "manager/MenuSession.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/scene/BaseScene.h"
#include "platform/Clock.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/display/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "scene/GameScene.h"
#include "scene/LevelFlowHooks.h"
#include "ui/base/ILevelMenu.h"
#include "ui/base/LevelMenuRegistry.h"

using namespace pondaro;

namespace levelsim {

namespace {

// The one frame rate for the virtual clock, the animation step and the game's own fixed rate;
// these have to agree, or pictures and play would drift apart.
constexpr int FPS = 30;
// 900 frames, or 30 seconds of game time. It bounds each wait of a turn separately: for the start,
// for the launcher and for coming to rest.
constexpr int MAX_TURN_FRAMES = 30 * FPS;
// After the last shot: the bonus round, the great job and the out-of-bubbles offer come well
// within this.
constexpr int MAX_END_FRAMES = 90 * FPS;

// Binary mode keeps the bytes as they are, which the picture packs need. False means the file
// could not be opened.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Rounds to the given number of digits: 45.26 gives "45.3", and with digits 0 it gives "45".
std::string fixed(double v, int digits = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// The level's menus and HUD pieces: a node to show and nothing else.
class SimMenu : public ILevelMenu {
public:
    // The sprite is made at once, so view gives the level a real node to place from the start.
    explicit SimMenu(std::string name) : name_(std::move(name)), view_(std::make_shared<platform::Sprite>()) {}
    const std::string& uiName() const override { return name_; }
    void setData(const std::any&) override {}
    void toTop() override {}
    std::shared_ptr<platform::DisplayObject> view() override { return view_; }
    void dispose() override {}

private:
    std::string name_;
    std::shared_ptr<platform::Sprite> view_;
};

// The names under which start registers a SimMenu each. They act as keys, so they have to match
// the names the level asks for letter by letter.
const char* const MENUS[] = {"outroMenu/Outro_page",
                             "pauseMenu/pauseMenu",
                             "sendBonuMenu/sendBonuMenu",
                             "ranOutBubblesMenu/ranOutBubbles",
                             "greatJob/greatJob_monkey",
                             "helpMenu/what",
                             "confirmationMenu/Do_you_want",
                             "settingMenu/setting",
                             "introMenu/Intro",
                             "FTUE/power_ups_unlocked",
                             "FTUE/how_to_play",
                             "leaderBoardBrag/leaderboard02",
                             "gameButton/button_HUD",
                             "scoreBar/score_bar_ani",
                             "BubbleFromFriends/hud_bff_bg",
                             "powerUp/ingame_powerup_bg",
                             "ballFire/ball_popup_bg"};

// The level scene, aimed by the degree as given.
class SimScene : public GameScene {
public:
    // Angles run counterclockwise from the right, while y on the screen grows downwards, hence the
    // minus before the sine. For 90 degrees the direction is (0, -1), straight up, and the aiming
    // line runs from (320, y) to (320, y - 100). Launching uses what was set here, so aim has to
    // come before it.
    void aim(double angleDegrees) {
        const double a = angleDegrees * 3.14159265358979323846 / 180;
        const double y = GameWorldLevel::MONKEY_Y();
        _aimingLine = {320, y, 320 + 100 * std::cos(a), y - 100 * std::sin(a), angleDegrees};
        _ballDir = {std::cos(a), -std::sin(a)};
    }
    // A cloud's strike takes shots off the launcher one by one.
    bool takingShots() const { return _ballsToRemove > 0 || _removeBallTimer != -1; }
};

std::string cellCode(const Ball* b) {
    if (!b) return ". ";
    static const std::map<std::string, std::string> colours = {{"pink", "p"}, {"purple", "u"}, {"orange", "o"},
                                                               {"blue", "b"}, {"navy", "n"},   {"green", "g"},
                                                               {"none", "-"}, {"rainbow", "r"}};
    static const std::map<std::string, std::string> kinds = {
        {"sparkly", "* "},        {"steel_ball", "St"},         {"coconut", "Co"},
        {"spawner_ball", "Sp"},   {"mega_spawner_ball", "Ms"},  {"hive_ball", "Hv"},
        {"poacher_ball", "Po"},   {"adder_ball", "Ad"},         {"vineroot_ball", "Vr"},
        {"vine_ball", "Vi"},      {"rotator_one_l_ball", "Rl"}, {"rotator_one_r_ball", "Rr"},
        {"tnt_ball", "Tn"},       {"rackbomb_ball", "Bo"},      {"cloud_ball", "Cl"},
        {"rowRammer_ball", "Rm"}, {"paint_ball", "Pa"},         {"rainbow_ball", "Rb"},
        {"fire_ball", "Fi"},      {"lightning_ball", "Li"}};
    auto c = colours.find(b->color);
    std::string colour = c == colours.end() ? "?" : c->second;
    if (b->name() == "ball") return colour + " ";
    if (b->name() == "coin_ball") return colour + "$";
    if (b->name() == "spoiled_ball") return colour + "x";
    // Kinds other than the three above are shown by their own code alone, so their colour does not
    // appear in the print.
    auto k = kinds.find(b->name());
    return k == kinds.end() ? "??" : k->second;
}

// The cause is the first argument of the call, if that is a string; the shape is tested first
// because indexing an empty array is not allowed. A cause without a wording of its own is passed
// on as it is.
std::string lostReasonOf(const nlohmann::json& args) {
    const std::string cause = args.is_array() && !args.empty() && args[0].is_string() ? args[0].get<std::string>() : "";
    if (cause == GameWorldLevel::GAME_LOSS_POACHER_HIT) return "caught by a poacher trap";
    if (cause == GameWorldLevel::GAME_LOSS_LOW_SCORE) return "all holes open but no star";
    if (cause == GameWorldLevel::GAME_LOSS_OUT_OF_BUBBLES) return "out of bubbles";
    return cause.empty() ? "no reason given" : cause;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Services

std::shared_ptr<pellix::AnimationResource> SimServices::animationResource(const std::string& id) {
    // Null for a pack that was not loaded, which is the answer for all ids when the level is
    // played without pictures.
    auto it = art.find(id);
    return it == art.end() ? nullptr : it->second;
}

// Returns a copy, so changes a caller makes to it do not reach the stored file. An unknown id
// gives JSON null.
nlohmann::json SimServices::jsonResource(const std::string& id) {
    auto it = files.find(id);
    return it == files.end() ? nlohmann::json() : it->second;
}

// The file name is ignored: all settings are looked up in the game settings. The default is
// returned for a missing key and for a value that is neither a number nor a string that starts
// with one.
double SimServices::getNumber(const std::string&, const std::string& key, double def) {
    const nlohmann::json& s = files["gameSetting"];
    auto it = s.is_object() ? s.find(key) : s.end();
    if (!s.is_object() || it == s.end()) return def;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        try {
            // Reads the leading number only, so "2.5" gives 2.5 and "12abc" gives 12; text without
            // a number throws and ends in the default.
            return std::stod(it->get<std::string>());
        } catch (...) {
            return def;
        }
    }
    return def;
}

int SimServices::getInt(const std::string& file, const std::string& key, int def) {
    // Cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<int>(std::trunc(getNumber(file, key, def)));
}

std::shared_ptr<TimerManager> SimServices::createLevelTimer() { return std::make_shared<TimerManager>(); }
void SimServices::disposeLevelTimer(TimerManager& timer) { timer.dispose(); }

// The level's end is learned from here: finish runs frames until endCall is set, and outcome reads
// the result from it. Only the first won or lost call is kept, so a later one cannot change the
// result; other calls are ignored.
void SimServices::stats(const std::string& call, const nlohmann::json& args) {
    if (endCall.empty() && (call == "logGameWon" || call == "logGameLost")) {
        endCall = call;
        endArgs = args;
    }
}

// Returns null with the fault set as soon as one file cannot be read or parsed. An empty artDir is
// no fault: art then stays empty, and start leaves out the stage.
std::shared_ptr<SimServices> loadServices(const std::string& dataDir, const std::string& artDir, std::string& fault) {
    auto services = std::make_shared<SimServices>();
    const std::pair<const char*, const char*> files[] = {{"level_json", "levels_1_to_100.json"},
                                                         {"game_hopper", "game_hopper.json"},
                                                         {"gameSetting", "game_setting.json"}};
    for (auto [id, name] : files) {
        std::string text, path = dataDir + "/" + name;
        if (!readWhole(path, text)) {
            fault = "cannot read " + path;
            return nullptr;
        }
        auto parsed = platform::parseJsonOrDiscarded(text, true);
        if (parsed.is_discarded()) {
            fault = path + " is not JSON";
            return nullptr;
        }
        services->files[id] = std::move(parsed);
    }
    // The balls' and birds' pictures. The shocked monkey's pack stays out: off the stage its
    // animation never ends, and the cloud would wait for it.
    if (!artDir.empty()) {
        for (const char* pack : {"BallAnimation", "BirdAnimation"}) {
            std::string bytes, path = artDir + "/" + pack + ".ani", err;
            if (!readWhole(path, bytes)) {
                fault = "cannot read " + path;
                return nullptr;
            }
            // The resource is named by its path in the game's assets, though the bytes come from
            // artDir; it is stored under the bare pack name, which is what animationResource looks
            // up.
            auto resource = std::make_shared<pellix::AnimationResource>(std::string("assets/InGame/") + pack + ".ani");
            if (!resource->loadFromBytes(std::string(pack) + ".ani", bytes, &err)) {
                fault = path + " is damaged: " + err;
                return nullptr;
            }
            services->art[pack] = std::move(resource);
        }
    }
    return services;
}

// "board:3,birds:10" gives board 3 and birds 10. An empty text is accepted and adds nothing, and
// for a stream named twice the last count holds. On a fault the pairs read before it are already
// in out.
bool parseDraws(const std::string& text, std::map<std::string, uint64_t>& out, std::string& fault) {
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) {
        const size_t colon = item.find(':');
        const std::string name = item.substr(0, colon);
        const auto& streams = GameWorldLevel::LEVEL_STREAMS;
        // Without a colon, name is the whole item, so "board" alone would pass as a known stream;
        // the test for the colon refuses it.
        if (colon == std::string::npos || std::find(streams.begin(), streams.end(), name) == streams.end()) {
            fault = "--draws takes STREAM:COUNT pairs of the streams board, falling, birds and effects, not \"" + item +
                    "\"";
            return false;
        }
        const std::string count = item.substr(colon + 1);
        // Digits only, because stoull would also take a sign. At most 18 of them, because any such
        // number fits into 64 bits and stoull cannot overflow.
        if (count.empty() || count.size() > 18 || count.find_first_not_of("0123456789") != std::string::npos) {
            fault = "--draws: \"" + count + "\" is not a whole number of draws of " + name;
            return false;
        }
        out[name] = std::stoull(count);
    }
    return true;
}

// For example "won, score 5200 (4800 in play), stars 2, shots left 3, holes 9, frames 812". The
// part in brackets appears only when the score still changed after the level was decided.
std::string Outcome::text() const {
    std::string s = state == State::won ? "won" : state == State::lost ? "lost (" + lostReason + ")" : "in play";
    s += ", score " + std::to_string(score);
    if (score != playScore) s += " (" + std::to_string(playScore) + " in play)";
    s += ", stars " + std::to_string(stars) + ", shots left " + std::to_string(shotsLeft) + ", holes " +
         std::to_string(holes) + ", frames " + std::to_string(frames);
    return s;
}

// ---------------------------------------------------------------------------------------------
// The level

class LevelSim::Impl {
public:
    Impl(std::shared_ptr<SimServices> services, Options options)
        : services_(std::move(services)), opt_(std::move(options)) {}
    ~Impl() { teardown(); }

    // Returns an empty string when the level stands ready, else the fault. The services, the clock
    // and the hooks are put in place before the scene is created, so that the level finds them
    // from its first step.
    std::string start(int levelNumber, uint64_t seed) {
        nlohmann::json& levels = services_->files["level_json"];
        // Done before any of the process-wide state is touched, so a level that fails the check
        // leaves the main loop and the services as they were.
        if (std::string fault = LevelCheck::checkLevel(std::to_string(levelNumber), levels,
                                                       services_->files["game_hopper"], LevelCheck::Words::lenient);
            !fault.empty())
            return fault;
        // Time moves only when frame advances this clock, so play does not depend on how fast the
        // machine is.
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::setInstance(std::make_shared<platform::MainLoop>(clock_));
        LevelServices::set(services_);
        GameGlobal::fixedFramerate = FPS;
        for (const char* name : MENUS)
            LevelMenuRegistry::registerMenu(name, [](const std::string&, const std::string& ui) {
                return std::static_pointer_cast<ILevelMenu>(std::make_shared<SimMenu>(ui));
            });
        // What the level flow must do for play to be the game's: fire shots and clouds.
        LevelFlowHooks::setFireBall = [](Ball* ball) {
            // The hooks outlive a single level, so the manager is looked up and tested on each
            // call instead of being captured here.
            if (GameGlobal::gameModeFire) GameGlobal::gameModeFire->setFireBall(ball);
        };
        LevelFlowHooks::showTxt = [](const std::string& text, bool newText) {
            if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, newText);
        };
        LevelFlowHooks::updateCloud = [](Cloud& cloud, double delta) { cloud.update(delta); };

        // Seeding comes first, as the skips count from the start of each stream, and both come
        // before the scene, which may draw while it is built. With board:3 the level's first draw
        // from the board stream is the fourth number of that stream.
        platform::Random::seed(seed);
        for (const auto& [stream, n] : opt_.draws) platform::Random::stream(stream).skip(n);
        // The scene is created without arguments, so the session is where it can learn the level;
        // the name must be set before the next line.
        MenuSession::get().selectLevelObj->name = "LEVEL_" + std::to_string(levelNumber);
        scene_ = pellix::BaseScene::create<SimScene>();
        // world_ and rack_ are plain pointers into what the scene holds; teardown clears them
        // together with it.
        world_ = scene_->world();
        if (!world_) return "level " + std::to_string(levelNumber) + ": the level could not be set up";
        rack_ = world_->ballRack();
        // With pictures the scene stands on a stage, as in the game: a hive makes its bees there
        // and the pictures run on the animation clock.
        if (!services_->art.empty()) {
            stage_ = std::make_shared<platform::Stage>(640, 960);
            stage_->addChild(scene_);
        }
        listen();
        if (opt_.out)
            *opt_.out << "level " << levelNumber << " seed " << seed << " shots " << world_->bubbleCounter() << "\n";
        printRack();
        // The rack slides in and the launcher fills: play starts once a bubble can be fired.
        for (int i = 0; i < MAX_TURN_FRAMES && !ready(); ++i) frame();
        // Drops what the intro reported, so that the first turn lists only its own events.
        // started_ then lets note record lines.
        events_.clear();
        started_ = true;
        return {};
    }

    // False when there is no world, so a start that failed leaves a level that is neither decided
    // nor open to shots.
    bool decided() const { return world_ && (world_->gameOver() || world_->levelWon() || world_->levelLost()); }
    bool canShoot() const { return world_ && world_->bubbleCounter() > 0 && !decided(); }

    // Plays one whole turn. A text comes back only when the check option is set and something is
    // wrong; otherwise faults show just in the printed output. It uses the scene and the world
    // without testing them, so start must have succeeded.
    std::string shoot(double angle) {
        ++turn_;
        // note counts launches from the scene's events, so a change in this count is how the loop
        // below learns that the shot was taken.
        const int launchedBefore = launches_;
        scene_->aim(angle);
        // The launcher takes a shot once its bubble is at rest and the rack can take one.
        for (int i = 0; i < MAX_TURN_FRAMES && launches_ == launchedBefore; ++i) {
            // A refused launch is tried again after one more frame. Once it is taken no frame is
            // run here, so the turn's frame count begins right at the launch.
            scene_->launchBall(false);
            if (launches_ == launchedBefore) frame();
        }
        // The turn still counts in turn_, but nothing was fired, so the events and the rack are
        // not printed.
        if (launches_ == launchedBefore) {
            if (opt_.out)
                *opt_.out << "\nturn " << turn_ << " aim " << fixed(angle) << ": the launcher takes no shot\n";
            unsettled_ = true;
            return opt_.check ? "the launcher took no shot in " + std::to_string(MAX_TURN_FRAMES) + " frames" : "";
        }
        if (opt_.out)
            *opt_.out << "\nturn " << turn_ << " aim " << fixed(angle) << " " << firedName_ << " " << firedColour_
                      << "\n";
        const int start = frames_;
        settle();
        // Fixes the counters at the moment of the decision, before the end frames in finish can
        // change the score and the shots.
        if (decided() && !decidedAt_) noteDecided();
        if (opt_.out) {
            *opt_.out << "events:";
            if (events_.empty()) *opt_.out << " none";
            for (const auto& [line, n] : events_)
                *opt_.out << "\n  " << line << (n > 1 ? " x" + std::to_string(n) : "");
            *opt_.out << "\n";
        }
        // Done whether or not anything is printed, as the list would otherwise carry over into the
        // next turn.
        events_.clear();
        printRack();
        if (opt_.out) {
            *opt_.out << "counters: frames " << frames_ - start << ", shots left " << world_->bubbleCounter()
                      << ", score " << score() << ", holes " << rack_->numHoles() << ", balls " << rack_->rackSize()
                      << ", rows " << rack_->activeRows() << ", slide " << fixed(rack_->slidePosition(), 0) << "\n";
            printSpecials();
        }
        if (!opt_.check) return {};
        // Coming to rest is tested first, because the rack rules can only be expected to hold once
        // nothing moves.
        return unsettled_ ? "it did not come to rest in " + std::to_string(MAX_TURN_FRAMES) + " frames" : rackFault();
    }

    // Runs the end of the level once; a second call does nothing. A level left with shots in hand
    // and no decision is not run on, so its outcome stays as the last turn left it.
    void finish() {
        if (!world_ || finished_) return;
        finished_ = true;
        if (!decided() && world_->bubbleCounter() > 0) return;
        // Reached when the shots ran out without a decision in the last turn, or when the level
        // was decided outside a turn.
        if (!decidedAt_) noteDecided();
        // Up to 2700 frames, 90 seconds of game time, ending early when the services record the
        // won or lost call.
        for (int i = 0; i < MAX_END_FRAMES && services_->endCall.empty(); ++i) frame();
    }

    // Can be called at any time. score is the present one, while playScore, shotsLeft and holes
    // are those noted at the decision, if there was one; the two scores therefore differ by what
    // the ending added.
    Outcome outcome() const {
        Outcome o;
        o.frames = frames_;
        o.turns = turn_;
        o.holes = rack_ ? rack_->numHoles() : 0;
        o.ballsLeft = rack_ ? rack_->rackSize() : 0;
        o.score = score();
        o.playScore = decidedAt_ ? decidedScore_ : o.score;
        o.shotsLeft = decidedAt_ ? decidedShots_ : (world_ ? world_->bubbleCounter() : 0);
        o.holes = decidedAt_ ? decidedHoles_ : o.holes;
        // The recorded call decides first. The world's own flag serves when the level is won but
        // the call has not come, for instance before finish was run.
        if (services_->endCall == "logGameWon")
            o.state = Outcome::State::won;
        else if (services_->endCall == "logGameLost") {
            o.state = Outcome::State::lost;
            o.lostReason = lostReasonOf(services_->endArgs);
        } else if (world_ && world_->levelWon()) {
            o.state = Outcome::State::won;
        }
        // Only a won level gets stars. A negative score is raised to 0 first, as the cast to
        // unsigned would turn it into a huge one.
        o.stars = o.state == Outcome::State::won && world_ && world_->levelDef()
                      ? world_->levelDef()->getStarLevel(static_cast<unsigned>(std::max(0, o.score)))
                      : 0;
        return o;
    }

    int holes() const { return rack_ ? rack_->numHoles() : 0; }
    int ballsLeft() const { return rack_ ? rack_->rackSize() : 0; }
    int score() const {
        GameScoreManager* s = world_ ? world_->scoreManager() : nullptr;
        return s ? s->levelScore() : 0;
    }
    int shotsLeft() const { return world_ ? world_->bubbleCounter() : 0; }

private:
    void listen() {
        // The listeners hold this object's pointer and their own copy of the type, as the list is
        // gone after the loop. The scene must therefore not send events after this object is gone,
        // which the destructor sees to by disposing it.
        for (const std::string& type :
             {BallEvent::LAUNCHED, BallEvent::RACK_COLLIDED_BALL, BallEvent::RACK_HIT_SUCCESS, BallEvent::RACK_HIT_MISS,
              BallEvent::TOP_ROW_POPPED, BallEvent::BALL_IN_BASKET, GameEvent::TURN_COMPLETE, GameEvent::LEVEL_WON,
              GameEvent::LEVEL_LOST, GameEvent::GAME_OVER, GameEvent::RACK_DROPPED, GameEvent::FRUIT_DROPPED_THIS_TURN,
              GameEvent::BUBBLES_POPPED_THIS_TURN, BallHitRackEvent::BALL_HIT_RACK, GameEvent::STAR_EARNED,
              GameEvent::ON_FIRE_STARTED,
              // What the special bubbles, birds and clouds do.
              BallEvent::BOMB_TICKED, BallEvent::BEE_HIVE_HIT, BallEvent::BEES_ATTACKING, BallEvent::BEES_ON_HONEY,
              BallEvent::BEES_LEAVING_HIVE, BallEvent::BEE_ATTACK_OVER, BallEvent::POACHER_TRAP_HIT,
              BallEvent::POACHER_TRAP_JUST_HIT, BallEvent::POACHER_TRAP_RESET, BallEvent::SPAWNER_LAUNCH,
              BallEvent::SPAWNER_LANDED, BallEvent::DROPPED_BY_BIRD, BallEvent::EXPLODED_BY_BOMB,
              BallEvent::EXPLODED_BY_LIGHTNING, BallEvent::EXPLODED_BY_FIRE, GameEvent::BIRD_DID_APPEAR,
              GameEvent::BIRD_DID_DISAPPEAR, GameEvent::BIRD_CHANGE, GameEvent::BIRD_ATTACK_RACKED_BALL,
              GameEvent::LIGHTNING_BALL, GameEvent::REOPEN_POCHER_BALL, GameEvent::MOUSE_FOLLOWER_STATE})
            scene_->addEventListener(type, [this, type](platform::Event& e) { note(type, e); });
    }

    // Launches are counted even before play starts, so this part stays above the test of started_;
    // only the recording of lines waits for it.
    void note(const std::string& type, platform::Event& e) {
        if (type == BallEvent::LAUNCHED) {
            ++launches_;
            if (auto* b = dynamic_cast<BallEvent*>(&e); b && b->ball) {
                firedName_ = b->ball->name();
                firedColour_ = b->ball->color;
            }
        }
        if (!started_) return;
        std::string line = type;
        // Adds what tells events of one type apart: the ball with its cell, the hit count, or the
        // value. A ball in the basket is left without its name and cell, so that several in a row
        // can be merged. A number of 0 is not written, while both true and false are.
        if (auto* b = dynamic_cast<BallEvent*>(&e); b && b->ball && type != BallEvent::BALL_IN_BASKET)
            line += " " + b->ball->name() + " (" + std::to_string(b->ball->_rackX) + "," +
                    std::to_string(b->ball->_rackY) + ")";
        else if (auto* h = dynamic_cast<BallHitRackEvent*>(&e))
            line += " " + std::to_string(h->count);
        else if (auto* g = dynamic_cast<GameEvent*>(&e);
                 g && ((g->value().is_number() && g->value() != 0) || g->value().is_boolean()))
            line += " " + g->value().dump();
        // Runs of one event are printed once with their count.
        if (!events_.empty() && events_.back().first == line)
            ++events_.back().second;
        else
            events_.emplace_back(line, 1);
    }

    // Both callers test decidedAt_ first, so the counters of the first decision are never
    // overwritten.
    void noteDecided() {
        decidedAt_ = true;
        decidedScore_ = score();
        decidedShots_ = world_->bubbleCounter();
        decidedHoles_ = rack_ ? rack_->numHoles() : 0;
    }

    // One frame as the display kit runs it: a turn of the loop with the level timer, then the
    // scene's update.
    void frame() {
        // The clock moves first, so the timers run by the loop see the new time in this same
        // frame.
        clock_->advance(frameMs());
        ++frames_;
        // Read before the loop runs, because the strike may take its last shot and end within this
        // frame.
        const bool striking = scene_ && scene_->takingShots();
        const int count = world_ ? world_->bubbleCounter() : 0, launches = launches_;
        platform::MainLoop::instance().frame();
        if (scene_) scene_->update();
        if (stage_) platform::Juggler::main().advanceTime(1.0 / FPS);
        // The fall in the shot count, less what was launched: from 20 to 17 with one launch in the
        // frame leaves 2 taken. It is reported only if a strike was under way when the frame
        // began.
        if (const int taken = count - (world_ ? world_->bubbleCounter() : 0) - (launches_ - launches);
            striking && taken > 0) {
            // Losses over several frames share one line with a running total, 2 and then 1
            // becoming "launcher loses 3 shots". Another event in between, or a new turn, starts a
            // new count.
            if (!events_.empty() && events_.back().first.rfind("launcher loses ", 0) == 0) {
                taken_ += taken;
                events_.back().first = "launcher loses " + std::to_string(taken_) + " shots";
            } else {
                taken_ = taken;
                events_.emplace_back("launcher loses " + std::to_string(taken_) + " shots", 1);
            }
        }
    }
    // 33 or 34 ms, so 30 frames make a second.
    int64_t frameMs() const { return (frames_ + 1) * 1000 / FPS - frames_ * 1000 / FPS; }

    bool ready() const {
        // A decided level counts as ready, since its launcher may not be filled again and start
        // would wait in vain.
        if (decided()) return true;
        Ball* launcher = scene_->launcherBall();
        return launcher && launcher->physicsMode() == Ball::PHYSICS_INACTIVE && !busy();
    }
    // True as long as anything could still change the board: the rack, queued effects, balls in
    // motion, a cloud's strike or an undo. Both ready and settle rest on this, so a new kind of
    // movement has to be added here to be waited for.
    bool busy() const {
        if (rack_ && !rack_->canFire()) return true;
        if (world_->effectManager() && world_->effectManager()->getNumQueuedBallEffects() > 0) return true;
        // Moving balls and launch arcs; a counter's endless pulse does not hold the turn.
        for (const auto& b : scene_->balls())
            if (!b->isRemoved() && ((b->physicsMode() != Ball::PHYSICS_INACTIVE) || b->inLaunchArc())) return true;
        if (scene_->takingShots()) return true;
        return GameGlobal::gameRackUndoManager && GameGlobal::gameRackUndoManager->isUndoing();
    }
    void settle() {
        int i = 0;
        for (; i < MAX_TURN_FRAMES && busy(); ++i) frame();
        // Both tests are needed: a turn that comes to rest exactly on the 900th frame also ends
        // with i at the limit, yet it is settled.
        unsettled_ = i == MAX_TURN_FRAMES && busy();
    }

    // What a turn must leave: the top row full, as many placeholders there as holes, and every
    // racked ball on its own cell, once.
    std::string rackFault() const {
        // After the rack has dropped, its cells need no longer follow these rules, so nothing is
        // checked.
        if (!rack_ || rack_->rackDropped()) return "";
        int placeholders = 0;
        std::set<const Ball*> seen;
        for (int r = 0; r < rack_->rows(); ++r)
            for (int c = 0; c < rack_->width(); ++c) {
                const Ball* b = rack_->getBallAt(c, r);
                const std::string cell = "(" + std::to_string(c) + "," + std::to_string(r) + ")";
                if (!b) {
                    // Open holes in the top row hold a placeholder ball, so an empty cell is wrong
                    // there, while lower rows may have gaps.
                    if (r == 0) return "the top-row cell " + cell + " is empty";
                    continue;
                }
                // A "sparkly" ball in the top row is such a placeholder; below, their number must
                // equal the rack's own count of holes.
                if (r == 0 && b->name() == "sparkly") ++placeholders;
                if (b->_rackX != c || b->_rackY != r)
                    return b->name() + " at " + cell + " thinks it is at (" + std::to_string(b->_rackX) + "," +
                           std::to_string(b->_rackY) + ")";
                if (!seen.insert(b).second) return b->name() + " holds two cells, one of them " + cell;
            }
        if (placeholders != rack_->numHoles())
            return std::to_string(placeholders) + " top-row placeholders for " + std::to_string(rack_->numHoles()) +
                   " holes";
        return "";
    }

    // Picks the clouds out of the layer's children by their type. The pointers are borrowed and
    // should be used before the next frame, which may remove a cloud.
    std::vector<Cloud*> clouds() const {
        std::vector<Cloud*> out;
        if (auto* layer = scene_->cloudLayer())
            for (auto& c : layer->children())
                if (auto* cloud = dynamic_cast<Cloud*>(c.get())) out.push_back(cloud);
        return out;
    }

    // Birds and clouds, on levels that have them.
    void printSpecials() const {
        // Indexed by the cloud's state; the mask with 3 keeps the index within these four names.
        static const char* const states[] = {"moving", "storming", "shocking", "removing shots"};
        std::string line;
        if (PinRack* pins = world_->pinRack(); pins && pins->numBirds() > 0)
            line += ", birds " + std::to_string(pins->numBirds());
        for (Cloud* c : clouds()) {
            line += ", cloud x " + fixed(c->cloudX(), 0) + " " + states[c->state() & 3];
            if (c->offScreen()) line += " off screen";
            std::string covered;
            for (Ball* b : c->coveredBalls())
                covered += (covered.empty() ? "" : " ") + std::string("(") + std::to_string(b->_rackX) + "," +
                           std::to_string(b->_rackY) + ")";
            if (!covered.empty()) line += " over " + covered;
        }
        // Each part above starts with ", ", so the first two characters are cut off; with no birds
        // and no clouds nothing is printed. The caller has already tested that there is an output.
        if (!line.empty()) *opt_.out << "specials: " << line.substr(2) << "\n";
    }

    void printRack() const {
        if (!opt_.out || !rack_) return;
        *opt_.out << "rack:\n";
        for (int r = 0; r < rack_->rows(); ++r) {
            // Odd rows start one space further in, a hint of the half-cell shift between rows;
            // each cell takes three characters.
            std::string line = (r & 1) ? "   " : "  ";
            bool any = false;
            for (int c = 0; c < rack_->width(); ++c) {
                Ball* b = rack_->getBallAt(c, r);
                any |= b != nullptr;
                line += cellCode(b) + " ";
            }
            // Empty rows past the active ones are left out. An empty row within them is still
            // printed as dots, so the rows below it keep their place.
            if (!any && r >= rack_->activeRows()) continue;
            while (!line.empty() && line.back() == ' ') line.pop_back();
            *opt_.out << line << "\n";
        }
    }

    // The scene is disposed first, while the stage and the main loop it may use still stand; the
    // loop goes last. The tests for null let this run after a start that failed early or was never
    // made.
    void teardown() {
        if (scene_) scene_->dispose();
        if (stage_) stage_->removeChildren();
        scene_.reset();
        world_ = nullptr;
        rack_ = nullptr;
        stage_.reset();
        platform::Juggler::main().purge();
        platform::MainLoop::setInstance(nullptr);
    }

    std::shared_ptr<SimServices> services_;
    Options opt_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<SimScene> scene_;
    std::shared_ptr<platform::Stage> stage_;
    // Both belong to the scene and are null before start and after teardown, which the small
    // getters allow for.
    GameWorldLevel* world_ = nullptr;
    BallRack* rack_ = nullptr;
    // The present turn's events in order, each line with the number of times it came in a row.
    std::vector<std::pair<std::string, int>> events_;
    std::string firedName_, firedColour_;
    // frames_ and launches_ count from the creation of the level, intro included, so a turn
    // compares against the value saved at its start.
    int frames_ = 0, turn_ = 0, launches_ = 0, taken_ = 0;
    bool started_ = false, unsettled_ = false, finished_ = false;
    // Tells whether the three counters below hold the state at the decision; until it is set they
    // mean nothing.
    bool decidedAt_ = false;
    int decidedScore_ = 0, decidedShots_ = 0, decidedHoles_ = 0;
};

LevelSim::LevelSim(std::shared_ptr<SimServices> services, Options options)
    : impl_(std::make_unique<Impl>(std::move(services), std::move(options))) {}
// Defined here and not in the header, because deleting the Impl needs its full type, which only
// this file has.
LevelSim::~LevelSim() = default;
// Meant to be called once and before the rest. Like the calls below, it hands straight on to Impl,
// which keeps the game's headers out of this class's users.
std::string LevelSim::start(int level, uint64_t seed) { return impl_->start(level, seed); }
bool LevelSim::decided() const { return impl_->decided(); }
bool LevelSim::canShoot() const { return impl_->canShoot(); }
std::string LevelSim::shoot(double angle) { return impl_->shoot(angle); }
void LevelSim::finish() { impl_->finish(); }
Outcome LevelSim::outcome() const { return impl_->outcome(); }
int LevelSim::holes() const { return impl_->holes(); }
int LevelSim::ballsLeft() const { return impl_->ballsLeft(); }
int LevelSim::score() const { return impl_->score(); }
int LevelSim::shotsLeft() const { return impl_->shotsLeft(); }

} // namespace levelsim
