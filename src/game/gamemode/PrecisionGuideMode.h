/*
 * Declares the guide that keeps a list of dots between draws and places them along the shot path,
 * with colour changes held back until a draw applies them.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/gamemode/GuideMode.h"

namespace pondaro {

class GameEvent;

// The extended guide: dots at a fixed spacing along the whole traced shot path.
class PrecisionGuideMode : public GuideMode {
public:
    // The constructor picks one of the two as the segment length for createGuideList; slow devices
    // take the longer.
    static constexpr unsigned FAST_DEVICE_SEGMENT_LENGTH = 50;
    static constexpr unsigned SLOW_DEVICE_SEGMENT_LENGTH = 90;

    PrecisionGuideMode();
    ~PrecisionGuideMode() override;

    void draw(double startX, double startY, double endX, double endY, double dirX, double dirY) override;
    void calculateAimingLine(Line& line, double dx, double dy) override;
    void cleanup() override;
    void setColor(const std::string& color) override;
    void onHideGuide(GameEvent& event);

protected:
    unsigned _segmentLength = FAST_DEVICE_SEGMENT_LENGTH;
    std::vector<std::shared_ptr<platform::DisplayObject>> _guideDots;
    std::string _oriColor;
    bool _colorChanged = false;
};

} // namespace pondaro
