/*
 * Supplies what the aim guides share: choice of the concrete guide by name, the end point of the
 * aiming line, the pulsing dot size, and the building and colouring of dots. The base class draws
 * nothing itself; draw() is left to the guides that createGuideMode() builds. Dots made by
 * makeDot() are recoloured later through setDotFrame(), with a frame number from colorFrame().
 */
#include "game/gamemode/GuideMode.h"

#include <cmath>
#include <stdexcept>

#include "game/gamemode/DefaultGuideMode.h"
#include "game/gamemode/PrecisionGuideMode.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "kit/RunSettings.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"

namespace pondaro {

GuideMode::GuideMode(const std::string& name) : GameObject(name) {
    _colorObj = {{"blue", 0}, {"green", 1}, {"navy", 2}, {"orange", 3}, {"pink", 4}, {"purple", 5}};
    // The step grows from 0.05 to 0.1, so the pulse crosses its range in half as many updates.
    if (RunSettings::isSlowDevice()) _guideDotScaleFactor *= 2;
}

GuideMode::~GuideMode() = default;

std::shared_ptr<GuideMode> GuideMode::createGuideMode(const std::string& className) {
    if (className == "DefaultGuideMode") return std::make_shared<DefaultGuideMode>();
    if (className == "PrecisionGuideMode") return std::make_shared<PrecisionGuideMode>();
    throw std::invalid_argument("GuideMode::createGuideMode: no guide class \"" + className + "\"");
}

void GuideMode::draw(double, double, double, double, double, double) {}

void GuideMode::calculateAimingLine(Line& line, double dx, double dy) {
    double len = std::sqrt(dx * dx + dy * dy);
    // Without a direction the line keeps its old end, and the division by zero is avoided.
    if (len == 0) return;
    // For a direction of (3, 4) the length is 5, so the end lies 240 to the right of the start and
    // 320 further along y.
    line.x2 = line.x1 + 400 * dx / len;
    line.y2 = line.y1 + 400 * dy / len;
}

void GuideMode::cleanup() {}

void GuideMode::setColor(const std::string& color) { _colorState = color == "none" ? "blue" : color; }

void GuideMode::updateGuideModeScale() {
    _guideDotScale += _guideDotScaleFactor * _guideDotScaleDir;
    // The direction turns only after a limit has been passed, so the scale can briefly lie up to
    // one step outside its range.
    if (_guideDotScale > _maxGuideDotScale || _guideDotScale < _minGuideDotScale)
        _guideDotScaleDir = -_guideDotScaleDir;
}

int GuideMode::colorFrame(const std::string& color) const {
    // An unknown colour shares frame 0 with "blue"; find() is used so that the lookup adds no
    // entry.
    auto it = _colorObj.find(color);
    return it == _colorObj.end() ? 0 : it->second;
}

void GuideMode::updateVisibility() {
    GameWorldLevel* w = GameGlobal::world;
    // Without a world there is nothing to hide for, and the guide is shown.
    bool hide = w && (w->isBonusRound() || w->levelLost() || w->levelWon() || w->gameOver());
    setVisible(!hide);
}

std::shared_ptr<GameObject> GuideMode::makeDot(const std::string& name, bool centred) {
    auto dot = std::make_shared<GameObject>(name);
    auto res = LevelServices::get().animationResource("BallAnimation");
    if (res) {
        auto art = res->getInstance("guide_dot");
        // Stopped so that the picture stays on the frame setDotFrame() picks instead of playing
        // through the colours.
        art->stop();
        if (centred) {
            art->setX(-art->width() / 2);
            art->setY(-art->height() / 2);
        } else {
            art->setX(-12);
            art->setY(-16);
        }
        // The art is registered twice: as a child to be displayed, and as the bitmap through which
        // setDotFrame() finds it again.
        dot->setBitmap(art);
        dot->addChild(art);
    }
    return dot;
}

void GuideMode::setDotFrame(GameObject& dot, int frame) {
    // A dot built without art has no bitmap and is left alone.
    if (const auto& art = dot.bitmap()) art->gotoAndStop(frame);
}

} // namespace pondaro
