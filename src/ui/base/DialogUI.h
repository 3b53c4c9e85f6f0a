#pragma once
#include <memory>
#include <string>

#include "ui/base/BaseUI.h"

namespace platform {
class Tween;
}

namespace pondaro {

// A dialog: enters from the right, shoots past its resting place and settles; leaves to the
// left after a wind-up to the right; answers the back key while it is on the stage; and calls
// removePanel when it has left, where each dialog opens what comes next.
class DialogUI : public BaseUI {
public:
    static constexpr double DURATION_SHOW = 0.5;
    static constexpr double DURATION_HIDE = 0.25;
    static constexpr double TWEEN_DURATION = 0.25;
    static constexpr double SHOW_PANEL_DELAY = 0.1;
    static constexpr double LEFT_POSITION_X = -100;
    static constexpr double RIGHT_POSITION_X = 100;

    DialogUI(std::shared_ptr<pellix::VffResource> pack, std::string uiName, double durationShow = DURATION_SHOW,
             double durationHide = DURATION_HIDE, int showX = 0);
    ~DialogUI() override;

    bool isDialog() const override { return true; }
    void init() override;
    // The background of the menu id and the stage handlers, after init.
    void afterInit() override;
    void setData(const std::any& data) override { BaseUI::setData(data); }
    // To the front, then the slide-in.
    void toTop() override;
    void hidePanel();
    void dispose() override;

    int hideX() const { return _hide_X; }
    double originalWidth() const { return _originalWidth; }
    bool sliding() const { return static_cast<bool>(_tween); }

protected:
    virtual void addHander();
    virtual void removeHander();
    virtual void dialogUIOnBackKeyHander();
    virtual void addBackgound(const std::string& uiName);
    virtual void showPanel();
    virtual void toLeft();
    virtual void showTweenComplete();
    virtual void toRight();
    virtual void removePanel();

    void slide(double x, double duration, void (DialogUI::*then)());
    void stopSlide();

    std::shared_ptr<platform::Tween> _tween;
    double _duration_show;
    double _duration_hide;
    int _show_X;
    int _hide_X = 0;
    std::shared_ptr<pellix::VffClip> _menuBackground;
    double _originalWidth = 0;
    double _firstTimeShowWidth = 0;
    platform::ListenerToken backKeyToken_;
};

} // namespace pondaro
