#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/base/BaseUI.h"

namespace platform {
class Event;
class Tween;
} // namespace platform

namespace pondaro {

class TimerManager;

// A dialog: enters from the right, shoots past its resting place and settles; leaves to the
// left after a wind-up to the right; answers the back key while it is on the stage; and calls
// removePanel when it has left, where each dialog opens what comes next.
//
// The back key goes to one dialog only: the dialogs on the stage form a stack (a dialog goes on
// top when it enters the stage or toTop raises it, off when it leaves), "backKey" reaches the top
// one, and the application manager's isDealDialog reads "stack not empty". The modal message box
// suspends the stack while it is up and restores it when it closes.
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

    // The dialogs that take the back key, bottom first (what the stack holds, suspended or not).
    static std::vector<DialogUI*> backKeyStack();
    // The dialog the back key reaches now: the top of the stack, none while it is suspended.
    static DialogUI* topDialog();
    static void suspendBackKeyStack(bool suspended);
    static bool backKeyStackSuspended();
    // Forgets the stack (tests; the dialogs of a run that is torn down).
    static void resetBackKeyStackForTests();
    bool onBackKeyStack() const;
    // A slide-in has been asked for (toTop) and not yet begun.
    bool showPending() const { return showPending_; }

    int hideX() const { return _hide_X; }
    double originalWidth() const { return _originalWidth; }
    bool sliding() const { return static_cast<bool>(_tween); }

protected:
    void onRaised() override;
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
    // Drops a slide-in that toTop asked for and that has not begun.
    void cancelPendingShow();
    // The back key as every dialog hears it: only the top of the stack acts.
    void onBackKeyEvent(platform::Event& event);

    std::shared_ptr<platform::Tween> _tween;
    double _duration_show;
    double _duration_hide;
    int _show_X;
    int _hide_X = 0;
    std::shared_ptr<pellix::VffClip> _menuBackground;
    double _originalWidth = 0;
    double _firstTimeShowWidth = 0;
    platform::ListenerToken backKeyToken_;
    std::weak_ptr<TimerManager> pendingShowTimer_;
    int pendingShowId_ = 0;
    bool showPending_ = false;
    uint64_t showSerial_ = 0;

private:
    static void raiseOnStack(DialogUI* dialog);
    static void dropFromStack(DialogUI* dialog);
    static void syncBackKeyFlag();
};

} // namespace pondaro
