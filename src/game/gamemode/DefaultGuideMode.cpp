/*
 * Draws the aiming guide as a row of evenly spaced dots between two points. The constructor makes
 * the dots once, fewer on a slow device, and draw only moves, colours and scales them.
 * calculateAimingLine sets where the line ends, using the length from initAimGuideLength, which
 * must therefore run first.
 */
#include "game/gamemode/DefaultGuideMode.h"

#include <cmath>

#include "game/world/GameWorldLevel.h"
#include "kit/RunSettings.h"

namespace pondaro {

void DefaultGuideMode::initAimGuideLength() { DEFAULT_AIM_GUIDE_LENGTH = 0.8 * GameWorldLevel::MONKEY_Y(); }

DefaultGuideMode::DefaultGuideMode() : GuideMode("DefaultGuideMode") {
    _numSegments = RunSettings::isSlowDevice() ? 5 : 10;
    for (unsigned i = 0; i < _numSegments; ++i) {
        auto dot = makeDot("Guide_dot_" + std::to_string(i), false);
        dot->setScaleX(2);
        dot->setScaleY(2);
        setDotFrame(*dot, 1);
        addChild(dot);
        _dots.push_back(dot);
    }
}

DefaultGuideMode::~DefaultGuideMode() = default;

// Extends the aim from its start to the full guide length, then cuts it at the sides and the top.
// A zero direction leaves the line untouched, which avoids dividing by zero.
void DefaultGuideMode::calculateAimingLine(Line& line, double dx, double dy) {
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return;
    double L = DEFAULT_AIM_GUIDE_LENGTH;
    line.x2 = line.x1 + L * dx / len;
    line.y2 = line.y1 + L * dy / len;
    // For a vertical aim this slope is infinite, but x2 then equals x1, so a start within the
    // limits never uses it.
    double k = dy / dx;
    if (line.x2 < LEFT_LIMIT) {
        line.x2 = LEFT_LIMIT;
        line.y2 = line.y1 + k * (LEFT_LIMIT - line.x1);
    } else if (line.x2 > RIGHT_LIMIT) {
        line.x2 = RIGHT_LIMIT;
        line.y2 = line.y1 + k * (RIGHT_LIMIT - line.x1);
    }
    // The top is cut last, since a point already cut at a side can still lie above it. From (300,
    // 400) along (3, -4), x2 becomes 300 - 400 * 3 / -4 = 600, still on the same ray.
    if (line.y2 < 0) {
        line.y2 = 0;
        line.x2 = line.x1 - line.y1 * dx / dy;
    }
}

void DefaultGuideMode::draw(double startX, double startY, double endX, double endY, double, double) {
    if (!RunSettings::isSlowDevice()) updateGuideModeScale();
    updateVisibility();
    int frame = colorFrame(_colorState);
    double n = _numSegments;
    for (size_t i = 0; i < _dots.size(); ++i) {
        auto* dot = static_cast<GameObject*>(_dots[i].get());
        // The half step centres each dot in its segment: ten dots sit at 0.05, 0.15 up to 0.95 of
        // the line, five at 0.1 up to 0.9, so none covers an end.
        double t = (static_cast<double>(i) + 0.5) / n;
        double x = startX + t * (endX - startX);
        double y = startY + t * (endY - startY);
        setDotFrame(*dot, frame);
        dot->setVisible(true);
        dot->setPosition(x, y, 10);
        dot->setScaleX(static_cast<float>(_guideDotScale));
        dot->setScaleY(static_cast<float>(_guideDotScale));
    }
}

void DefaultGuideMode::cleanup() {
    for (auto& d : _dots) {
        d->removeFromParent();
        d->dispose();
    }
    // With the list empty, a later draw places no dots.
    _dots.clear();
    removeChildren(0, -1, true);
}

void DefaultGuideMode::setColor(const std::string& color) { GuideMode::setColor(color); }

} // namespace pondaro
