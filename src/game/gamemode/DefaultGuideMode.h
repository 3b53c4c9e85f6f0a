#pragma once
#include <memory>
#include <vector>

#include "game/gamemode/GuideMode.h"

namespace pondaro {

// Evenly spread dots along a straight line of fixed length, clipped at the side walls.
class DefaultGuideMode : public GuideMode {
public:
    static constexpr double DEFAULT_AIM_GUIDE_LENGTH = 400;

    DefaultGuideMode();
    ~DefaultGuideMode() override;

    void draw(double startX, double startY, double endX, double endY, double dirX, double dirY) override;
    void calculateAimingLine(Line& line, double dx, double dy) override;
    void cleanup() override;
    void setColor(const std::string& color) override;

protected:
    unsigned _numSegments = 10;
    std::vector<std::shared_ptr<platform::DisplayObject>> _dots;
};

} // namespace pondaro
