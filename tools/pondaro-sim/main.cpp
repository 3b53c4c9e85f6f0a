// pondaro-sim: plays a level without a screen on the virtual clock and a fixed seed, one shot
// per given aim, and prints the rack, the events and the counters of every turn.
//
//   pondaro-sim --level N [--seed S] (--aim A1,A2,... | --aim-file FILE) [--data DIR] [--art DIR] [--check]
//
// --check stops at the first turn that leaves the rack broken (a gap in the top row, placeholders
// that are not the hole count, a ball on a cell not its own or on two) or that does not come to
// rest, names it on the error output and exits with 3.
// --art names the folder of the built ball and bird pictures (build/assets/InGame): the bees of a
// hive, for one, only fly with their picture. Without it every ball is a bare one.
// Angles are in degrees, 90 straight up, accepted from 25 to 155 as the scene does.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/definition/HopperDef.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GMPlay.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameRackUndoManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/Launcher.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "pellix/resource/AnimationResource.h"
#include "manager/GameTweenManager.h"
#include "manager/TimerManager.h"
#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "platform/display/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "scene/GameScene.h"
#include "platform/JsonWriter.h"

using namespace pondaro;

namespace {

constexpr int FPS = 30;
constexpr int MAX_TURN_FRAMES = 30 * FPS;

int usage(const std::string& fault) {
    std::cerr << "pondaro-sim: " << fault << "\n"
              << "usage: pondaro-sim --level N [--seed S] (--aim A1,A2,... | --aim-file FILE) [--data DIR] [--art DIR] [--check]\n";
    return 2;
}

bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Whole numbers only, in range; the fault names the argument.
bool parseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        out = std::stoll(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size() && out >= lo && out <= hi;
}

bool parseAngles(const std::string& text, std::vector<double>& out, std::string& fault) {
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) {
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.erase(item.begin());
        if (item.empty()) continue;
        size_t used = 0;
        double a = 0;
        try {
            a = std::stod(item, &used);
        } catch (...) {
            used = 0;
        }
        if (used != item.size() || !std::isfinite(a)) {
            fault = "the aim \"" + item + "\" is not a number of degrees";
            return false;
        }
        if (a < 25 || a > 155) {
            fault = "the aim " + item + " is outside 25 to 155 degrees";
            return false;
        }
        out.push_back(a);
    }
    if (out.empty()) {
        fault = "no aims given";
        return false;
    }
    return true;
}

// The level's files from the data folder, and the settings of game_setting.json.
class SimServices : public LevelServices {
public:
    std::map<std::string, nlohmann::json> files;
    std::map<std::string, std::shared_ptr<pellix::AnimationResource>> art;
    std::vector<std::string> sounds;

    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override {
        auto it = art.find(id);
        return it == art.end() ? nullptr : it->second;
    }

    nlohmann::json jsonResource(const std::string& id) override {
        auto it = files.find(id);
        return it == files.end() ? nlohmann::json() : it->second;
    }
    double getNumber(const std::string&, const std::string& key, double def) override {
        const nlohmann::json& s = files["gameSetting"];
        auto it = s.is_object() ? s.find(key) : s.end();
        if (!s.is_object() || it == s.end()) return def;
        if (it->is_number()) return it->get<double>();
        if (it->is_string()) {
            try {
                return std::stod(it->get<std::string>());
            } catch (...) {
                return def;
            }
        }
        return def;
    }
    int getInt(const std::string& file, const std::string& key, int def) override {
        return static_cast<int>(std::trunc(getNumber(file, key, def)));
    }
    std::shared_ptr<TimerManager> createLevelTimer() override { return std::make_shared<TimerManager>(); }
    void disposeLevelTimer(TimerManager& timer) override { timer.dispose(); }
    void playSound(const std::string& id) override { sounds.push_back(id); }
};

class SimLauncher : public Launcher {
public:
    void count() { ++_launchCount; }
};

// The level scene as the level's event bus, with an aim and a launcher of its own.
class SimScene : public GameScene {
public:
    SimScene() { _launcher = std::make_shared<SimLauncher>(); }
    // The scene counts the shots left through its world.
    void setWorld(std::shared_ptr<GameWorldLevel> world) { _world = std::move(world); }
    void aim(double angleDegrees) {
        double a = angleDegrees * 3.14159265358979323846 / 180;
        double y = GameWorldLevel::MONKEY_Y();
        _aimingLine = {320, y, 320 + 100 * std::cos(a), y - 100 * std::sin(a), angleDegrees};
    }
    Vector2 direction() const {
        double a = _aimingLine.angle * 3.14159265358979323846 / 180;
        return {std::cos(a), -std::sin(a)};
    }
    SimLauncher& simLauncher() { return static_cast<SimLauncher&>(*_launcher); }
    // The sim has no launcher queue: a cloud's penalty is taken off the shots left at once, and the
    // caller skips as many entries of the hopper. Returns the shots taken.
    int takePenalty() {
        if (_ballsToRemove <= 0) return 0;
        int taken = std::min(_ballsToRemove, _world ? _world->bubbleCounter() : 0);
        if (_world) _world->setBubbleCounter(_world->bubbleCounter() - taken);
        if (GameGlobal::gameTimer && _removeBallTimer != -1) GameGlobal::gameTimer->removeCallBack(_removeBallTimer);
        _removeBallTimer = -1;
        _ballsToRemove = 0;
        _canFire = true;
        return taken;
    }
    void prune() {
        std::erase_if(_balls, [](const std::shared_ptr<Ball>& b) { return !b || b->isRemoved(); });
    }
};

std::string cellCode(const Ball* b) {
    if (!b) return ". ";
    static const std::map<std::string, std::string> colours = {
        {"pink", "p"}, {"purple", "u"}, {"orange", "o"}, {"blue", "b"}, {"navy", "n"}, {"green", "g"}, {"none", "-"},
        {"rainbow", "r"}};
    static const std::map<std::string, std::string> kinds = {
        {"sparkly", "* "},  {"steel_ball", "St"}, {"coconut", "Co"}, {"spawner_ball", "Sp"},
        {"mega_spawner_ball", "Ms"}, {"hive_ball", "Hv"}, {"poacher_ball", "Po"}, {"adder_ball", "Ad"},
        {"vineroot_ball", "Vr"}, {"vine_ball", "Vi"}, {"rotator_one_l_ball", "Rl"}, {"rotator_one_r_ball", "Rr"},
        {"tnt_ball", "Tn"}, {"rackbomb_ball", "Bo"}, {"cloud_ball", "Cl"}, {"rowRammer_ball", "Rm"},
        {"paint_ball", "Pa"}, {"rainbow_ball", "Rb"}, {"fire_ball", "Fi"}, {"lightning_ball", "Li"}};
    auto c = colours.find(b->color);
    std::string colour = c == colours.end() ? "?" : c->second;
    if (b->name() == "ball") return colour + " ";
    if (b->name() == "coin_ball") return colour + "$";
    if (b->name() == "spoiled_ball") return colour + "x";
    auto k = kinds.find(b->name());
    return k == kinds.end() ? "??" : k->second;
}

std::string fixed(double v, int digits = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

class Simulation {
public:
    Simulation(std::shared_ptr<SimServices> services, bool check) : services_(std::move(services)), check_(check) {}

    int run(int levelNumber, const std::vector<double>& aims) {
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::setInstance(std::make_shared<platform::MainLoop>(clock_));
        LevelServices::set(services_);
        scene_ = std::make_shared<SimScene>();
        GameGlobal::gameScene = scene_.get();
        GameGlobal::tweenManager = &tweens_;
        GameGlobal::deltaTime = 1.0 / FPS;
        undo_ = std::make_unique<GameRackUndoManager>();
        GameGlobal::gameRackUndoManager = undo_.get();
        listen();

        world_ = std::make_shared<GameWorldLevel>();
        GameGlobal::world = world_.get();
        scene_->setWorld(world_);
        if (std::string fault = world_->setLevelName(std::to_string(levelNumber)); !fault.empty()) {
            std::cerr << "pondaro-sim: " << fault << "\n";
            teardown();
            return 1;
        }
        world_->initializeLevel(false);
        pins_ = std::make_unique<PinRack>();
        rack_ = world_->ballRack();
        // With pictures the rack stands on a stage, as in the game: a hive makes its bees there
        // and the pictures run on the animation clock.
        if (!services_->art.empty() && rack_ && rack_->rackGroup()) {
            stage_ = std::make_shared<platform::Stage>(640, 960);
            stage_->addChild(rack_->rackGroup()->shared_from_this());
        }
        std::vector<nlohmann::json> queue;
        if (LevelDef* def = world_->levelDef(); def && def->hopperDef())
            def->hopperDef()->initializeQueue(queue, world_->bubbleCounter(), true);

        std::cout << "level " << levelNumber << " seed " << platform::Random::currentSeed() << " shots "
                  << world_->bubbleCounter() << "\n";
        printRack();
        settle();
        // The rack is built without its slide-in: the level starts here, as when the monkey has
        // come in (adders start counting, clouds stop following the rack).
        GameEvent started(GameEvent::MONKEY_SLIDE_IN_IS_COMPLETE);
        scene_->dispatchEvent(started);
        events_.clear();

        int turn = 0;
        for (double angle : aims) {
            if (finished()) break;
            const size_t next = static_cast<size_t>(turn + penalty_);
            if (world_->bubbleCounter() <= 0 || next >= queue.size()) {
                std::cout << "no bubbles left for the aim " << fixed(angle) << "\n";
                break;
            }
            const nlohmann::json& entry = queue[next];
            ++turn;
            shoot(turn, angle, entry.value("type", "ball"), entry.value("color", "none"));
            if (!check_) continue;
            std::string fault = unsettled_ ? "it did not come to rest in " + std::to_string(MAX_TURN_FRAMES) + " frames"
                                           : rackFault();
            if (!fault.empty()) {
                std::cerr << "pondaro-sim: level " << levelNumber << " turn " << turn << " aim " << fixed(angle)
                          << ": " << fault << "\n";
                teardown();
                return 3;
            }
        }
        printOutcome();
        teardown();
        return 0;
    }

private:
    bool finished() const { return world_->gameOver() || world_->levelWon() || world_->levelLost(); }

    void listen() {
        for (const std::string& type :
             {BallEvent::LAUNCHED, BallEvent::RACK_COLLIDED_BALL, BallEvent::RACK_HIT_SUCCESS, BallEvent::RACK_HIT_MISS,
              BallEvent::TOP_ROW_POPPED, BallEvent::BALL_IN_BASKET, GameEvent::TURN_COMPLETE, GameEvent::LEVEL_WON,
              GameEvent::LEVEL_LOST, GameEvent::GAME_OVER, GameEvent::RACK_DROPPED, GameEvent::FRUIT_DROPPED_THIS_TURN,
              GameEvent::BUBBLES_POPPED_THIS_TURN, BallHitRackEvent::BALL_HIT_RACK, GameEvent::STAR_EARNED,
              // What the special bubbles, birds and clouds do.
              BallEvent::BOMB_TICKED, BallEvent::BEE_HIVE_HIT, BallEvent::BEES_ATTACKING, BallEvent::BEES_ON_HONEY,
              BallEvent::BEES_LEAVING_HIVE, BallEvent::BEE_ATTACK_OVER, BallEvent::POACHER_TRAP_HIT,
              BallEvent::POACHER_TRAP_JUST_HIT, BallEvent::POACHER_TRAP_RESET, BallEvent::SPAWNER_LAUNCH,
              BallEvent::SPAWNER_LANDED, BallEvent::DROPPED_BY_BIRD, BallEvent::EXPLODED_BY_BOMB,
              BallEvent::EXPLODED_BY_LIGHTNING, BallEvent::EXPLODED_BY_FIRE, GameEvent::BIRD_DID_APPEAR, GameEvent::BIRD_DID_DISAPPEAR,
              GameEvent::BIRD_CHANGE, GameEvent::BIRD_ATTACK_RACKED_BALL, GameEvent::LIGHTNING_BALL,
              GameEvent::REOPEN_POCHER_BALL, GameEvent::MOUSE_FOLLOWER_STATE})
            scene_->addEventListener(type, [this, type](platform::Event& e) { note(type, e); });
    }

    void note(const std::string& type, platform::Event& e) {
        std::string line = type;
        if (auto* b = dynamic_cast<BallEvent*>(&e); b && b->ball && type != BallEvent::BALL_IN_BASKET)
            line += " " + b->ball->name() + " (" + std::to_string(b->ball->_rackX) + "," +
                    std::to_string(b->ball->_rackY) + ")";
        else if (auto* h = dynamic_cast<BallHitRackEvent*>(&e))
            line += " " + std::to_string(h->count);
        else if (auto* g = dynamic_cast<GameEvent*>(&e);
                 g && ((g->value().is_number() && g->value() != 0) || g->value().is_boolean()))
            line += " " + g->value().dump();
        // Runs of one event are printed once with their count.
        if (!events_.empty() && events_.back().first == line) ++events_.back().second;
        else events_.emplace_back(line, 1);
    }

    void frame() {
        clock_->advance(frameMs());
        ++frames_;
        GameGlobal::deltaTime = 1.0 / FPS;
        // The loop's own timers (cool-downs, next-tick calls); the level timer is stepped below.
        platform::MainLoop::instance().turn();
        tweens_.updateAll(GameGlobal::deltaTime);
        if (stage_) platform::Juggler::main().advanceTime(GameGlobal::deltaTime);
        auto balls = scene_->balls();
        for (auto& b : balls) {
            if (b->isRemoved()) continue;
            if (b->physicsMode() != Ball::PHYSICS_INACTIVE) {
                b->update(GameGlobal::deltaTime);
                b->rendering(GameGlobal::deltaTime);
            }
        }
        scene_->prune();
        for (Cloud* cloud : clouds()) cloud->update(GameGlobal::deltaTime);
        if (GameGlobal::GamePlay) GameGlobal::GamePlay->update();
        world_->update(GameGlobal::deltaTime);
        if (GameGlobal::gameTimer) GameGlobal::gameTimer->onFrame();
        if (int taken = scene_->takePenalty(); taken > 0) {
            penalty_ += taken;
            events_.emplace_back("launcher loses " + std::to_string(taken) + " shots", 1);
        }
    }
    std::vector<Cloud*> clouds() const {
        std::vector<Cloud*> out;
        if (auto* layer = scene_->cloudLayer())
            for (auto& c : layer->children())
                if (auto* cloud = dynamic_cast<Cloud*>(c.get())) out.push_back(cloud);
        return out;
    }
    // 33 or 34 ms, so 30 frames make a second.
    int64_t frameMs() const { return (frames_ + 1) * 1000 / FPS - frames_ * 1000 / FPS; }

    bool busy() const {
        if (rack_ && !rack_->canFire()) return true;
        if (world_->effectManager() && world_->effectManager()->getNumQueuedBallEffects() > 0) return true;
        // Moving balls and launch arcs; a counter's endless pulse does not hold the turn.
        for (const auto& b : scene_->balls())
            if (!b->isRemoved() && (b->physicsMode() != Ball::PHYSICS_INACTIVE || b->inLaunchArc())) return true;
        return undo_ && undo_->isUndoing();
    }
    void settle() {
        int i = 0;
        for (; i < MAX_TURN_FRAMES && busy(); ++i) frame();
        unsettled_ = i == MAX_TURN_FRAMES && busy();
    }

    // What a turn must leave: the top row full, as many placeholders there as holes, and every
    // racked ball on its own cell, once.
    std::string rackFault() const {
        if (!rack_ || rack_->rackDropped()) return "";
        int placeholders = 0;
        std::set<const Ball*> seen;
        for (int r = 0; r < rack_->rows(); ++r)
            for (int c = 0; c < rack_->width(); ++c) {
                const Ball* b = rack_->getBallAt(c, r);
                const std::string cell = "(" + std::to_string(c) + "," + std::to_string(r) + ")";
                if (!b) {
                    if (r == 0) return "the top-row cell " + cell + " is empty";
                    continue;
                }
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

    void shoot(int turn, double angle, const std::string& type, const std::string& colour) {
        auto ball = GameGlobal::ballFactory->createBall(type, colour);
        scene_->addBallToArray(ball);
        ball->putOnLauncher();
        scene_->aim(angle);
        std::cout << "\nturn " << turn << " aim " << fixed(angle) << " " << ball->name() << " " << ball->color << "\n";
        scene_->simLauncher().count();
        world_->setBubbleCounter(world_->bubbleCounter() - 1);
        BallEvent launched(BallEvent::LAUNCHED, ball.get());
        scene_->dispatchEvent(launched);
        ball->newLaunch(scene_->direction());
        int start = frames_;
        settle();
        std::cout << "events:";
        if (events_.empty()) std::cout << " none";
        for (const auto& [line, n] : events_) std::cout << "\n  " << line << (n > 1 ? " x" + std::to_string(n) : "");
        std::cout << "\n";
        events_.clear();
        printRack();
        GameScoreManager* score = world_->scoreManager();
        std::cout << "counters: frames " << frames_ - start << ", shots left " << world_->bubbleCounter() << ", score "
                  << (score ? score->levelScore() : 0) << ", holes " << rack_->numHoles() << ", balls "
                  << rack_->rackSize() << ", rows " << rack_->activeRows() << ", slide "
                  << fixed(rack_->slidePosition(), 0) << "\n";
        printSpecials();
    }

    // Birds and clouds, on levels that have them.
    void printSpecials() const {
        static const char* const states[] = {"moving", "storming", "shocking", "removing shots"};
        std::string line;
        if (int birds = pins_ ? pins_->numBirds() : 0; birds > 0) line += ", birds " + std::to_string(birds);
        for (Cloud* c : clouds()) {
            line += ", cloud x " + fixed(c->cloudX(), 0) + " " + states[c->state() & 3];
            if (c->offScreen()) line += " off screen";
            std::string covered;
            for (Ball* b : c->coveredBalls())
                covered += (covered.empty() ? "" : " ") + std::string("(") + std::to_string(b->_rackX) + "," +
                           std::to_string(b->_rackY) + ")";
            if (!covered.empty()) line += " over " + covered;
        }
        if (!line.empty()) std::cout << "specials: " << line.substr(2) << "\n";
    }

    void printRack() const {
        std::cout << "rack:\n";
        for (int r = 0; r < rack_->rows(); ++r) {
            std::string line = (r & 1) ? "   " : "  ";
            bool any = false;
            for (int c = 0; c < rack_->width(); ++c) {
                Ball* b = rack_->getBallAt(c, r);
                any |= b != nullptr;
                line += cellCode(b) + " ";
            }
            if (!any && r >= rack_->activeRows()) continue;
            while (!line.empty() && line.back() == ' ') line.pop_back();
            std::cout << line << "\n";
        }
    }

    void printOutcome() const {
        GameScoreManager* score = world_->scoreManager();
        int points = score ? score->levelScore() : 0;
        std::string outcome = world_->levelWon() ? "won" : world_->levelLost() ? "lost" : world_->gameOver() ? "over" : "in play";
        unsigned stars = world_->levelDef() ? world_->levelDef()->getStarLevel(static_cast<unsigned>(points)) : 0;
        std::cout << "\noutcome: " << outcome << ", score " << points << ", stars " << stars << ", shots left "
                  << world_->bubbleCounter() << ", holes " << rack_->numHoles() << ", frames " << frames_ << "\n";
    }

    void teardown() {
        // The world's modes still reach the pin rack while they clean up: the world goes first.
        if (world_) world_->dispose();
        world_.reset();
        if (pins_) pins_->dispose();
        pins_.reset();
        if (undo_) undo_->dispose();
        undo_.reset();
        GameGlobal::gameRackUndoManager = nullptr;
        GameGlobal::tweenManager = nullptr;
        GameGlobal::world = nullptr;
        scene_.reset();
        GameGlobal::gameScene = nullptr;
        if (stage_) stage_->removeChildren();
        stage_.reset();
        platform::Juggler::main().purge();
        platform::MainLoop::setInstance(nullptr);
    }

    std::shared_ptr<SimServices> services_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<SimScene> scene_;
    std::shared_ptr<platform::Stage> stage_;
    GameTweenManager tweens_;
    std::unique_ptr<GameRackUndoManager> undo_;
    std::shared_ptr<GameWorldLevel> world_;
    std::unique_ptr<PinRack> pins_;
    BallRack* rack_ = nullptr;
    std::vector<std::pair<std::string, int>> events_;
    int frames_ = 0;
    int penalty_ = 0;
    bool check_ = false;
    bool unsettled_ = false;
};

} // namespace

int main(int argc, char** argv) {
    long long level = -1, seed = 1;
    std::vector<double> aims;
    std::string dataDir = std::string(PONDARO_SOURCE_DIR) + "/content/data";
    std::string artDir;
    bool haveAims = false, check = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::cout << "usage: pondaro-sim --level N [--seed S] (--aim A1,A2,... | --aim-file FILE) [--data DIR] [--art DIR] [--check]\n";
            return 0;
        } else if (arg == "--level") {
            if (!value(v) || !parseInt(v, 1, 100000, level)) return usage("--level needs a level number");
        } else if (arg == "--seed") {
            if (!value(v) || !parseInt(v, 0, 4294967295LL, seed)) return usage("--seed needs a whole number from 0");
        } else if (arg == "--aim" || arg == "--aim-file") {
            if (haveAims) return usage("give the aims once, with --aim or --aim-file");
            if (!value(v)) return usage(arg + " needs a value");
            std::string text = v, fault;
            if (arg == "--aim-file" && !readWhole(v, text)) return usage("cannot read the aim file " + v);
            for (char& c : text)
                if (c == '\n' || c == '\r') c = ',';
            if (!parseAngles(text, aims, fault)) return usage(fault);
            haveAims = true;
        } else if (arg == "--data") {
            if (!value(dataDir)) return usage("--data needs a folder");
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--art") {
            if (!value(artDir)) return usage("--art needs a folder");
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (level < 0) return usage("--level is missing");
    if (!haveAims) return usage("--aim or --aim-file is missing");

    auto services = std::make_shared<SimServices>();
    const std::pair<const char*, const char*> files[] = {
        {"level_json", "levels_1_to_100.json"}, {"game_hopper", "game_hopper.json"}, {"gameSetting", "game_setting.json"}};
    for (auto [id, name] : files) {
        std::string text, path = dataDir + "/" + name;
        if (!readWhole(path, text)) {
            std::cerr << "pondaro-sim: cannot read " << path << "\n";
            return 1;
        }
        auto parsed = platform::parseJsonOrDiscarded(text, true);
        if (parsed.is_discarded()) {
            std::cerr << "pondaro-sim: " << path << " is not JSON\n";
            return 1;
        }
        services->files[id] = std::move(parsed);
    }
    // The balls' and birds' pictures. The shocked monkey's pack stays out: off the stage its
    // animation never ends, and the cloud would wait for it.
    if (!artDir.empty()) {
        for (const char* pack : {"BallAnimation", "BirdAnimation"}) {
            std::string bytes, path = artDir + "/" + pack + ".ani", err;
            if (!readWhole(path, bytes)) {
                std::cerr << "pondaro-sim: cannot read " << path << "\n";
                return 1;
            }
            auto resource = std::make_shared<pellix::AnimationResource>(std::string("assets/InGame/") + pack + ".ani");
            if (!resource->loadFromBytes(std::string(pack) + ".ani", bytes, &err)) {
                std::cerr << "pondaro-sim: " << path << " is damaged: " << err << "\n";
                return 1;
            }
            services->art[pack] = std::move(resource);
        }
    }
    platform::Random::seed(static_cast<uint64_t>(seed));
    Simulation sim(services, check);
    int status = sim.run(static_cast<int>(level), aims);
    // The pictures go while the animation clock still exists (the level services outlive main).
    services->art.clear();
    return status;
}
