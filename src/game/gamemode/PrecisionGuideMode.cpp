/*
 * Shows the aiming guide as dots along the path that the scene's ball collision traces. Each draw
 * asks for fresh points, moves the dots kept from earlier draws onto them, makes what is lacking
 * and disposes of the surplus. setColor records that the colour state changed, and the following
 * draw turns that into new frames for the dots.
 */
#include "game/gamemode/PrecisionGuideMode.h"

#include "game/events/GameEvent.h"
#include "game/objects/BallCollision.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "kit/RunSettings.h"

namespace pondaro {

PrecisionGuideMode::PrecisionGuideMode() : GuideMode("PrecisionGuideMode") {
    _segmentLength = RunSettings::isSlowDevice() ? SLOW_DEVICE_SEGMENT_LENGTH : FAST_DEVICE_SEGMENT_LENGTH;
}

PrecisionGuideMode::~PrecisionGuideMode() = default;

void PrecisionGuideMode::calculateAimingLine(Line& line, double dx, double dy) {
    GuideMode::calculateAimingLine(line, dx, dy);
}

void PrecisionGuideMode::draw(double, double, double, double, double, double) {
    if (!RunSettings::isSlowDevice()) updateGuideModeScale();
    updateVisibility();
    // Stays empty without a scene or a ball collision, so the loop at the end then disposes of
    // every dot.
    std::vector<Vector2> points;
    if (GameGlobal::gameScene && GameGlobal::gameScene->ballCollision())
        points = GameGlobal::gameScene->ballCollision()->createGuideList(_segmentLength);
    int frame = colorFrame(_colorState);
    auto scale = static_cast<float>(_guideDotScale);
    for (size_t i = 0; i < points.size(); ++i) {
        std::shared_ptr<GameObject> dot;
        if (i < _guideDots.size()) {
            dot = std::static_pointer_cast<GameObject>(_guideDots[i]);
            if (!dot->parent()) addChild(dot);
        } else {
            dot = makeDot("Guide_dot", true);
            // A new dot needs its frame here, because the pass over all dots below runs only after
            // a colour change.
            setDotFrame(*dot, frame);
            addChild(dot);
            _guideDots.push_back(dot);
        }
        dot->setScaleX(scale);
        dot->setScaleY(scale);
        dot->setPosition2D(points[i].x, points[i].y);
    }
    // The mark stays until a draw has used it, so a repeated colour in one frame keeps it.
    if (_colorChanged) {
        for (auto& d : _guideDots) setDotFrame(*std::static_pointer_cast<GameObject>(d), frame);
        _colorChanged = false;
    }
    // Taken from the back so that dot i keeps matching point i: with 12 dots and 9 points, the
    // last three go.
    while (_guideDots.size() > points.size()) {
        auto d = _guideDots.back();
        _guideDots.pop_back();
        d->removeFromParent();
        d->dispose();
    }
}

void PrecisionGuideMode::setColor(const std::string& color) {
    _oriColor = _colorState;
    GuideMode::setColor(color);
    if (_oriColor != _colorState) _colorChanged = true;
}

void PrecisionGuideMode::onHideGuide(GameEvent&) {
    for (auto& d : _guideDots) d->setVisible(false);
    setVisible(false);
}

void PrecisionGuideMode::cleanup() {
    for (auto& d : _guideDots) {
        d->removeFromParent();
        d->dispose();
    }
    _guideDots.clear();
    removeChildren(0, -1, true);
}

} // namespace pondaro
