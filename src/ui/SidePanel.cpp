/*
 * Slides a panel between two x positions and keeps its tab and the background's touch state in
 * step. It stores nothing itself: the owner passes the panel and tab to each call.
 */
#include "ui/SidePanel.h"

#include "game/world/GameGlobal.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "scene/GameScene.h"

namespace pondaro::sidepanel {

namespace {
constexpr double TWEEN_DURATION = 0.3;
void backgroundTouchable() {
    if (GameGlobal::gameScene) GameGlobal::gameScene->setBackgroundTouchable();
}
} // namespace

void open(const Ptr& panel, const Ptr& tab, double showX) {
    if (tab) tab->setVisible(false);
    platform::Tweener::main().to(panel, TWEEN_DURATION, {{"x", showX}});
    backgroundTouchable();
}

void close(const Ptr& panel, double hideX) {
    auto tween = platform::Tweener::main().to(panel, TWEEN_DURATION, {{"x", hideX}});
    // The callback holds the panel weakly, so it doesn't keep alive a panel its owner has
    // released.
    std::weak_ptr<platform::DisplayObject> weak = panel;
    tween->onComplete([weak] {
        if (auto p = weak.lock()) p->removeFromParent();
    });
}

void remove(const Ptr& panel, const Ptr& tab, double hideX) {
    if (tab) tab->setVisible(true);
    if (panel) {
        // A tween still running would go on moving the panel away from the position set below.
        platform::Tweener::main().killTweensOf(panel.get());
        panel->removeFromParent();
        panel->setX(static_cast<float>(hideX));
    }
    backgroundTouchable();
}

void dispose(Ptr& panel, Ptr& tab) {
    if (panel) {
        platform::Tweener::main().killTweensOf(panel.get());
        panel->removeFromParent();
        panel->dispose();
        panel.reset();
    }
    tab.reset();
}

} // namespace pondaro::sidepanel
