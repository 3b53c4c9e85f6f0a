#pragma once
#include <memory>
#include <vector>

#include "game/gamemode/GuideMode.h"

namespace pondaro {

// Evenly spread dots along a straight line of fixed length, clipped at the side walls.
class DefaultGuideMode : public GuideMode {
public:
    // 0.8 x the launcher's y, set at start-up (573.6 on the production screen).
    static inline double DEFAULT_AIM_GUIDE_LENGTH = 0.8 * 717;
    static void initAimGuideLength();
    static constexpr double LEFT_LIMIT = 9.75;
    static constexpr double RIGHT_LIMIT = 628.25;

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
