#include <gtest/gtest.h>

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/TouchProcessor.h"

using namespace platform;

namespace {
const char* phaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    }
    return "?";
}

struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(640, 960);
    std::shared_ptr<Sprite> panel = std::make_shared<Sprite>();
    std::shared_ptr<Quad> button = std::make_shared<Quad>(100, 50);
    std::shared_ptr<Quad> cover = std::make_shared<Quad>(50, 50); // over the button's right half
    std::vector<std::string> log;
    TouchProcessor touches{stage};

    Scene() {
        stage->addChild(panel);
        panel->setX(100);
        panel->setY(200);
        panel->addChild(button);
        panel->addChild(cover);
        cover->setX(50);
        button->setName("button");
        cover->setName("cover");
        panel->setName("panel");
        stage->setName("stage");
        for (DisplayObject* o : {(DisplayObject*)stage.get(), (DisplayObject*)panel.get(), (DisplayObject*)button.get(),
                                 (DisplayObject*)cover.get()})
            o->addEventListener(TouchEvent::TOUCH, [this, o](Event& e) {
                auto* te = TouchEvent::from(e);
                ASSERT_NE(te, nullptr);
                const Touch* t = te->getTouch(o);
                ASSERT_NE(t, nullptr);
                log.push_back(o->name() + " " + phaseName(t->phase) + " " + t->target()->name());
            });
    }
};
} // namespace

TEST(TouchProcessor, HitsTopMostObjectAndBubblesOutward) {
    Scene s;
    s.touches.began(175, 225); // on the cover
    EXPECT_EQ(s.log, (std::vector<std::string>{"cover began cover", "panel began cover", "stage began cover"}));
    s.touches.ended(175, 225);
    s.log.clear();
    s.touches.began(110, 210); // left half: the button
    EXPECT_EQ(s.log, (std::vector<std::string>{"button began button", "panel began button", "stage began button"}));
    s.touches.ended(110, 210);
    s.log.clear();
    s.touches.began(5, 5); // nothing there: the stage itself
    EXPECT_EQ(s.log, (std::vector<std::string>{"stage began stage"}));
}

TEST(TouchProcessor, TouchStaysWithItsFirstTarget) {
    Scene s;
    s.touches.began(110, 210);
    s.touches.moved(600, 900); // far away
    s.touches.moved(175, 225); // over the cover
    s.touches.ended(175, 225);
    std::vector<std::string> onButton;
    for (auto& l : s.log)
        if (l.rfind("button ", 0) == 0) onButton.push_back(l);
    EXPECT_EQ(onButton, (std::vector<std::string>{"button began button", "button moved button", "button moved button",
                                                  "button ended button"}));
    for (auto& l : s.log) EXPECT_EQ(l.find("cover"), std::string::npos) << l;
    EXPECT_FALSE(s.touches.isDown());
    // Moves without a press go nowhere.
    s.log.clear();
    s.touches.moved(110, 210);
    s.touches.ended(110, 210);
    EXPECT_TRUE(s.log.empty());
}

TEST(TouchProcessor, UntouchableContainerHidesItsSubtree) {
    Scene s;
    s.cover->setTouchable(false);
    s.touches.began(175, 225);
    EXPECT_EQ(s.log.front(), "button began button"); // the cover lets the touch through
    s.touches.ended(175, 225);
    s.log.clear();
    s.panel->setTouchable(false);
    s.touches.began(110, 210);
    EXPECT_EQ(s.log, (std::vector<std::string>{"stage began stage"}));
    s.touches.ended(110, 210);
    s.log.clear();
    s.panel->setTouchable(true);
    // Scaled to nothing covers nothing (its zero matrix must not map every point to its origin).
    s.button->setScaleX(0);
    s.touches.began(100, 200);
    EXPECT_EQ(s.log, (std::vector<std::string>{"stage began stage"}));
    s.touches.ended(100, 200);
    s.log.clear();
    s.panel->setVisible(false);
    s.touches.began(110, 210);
    EXPECT_EQ(s.log, (std::vector<std::string>{"stage began stage"}));
}

TEST(TouchProcessor, LocationsMovementAndTargetLeavingTheTree) {
    Scene s;
    Point local, movement;
    s.button->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        auto* te = TouchEvent::from(e);
        local = te->getLocation(s.button.get());
        if (auto* t = te->getTouch(s.button.get(), TouchPhase::Moved)) movement = t->getMovement(s.panel.get());
    });
    s.touches.began(130, 240);
    EXPECT_FLOAT_EQ(local.x, 30);
    EXPECT_FLOAT_EQ(local.y, 40);
    s.touches.moved(140, 235);
    EXPECT_FLOAT_EQ(movement.x, 10);
    EXPECT_FLOAT_EQ(movement.y, -5);
    // The target is taken off the stage and dropped mid-touch: the rest of the touch is lost quietly.
    s.panel->removeChild(s.button.get());
    s.button.reset();
    s.log.clear();
    s.touches.moved(150, 250);
    s.touches.ended(150, 250);
    EXPECT_TRUE(s.log.empty());
    EXPECT_FALSE(s.touches.isDown());
}

TEST(TouchProcessor, PressOutsideTheStageAndCancel) {
    Scene s;
    s.touches.began(-5, 10);
    EXPECT_TRUE(s.log.empty());
    s.touches.ended(-5, 10);
    s.touches.began(110, 210);
    s.log.clear();
    s.touches.cancelAll();
    EXPECT_EQ(s.log.front(), "button ended button");
    EXPECT_EQ(s.touches.openTouches(), 0u);
}

// A timeline that shows another frame of a pressed button takes the touched picture out of the
// button (keeping it for the next showing): the rest of the touch goes to the button.
TEST(TouchProcessor, TargetSwappedOutByItsParentHandsTheTouchToIt) {
    Scene s;
    auto face = std::make_shared<Quad>(100, 50);
    face->setName("face");
    s.panel->removeChild(s.button.get());
    auto button = std::make_shared<Sprite>();
    button->setName("button");
    s.panel->addChildAt(button, 0);
    button->addChild(face);
    button->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        const Touch* t = TouchEvent::from(e)->getTouch(button.get());
        ASSERT_NE(t, nullptr);
        s.log.push_back(std::string("button ") + phaseName(t->phase) + " " + t->target()->name());
    });
    s.touches.began(110, 210);
    EXPECT_EQ(s.log.front(), "button began face");
    button->removeChild(face.get()); // the pressed frame: the face leaves, still alive
    s.log.clear();
    s.touches.moved(120, 215);
    s.touches.ended(120, 215);
    EXPECT_EQ(s.log, (std::vector<std::string>{"button moved button", "panel moved button", "stage moved button",
                                               "button ended button", "panel ended button", "stage ended button"}));
}

// The pressed frame may take out a clip that holds the picture, several levels below the button:
// the picture stays in its clip, the clip leaves the button, and the touch still ends there.
TEST(TouchProcessor, AnAncestorSwappedOutBelowTheButtonHandsTheTouchToTheButton) {
    Scene s;
    s.panel->removeChild(s.button.get());
    auto button = std::make_shared<Sprite>();
    auto holder = std::make_shared<Sprite>();
    auto face = std::make_shared<Quad>(100, 50);
    button->setName("button");
    holder->setName("holder");
    face->setName("face");
    s.panel->addChildAt(button, 0);
    button->addChild(holder);
    holder->addChild(face);
    button->addEventListener(TouchEvent::TOUCH, [&](Event& e) {
        const Touch* t = TouchEvent::from(e)->getTouch(button.get());
        s.log.push_back(t ? std::string("button ") + phaseName(t->phase) + " " + t->target()->name() : "button left");
    });
    s.touches.began(110, 210);
    EXPECT_EQ(s.log.front(), "button began face");
    button->removeChild(holder.get()); // the pressed frame: the holder leaves with its face
    s.log.clear();
    s.touches.ended(120, 215);
    EXPECT_EQ(s.log, (std::vector<std::string>{"button ended button", "panel ended button", "stage ended button"}));
}

// A whole screen taken off the stage while touched: its touch goes on where it began.
TEST(TouchProcessor, ATouchOnAScreenTakenOffTheStageStaysWithIt) {
    Scene s;
    s.touches.began(110, 210);
    s.stage->removeChild(s.panel.get());
    s.log.clear();
    s.touches.ended(110, 210);
    EXPECT_EQ(s.log, (std::vector<std::string>{"button ended button", "panel ended button"}));
}
