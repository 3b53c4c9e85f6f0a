/*
 * Runs the tutorial of one level: it reads the steps from an XML script, shows them when their
 * trigger comes and closes them on a timer or a dismiss word. The constructor parses the steps and
 * fires the auto-start trigger at once. From there showFTUEByTrigger puts a delayed showStep on
 * the game timer, showStep builds the display object, and closeStep takes it down and reports
 * completion. A step's child pointer marks it as on screen, while its active flag stays set after
 * closing. Timer callbacks hold a raw this, so dispose has to cancel them.
 */
#include "game/managers/FTUEManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/gamemode/LevelSceneHooks.h"
#include "game/ports/HowToPlayPage.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "kit/GameTweenManager.h"
#include "kit/Navigator.h"
#include "kit/RunSettings.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "objects/FTUEObject.h"
#include "pellix/Pellix.h"
#include "pellix/display/Animation.h"
#include "pellix/display/text/TextFilterParser.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/XmlResource.h"
#include "platform/ResetList.h"
#include "platform/Xml.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace pondaro {

namespace {
const auto& log() {
    static const auto l = qdk::Logger::getLogger<FTUEManager>();
    return l;
}
// Reads "120,340" as 120 and 340. A missing comma leaves y at 0, an empty text gives 0, 0, and
// atof turns unreadable parts into 0 without an error.
platform::Point parsePoint(const std::string& text) {
    auto comma = text.find(',');
    std::string xs = text.substr(0, comma);
    std::string ys = comma == std::string::npos ? "" : text.substr(comma + 1);
    auto num = [](const std::string& s) { return static_cast<float>(std::atof(s.c_str())); };
    return {num(xs), num(ys)};
}
double parseTime(const std::string& text) { return text.empty() ? 0 : std::atof(text.c_str()); }
bool known(const std::string& word, std::initializer_list<const std::string*> words) {
    return std::any_of(words.begin(), words.end(), [&](const std::string* w) { return *w == word; });
}
// The initialiser runs for its side effect: it registers a reset of two statics, so that a script
// or menu page set earlier does not carry over.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(platform::Layer::pondaro, "FTUEManager", [] {
    FTUEManager::s_script.reset();
    HowToPlayPage::viewType.clear();
});
} // namespace

// The first LEVEL with the name is used, and an unknown name gives an empty list without a
// warning. A step with an unknown word is dropped alone; the ones after it are still read.
std::vector<std::shared_ptr<FTUEObject>> FTUEManager::parseLevel(const platform::XmlDocument& script,
                                                                 const std::string& levelShortName,
                                                                 std::vector<std::string>* warnings) {
    std::vector<std::shared_ptr<FTUEObject>> steps;
    auto warn = [&](const std::string& w) {
        log()->warn(w);
        if (warnings) warnings->push_back(w);
    };
    for (pugi::xml_node level : platform::xml::children(script.root(), "LEVEL")) {
        if (platform::xml::text(platform::xml::child(level, "Name")) != levelShortName) continue;
        auto& hooks = LevelSceneHooks::get();
        for (pugi::xml_node node : platform::xml::children(level, "FTUE")) {
            auto field = [&](const char* name) { return platform::xml::text(platform::xml::child(node, name)); };
            auto step = std::make_shared<FTUEObject>();
            step->type = field("Type");
            step->trigger = field("Trigger");
            // Empty words get their defaults before the checks below, so a step may leave out
            // Trigger and Dismiss. Type has no default: an empty one is skipped with a warning.
            if (step->trigger.empty()) step->trigger = TRIGGER_TYPE_AUTO_START;
            step->dismiss = field("Dismiss");
            if (step->dismiss.empty()) step->dismiss = DISMISS_TYPE_TIME_COUNT;
            if (!known(step->type, {&FTUE_TYPE_MENU, &FTUE_TYPE_ARROW, &FTUE_TYPE_ROTATIONARROW, &FTUE_TYPE_BOARD})) {
                warn("tutorial level " + levelShortName + ": unknown step type \"" + step->type + "\" skipped");
                continue;
            }
            if (!known(step->trigger, {&TRIGGER_TYPE_AUTO_START, &TRIGGER_TYPE_CLOSE_MENU, &TRIGGER_TYPE_EARNED_STAR,
                                       &TRIGGER_TYPE_ON_FIRE, &TRIGGER_TYPE_INTERACTIVE})) {
                warn("tutorial level " + levelShortName + ": unknown trigger \"" + step->trigger + "\" skipped");
                continue;
            }
            if (!known(step->dismiss, {&DISMISS_TYPE_TIME_COUNT, &DISMISS_TYPE_INTERACTIVE_AIMING,
                                       &DISMISS_TYPE_INTERACTIVE_SHOOTING})) {
                warn("tutorial level " + levelShortName + ": unknown dismiss \"" + step->dismiss + "\" skipped");
                continue;
            }
            step->menuContent = field("MenuContent");
            step->arrDirection = field("Direction");
            step->arrowPosition = parsePoint(field("ArrowPosition"));
            step->boardPosition = parsePoint(field("BoardPosition"));
            step->boardString = field("BoardString");
            step->appearTime = parseTime(field("AppearTime"));
            step->showTime = parseTime(field("ShowTime"));
            step->fbModeOnly = field("FbModeOnly") == "true";
            step->qid = hooks.playerId();
            step->snid = hooks.snMode();
            steps.push_back(step);
        }
        break;
    }
    return steps;
}

FTUEManager::FTUEManager(const std::string& levelShortName) : _curLevel(levelShortName) {
    _FTUESprite = std::make_shared<platform::Sprite>();
    _FTUESprite->setTouchable(false);
    if (auto* root = pellix::Pellix::current()) {
        // The 640 by 960 layout is scaled and then centred again: with a fatFactor of 0.8 it is
        // 512 wide and starts at x = 64, which leaves 64 on both sides.
        _FTUESprite->setScaleX(static_cast<float>(root->fatFactor));
        _FTUESprite->setScaleY(static_cast<float>(root->tallFactor));
        _FTUESprite->setX(static_cast<float>(640 * (1 - root->fatFactor) / 2));
        _FTUESprite->setY(static_cast<float>(960 * (1 - root->tallFactor) / 2));
    }
    std::shared_ptr<platform::XmlDocument> script = s_script;
    // A script in s_script wins over the resource. Without a resource manager the lookup is
    // skipped, and the level then has no steps and logs no error.
    if (!script && RunSettings::resManager) {
        auto res = RunSettings::resManager->getReferenceAs<pellix::XmlResource>("FTUE", false);
        if (res) script = res->getData();
        if (!script) log()->error("assets/FTUE.xml: the tutorial script is missing or malformed; no tutorial");
    }
    if (script) _FTUEVec = parseLevel(*script, _curLevel);
    _FTUENumber = static_cast<int>(_FTUEVec.size());
    showFTUEByTrigger(TRIGGER_TYPE_AUTO_START);
}

FTUEManager::~FTUEManager() { dispose(); }

void FTUEManager::showFTUEByTrigger(const std::string& trigger) {
    if (disposed_) return;
    auto* timer = GameGlobal::gameTimer.get();
    for (const auto& step : _FTUEVec) {
        if (step->trigger != trigger || step->active) continue;
        if (step->fbModeOnly && step->snid != "1") continue;
        // A repeated trigger must not schedule a step twice (it would leave an orphan on screen).
        if (std::find(scheduled_.begin(), scheduled_.end(), step.get()) != scheduled_.end()) continue;
        // Without a timer the step is not marked as scheduled, so a later call with the same
        // trigger can still pick it up.
        if (!timer) continue;
        scheduled_.push_back(step.get());
        // Held weakly, so a pending timer does not keep the step alive. The delay is cut to whole
        // thousandths: 1.2345 becomes 1.234.
        std::weak_ptr<FTUEObject> weak = step;
        _showTimerFunVec.push_back(static_cast<platform::TimerId>(timer->delayCallBack(
            [this, weak] {
                if (auto s = weak.lock()) showStep(s);
            },
            std::floor(step->appearTime * 1000) / 1000)));
    }
    LevelSceneHooks::get().logShowFtue(_curLevel);
}

void FTUEManager::showStep(const std::shared_ptr<FTUEObject>& step) {
    if (disposed_) return;
    auto res = LevelServices::get().animationResource("BallAnimation");
    if (step->type == FTUE_TYPE_ARROW || step->type == FTUE_TYPE_ROTATIONARROW) {
        bool rotate = step->type == FTUE_TYPE_ROTATIONARROW;
        std::shared_ptr<platform::DisplayObject> arrow;
        if (res)
            arrow = res->getInstance(rotate ? "hud_arrow_rotate_right" : "hud_arrow");
        else
            arrow = std::make_shared<platform::Sprite>();
        // Rotation 0 stands for south and for any unknown word; north is half a turn, west and
        // east a quarter turn to either side. A rotation arrow knows only "left", as half a turn,
        // and otherwise stays at 0.
        double r = 0;
        const std::string& d = step->arrDirection;
        if (rotate)
            r = d == "left" ? std::numbers::pi : 0;
        else if (d == "north")
            r = std::numbers::pi;
        else if (d == "west")
            r = std::numbers::pi / 2;
        else if (d == "east")
            r = -std::numbers::pi / 2;
        arrow->setRotation(static_cast<float>(r));
        double x = std::trunc(step->arrowPosition.x);
        double y = std::trunc(step->arrowPosition.y);
        arrow->setX(static_cast<float>(x));
        arrow->setY(static_cast<float>(y));
        arrow->setScaleX(static_cast<float>(step->scaleX));
        arrow->setScaleY(static_cast<float>(step->scaleY));
        _FTUESprite->addChild(arrow);
        step->child = arrow;
        if (!rotate) bob(step, arrow, x, y, true);
    } else if (step->type == FTUE_TYPE_BOARD) {
        auto board = std::make_shared<platform::Sprite>();
        board->setX(step->boardPosition.x);
        board->setY(step->boardPosition.y);
        if (res) {
            auto bg = res->getInstance("hud_poup_bg");
            bg->setScaleX(static_cast<float>(step->scaleX));
            bg->setScaleY(static_cast<float>(step->scaleY));
            board->addChild(bg);
        }
        // The manager keeps a single board text, so a second board disposes the text of the first
        // one even if that board is still shown.
        if (_boardTF) _boardTF->dispose();
        _boardTF = std::make_shared<platform::TextField>(153, 108, RunSettings::locString(step->boardString), "Verdana",
                                                         16, 0xffffff, true);
        _boardTF->setVAlign(std::string("center"));
        _boardTF->setFilters(pellix::TextFilterParser::makeFilters(
            "name:glowFilter,color:0x3a1d00,alpha:1,blurX:4,blurY:4,strength:6,quality:low"));
        _boardTF->setX(12);
        _boardTF->setY(10);
        board->addChild(_boardTF);
        _FTUESprite->addChild(board);
        step->child = board;
    } else if (step->type == FTUE_TYPE_MENU) {
        // Set before the menu changes, so the wanted content is in place by then. A menu step gets
        // no child, and closeStep therefore does nothing for it.
        HowToPlayPage::viewType = step->menuContent;
        if (Navigator* main = Navigator::current()) main->changeMenu("FTUE/how_to_play", Navigator::GAME_SCENE);
        if (GameGlobal::gameScene) LevelSceneHooks::get().setGamePause(true);
    }
    // The show time starts when the step appears, not at its trigger: with AppearTime 2 and
    // ShowTime 5 the step closes 7 after the trigger. Steps with an interactive dismiss wait for
    // dismissFTUE.
    if (step->type != FTUE_TYPE_MENU && step->dismiss == DISMISS_TYPE_TIME_COUNT && GameGlobal::gameTimer) {
        std::weak_ptr<FTUEObject> weak = step;
        _showTimerFunVec.push_back(static_cast<platform::TimerId>(GameGlobal::gameTimer->delayCallBack(
            [this, weak] {
                if (auto s = weak.lock()) closeStep(*s);
            },
            std::floor(step->showTime * 1000) / 1000)));
    }
    step->active = true;
}

// Moves the arrow 20 out and back: each finished tween starts the next with out reversed. An arrow
// at x = 300 facing east goes to 320 and returns to 300. The rest point is passed along and not
// read from the arrow, so it cannot drift. The loop ends once the arrow has left the sprite, as
// closeStep makes it do.
void FTUEManager::bob(const std::shared_ptr<FTUEObject>& step, std::shared_ptr<platform::DisplayObject> arrow, double x,
                      double y, bool out) {
    GameTweenManager* tm = GameGlobal::tweenManager;
    if (disposed_ || !tm) return;
    if (arrow->parent() != _FTUESprite.get()) {
        if (auto anim = std::dynamic_pointer_cast<pellix::Animation>(arrow)) anim->remove();
        return;
    }
    const std::string& d = step->arrDirection;
    double dx = d == "west" ? -20 : d == "east" ? 20 : 0;
    double dy = d == "north" ? -20 : d == "south" ? 20 : 0;
    TweenVars vars;
    vars.set("x", out ? x + dx : x).set("y", out ? y + dy : y);
    // The tween callback must not keep a closed arrow alive. After dispose has dropped the steps
    // the lock fails and this is not used, unless other code still holds the step.
    std::weak_ptr<FTUEObject> weakStep = step;
    std::weak_ptr<platform::DisplayObject> weakArrow = arrow;
    vars.onComplete = [this, weakStep, weakArrow, x, y, out] {
        auto s = weakStep.lock();
        auto a = weakArrow.lock();
        if (s && a) bob(s, a, x, y, !out);
    };
    vars.removeOnComplete = true;
    tm->to(arrow, 0.2, std::move(vars));
}

// With a step given, the dismiss word is ignored. Otherwise the first active match in script order
// is taken and its show time starts counting now, so a call closes one step at most.
bool FTUEManager::dismissFTUE(FTUEObject* step, const std::string& dismiss) {
    if (step) {
        closeStep(*step);
        return true;
    }
    for (const auto& s : _FTUEVec) {
        if (s->dismiss != dismiss || !s->active) continue;
        if (GameGlobal::gameTimer) {
            std::weak_ptr<FTUEObject> weak = s;
            _showTimerFunVec.push_back(static_cast<platform::TimerId>(GameGlobal::gameTimer->delayCallBack(
                [this, weak] {
                    if (auto x = weak.lock()) closeStep(*x);
                },
                std::floor(s->showTime * 1000) / 1000)));
        }
        return true;
    }
    return false;
}

void FTUEManager::closeStep(FTUEObject& step) {
    // The child marks an open step, so a second close, such as a timer that fires after a direct
    // dismiss, does nothing and the completion is not sent twice.
    if (!step.child) return;
    step.child->removeFromParent();
    step.child->dispose();
    step.child.reset();
    LevelSceneHooks::get().sendFTUEComplete(step.qid, step.snid);
}

void FTUEManager::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // These callbacks point to this manager and must be gone before it is destroyed. The list can
    // also hold ids of timers that have already fired.
    if (auto* timer = GameGlobal::gameTimer.get())
        for (auto id : _showTimerFunVec) timer->removeCallBack(static_cast<int>(id));
    _showTimerFunVec.clear();
    if (_boardTF) {
        _boardTF->dispose();
        _boardTF.reset();
    }
    if (_FTUESprite) {
        _FTUESprite->removeChildren(0, -1, true);
        _FTUESprite->removeFromParent();
        _FTUESprite->dispose();
    }
    // The steps let go of their objects without closeStep, so a step still open at this point is
    // not reported as complete.
    for (auto& s : _FTUEVec) s->child.reset();
    _FTUEVec.clear();
    _FTUENumber = 0;
}

} // namespace pondaro
