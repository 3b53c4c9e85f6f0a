#pragma once
#include <map>
#include <memory>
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
    double guideDotScale() const { return _guideDotScale; }
    // Builds the guide of that class name; an unknown name throws std::invalid_argument.
    static std::shared_ptr<GuideMode> createGuideMode(const std::string& className);
    // The dot picture's frame of a colour (0 for an unknown one).
    int colorFrame(const std::string& color) const;

protected:
    // Hidden in the bonus round and once the level is won, lost or over.
    void updateVisibility();
    // A dot holder with its "guide_dot" picture on the colour's frame (none without the art).
    std::shared_ptr<GameObject> makeDot(const std::string& name, bool centred);
    static void setDotFrame(GameObject& dot, int frame);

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
