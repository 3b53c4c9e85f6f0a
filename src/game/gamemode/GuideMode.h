#pragma once
#include <map>
#include <string>

#include "game/objects/GameObject.h"

namespace pondaro {

class BallRack;

// The aim guide: dots along the shot the player is aiming.
class GuideMode : public GameObject {
public:
    struct Line {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };

    explicit GuideMode(const std::string& name = "");
    ~GuideMode() override;

    virtual void draw(double startX, double startY, double endX, double endY, double dirX, double dirY);
    // The end lies 400 px from the start along the normalised direction.
    virtual void calculateAimingLine(Line& line, double dx, double dy);
    virtual void cleanup();
    // "none" stores "blue".
    virtual void setColor(const std::string& color);
    void updateGuideModeScale();
    void setBallRack(BallRack* rack) { _ballRack = rack; }
    const std::string& colorState() const { return _colorState; }

protected:
    BallRack* _ballRack = nullptr;
    std::string _colorState;
    double _guideDotScale = 2;
    double _minGuideDotScale = 2;
    double _maxGuideDotScale = 4.5;
    int _guideDotScaleDir = 1;
    double _guideDotScaleFactor = 0.05;
    std::map<std::string, int> _colorObj;
};

} // namespace pondaro
