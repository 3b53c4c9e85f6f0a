/*
 * Exercises the screen base classes on a small in-memory menu: binding parts by name, button
 * presses, the dialog slide, the back-key stack and the modal box. The fixture supplies a fresh
 * application manager and a 640 by 960 stage. Dialogs join the back-key stack when they go on the
 * stage and leave it when they come off, and the manager's flags follow that stack. Timers and
 * tweens move only when a test advances them, so the checks in between look at exact moments of a
 * slide.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "kit/ApplicationEvents.h"
#include "manager/GlobalValue.h"
#include "manager/NativeApplicationMannager.h"
#include "pellix/PellixFixtures.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/MainLoop.h"
#include "platform/display/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/TouchProcessor.h"
#include "ui/ArtDialog.h"
#include "ui/base/BaseUI.h"
#include "ui/base/Component.h"
#include "ui/base/DialogUI.h"

namespace {

using namespace pondaro;

// Builds one element at the origin with unit scale and full alpha. `extra` lands inside the tag,
// just before it closes, so it must be made of whole attributes.
std::string el(const std::string& type, const std::string& name, const std::string& extra = "") {
    return "<e type=\"" + type + "\" instanceName=\"" + name +
           "\" x=\"0\" y=\"0\" centerPointX=\"0\" centerPointY=\"0\" scaleX=\"1\" scaleY=\"1\" alpha=\"1\" "
           "rotate=\"0\" "
           "depth=\"0\" " +
           extra + "/>";
}
// `proto` has to be the name of a clip defined in the same menu text; the instance name is what a
// screen binds by.
std::string mc(const std::string& name, const std::string& proto) {
    return el("movieclip", name, "prototypeName=\"" + proto + "\" linkage=\"0\"");
}
// Frame numbers count from 1, so a button's released face is frame 1 and its pressed face frame 2.
std::string kf(int n, const std::string& body) { return "<k number=\"" + std::to_string(n) + "\">" + body + "</k>"; }
std::string layer(const std::string& k) { return "<l>" + k + "</l>"; }
std::string clip(const std::string& name, const std::string& layers) {
    return "<c name=\"" + name + "\">" + layers + "</c>";
}

// A screen with a button, a plain part and a capitalised "Button" part, and a button whose two
// frames hold faces of their own (clips with a picture each), as the promotion's does.
const std::string kMenus = clip("btn", layer(kf(1, el("bitmap", "up")) + kf(2, el("bitmap", "down")))) +
                           clip("faceUp", layer(kf(1, el("bitmap", "up")))) +
                           clip("faceDown", layer(kf(1, el("bitmap", "down")))) +
                           clip("faces", layer(kf(1, mc("face_up", "faceUp")) + kf(2, mc("face_down", "faceDown")))) +
                           clip("menu/screen", layer(kf(1, mc("button_close", "btn") + el("bitmap", "title_txt") +
                                                               mc("Button_big", "btn") + mc("button_faces", "faces"))));

// A dialog that keeps the base behaviour and records how often it was set up and removed, and
// which parts were tapped.
class Screen : public DialogUI {
public:
    using DialogUI::DialogUI;
    void init() override {
        // The names must be in place before the base init, which does the binding. "missing_part"
        // is not in the art on purpose of the test: its slot has to stay empty without stopping
        // the others.
        _comps = {"button_close", "title_txt", "Button_big", "missing_part", "button_faces"};
        DialogUI::init();
        ++inits;
    }
    // Keeps raw pointers that are just compared with parts the test still holds; nothing is read
    // through them.
    void onTouchEnded(platform::Event& e) override { taps.push_back(e.currentTarget()); }
    // Runs at the end of the slide-out. A dialog taken off by the scene does not come through
    // here, so the counter tells the two ways of leaving apart.
    void removePanel() override {
        DialogUI::removePanel();
        ++removed;
    }
    int inits = 0;
    int removed = 0;
    std::vector<platform::EventDispatcher*> taps;
};

class UiBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        fixtures::resetFramework();
        std::string err;
        ASSERT_TRUE(pack->loadFromBytes(
            "menus.vsa",
            fixtures::container({fixtures::rowPage({"up", "down", "title_txt"})}, "<vff>" + kMenus + "</vff>"), &err))
            << err;
        // The manager has to exist before a dialog goes on the stage, since the dialogs set its
        // flags and get the back key through it.
        GlobalValue::nativeApplicationMannager = std::make_shared<NativeApplicationMannager>();
        stage = std::make_shared<platform::Stage>(640, 960);
    }
    void TearDown() override {
        // The stage lets go of its children first, before the shared state is reset.
        stage.reset();
        gametest::resetAll();
        fixtures::resetFramework();
    }
    std::shared_ptr<Screen> screen() { return BaseUI::create<Screen>(pack, "menu/screen"); }
    // `on` receives the event while `target` is the object the finger is on. Keeping them apart
    // lets a test send a button an event whose touch belongs to another part. With a null target
    // the touch carries none.
    static void touch(platform::DisplayObject& on, platform::TouchPhase phase, platform::DisplayObject* target) {
        platform::Touch t;
        t.phase = phase;
        if (target) t.setTarget(target->shared_from_this());
        platform::TouchEvent e({t});
        on.dispatchEvent(e);
    }
    // Seconds of real time: the loop's timers and the display kit's tweens.
    static void run(double seconds) {
        // Runs in steps of 10 ms. The added 0.5 rounds the count: 0.29 * 100 falls just short of
        // 29 in floating point and would be cut to 28 steps without it.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) {
            // Timers go before tweens in each step, so a slide started by a timer gets its first
            // 10 ms in the same step.
            platform::MainLoop::instance().advance(10);
            platform::Juggler::main().advanceTime(0.01);
        }
    }
    void backKey() {
        BackKeyEvent e(BackKeyEvent::BACK_KEY);
        GlobalValue::nativeApplicationMannager->dispatchEvent(e);
    }

    std::shared_ptr<pellix::VffResource> pack = std::make_shared<pellix::VffResource>("assets/menus.vsa");
    std::shared_ptr<platform::Stage> stage;
};

TEST_F(UiBaseTest, NamedChildrenBindAndOnlyButtonPartsBecomeButtons) {
    auto s = screen();
    // The typed lookup gives null for an absent part or another type, hence the assertion before
    // the pointer is used.
    auto close = s->componentAs<pellix::VffClip>("button_close");
    ASSERT_TRUE(close);
    EXPECT_TRUE(close->touchable());
    EXPECT_EQ(close->currentFrame(), TouchableDisplayObject::TOUCH_UP_FRAME);
    ASSERT_TRUE(s->component("title_txt"));
    EXPECT_FALSE(s->component("title_txt")->touchable());
    auto big = s->component("Button_big");
    ASSERT_TRUE(big);
    EXPECT_FALSE(big->touchable()) << "a capitalised Button is a plain part";
    EXPECT_FALSE(big->hasEventListener(platform::TouchEvent::TOUCH));
    EXPECT_FALSE(s->component("missing_part")) << "an absent name stays empty";
    EXPECT_EQ(s->getChildAt(0), s->clip()) << "the art is the first child";
}

TEST_F(UiBaseTest, AButtonPressesAndTapsOnReleaseWhereverTheFingerIs) {
    auto s = screen();
    auto close = s->componentAs<pellix::VffClip>("button_close");
    // The touch is aimed at the picture inside the button, as a finger would be; a touch on a
    // child counts as the button's own.
    auto inner = close->getChildAt(0);
    touch(*close, platform::TouchPhase::Began, inner.get());
    EXPECT_EQ(close->currentFrame(), TouchableDisplayObject::TOUCH_OVER_FRAME);
    touch(*close, platform::TouchPhase::Moved, inner.get());
    EXPECT_TRUE(s->taps.empty());
    touch(*close, platform::TouchPhase::Ended, inner.get());
    EXPECT_EQ(close->currentFrame(), TouchableDisplayObject::TOUCH_UP_FRAME);
    ASSERT_EQ(s->taps.size(), 1u);
    EXPECT_EQ(s->taps[0], close.get());
    // A touch event that carries no touch of the button: back to frame 1, no tap.
    touch(*close, platform::TouchPhase::Began, inner.get());
    // title_txt lies outside the button, so the event holds no touch of it: the frame is still put
    // back, but the tap count stays at 1.
    touch(*close, platform::TouchPhase::Ended, s->component("title_txt").get());
    EXPECT_EQ(close->currentFrame(), TouchableDisplayObject::TOUCH_UP_FRAME);
    EXPECT_EQ(s->taps.size(), 1u);
}

// Pressed through the stage's touches: the pressed frame takes the touched face (and its
// picture) out of the button, and the release still taps it, the first time.
TEST_F(UiBaseTest, AButtonWhosePressedFrameHasOtherChildrenTapsOnTheFirstPress) {
    auto s = screen();
    stage->addChild(s);
    auto faces = s->componentAs<pellix::VffClip>("button_faces");
    ASSERT_TRUE(faces);
    // All the parts are built at the origin and overlap there. Moving this one away makes the
    // point (202, 302) hit it and nothing else.
    faces->setX(200);
    faces->setY(300);
    platform::TouchProcessor touches(stage);
    // The second round shows that the released face, put back after the first press, can be hit
    // again.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        touches.began(202, 302);
        EXPECT_EQ(faces->currentFrame(), TouchableDisplayObject::TOUCH_OVER_FRAME);
        touches.moved(203, 302);
        touches.ended(203, 302);
        EXPECT_EQ(faces->currentFrame(), TouchableDisplayObject::TOUCH_UP_FRAME);
        // Stops here if a tap is missing, since back() on an empty list is undefined.
        ASSERT_EQ(s->taps.size(), size_t(press));
        EXPECT_EQ(s->taps.back(), faces.get());
    }
}

// With a second handler left over from the second init, one release would give two taps. The
// release also counts without a press before it, so a single event is enough to check this.
TEST_F(UiBaseTest, ASecondInitKeepsOneHandlerPerButtonAndDisposeSilencesAll) {
    auto s = screen();
    s->init();
    EXPECT_EQ(s->inits, 2);
    auto close = s->componentAs<pellix::VffClip>("button_close");
    touch(*close, platform::TouchPhase::Ended, close.get());
    EXPECT_EQ(s->taps.size(), 1u);
    // The local pointer keeps the button alive after the screen has dropped it, so it can still be
    // touched to show that its handler is gone.
    s->dispose();
    EXPECT_FALSE(s->component("button_close"));
    touch(*close, platform::TouchPhase::Ended, close.get());
    EXPECT_EQ(s->taps.size(), 1u);
}

// Wrapping a part moves it from the screen's art into the widget. This one was bound as a plain
// part, and becomes touchable by being wrapped.
TEST_F(UiBaseTest, AComponentTakesItsClipOutOfTheScreen) {
    auto s = screen();
    auto big = s->componentAs<pellix::VffClip>("Button_big");
    auto widget = BaseDisplayObject::create<Component>(big);
    EXPECT_EQ(big->parent(), widget.get());
    EXPECT_TRUE(big->touchable());
}

TEST_F(UiBaseTest, TheDialogSlidesInPastItsRestAndSettles) {
    auto s = screen();
    stage->addChild(s);
    s->toTop();
    // Parked one stage width to the right, just out of view, until the delayed slide-in starts.
    EXPECT_FLOAT_EQ(s->x(), 640);
    run(0.12);
    EXPECT_FALSE(s->touchable()) << "entering";
    // Now 0.32 s after toTop. The slide runs beyond its rest at x = 0, and touches stay off until
    // the fast leg is over.
    run(0.2);
    EXPECT_LT(s->x(), -80) << "past its resting place";
    EXPECT_FALSE(s->touchable());
    run(0.04); // 0.36 s: the fast leg has ended, the dialog settles
    EXPECT_TRUE(s->touchable());
    // Touches are already back while the dialog still eases from beyond its rest to 0, so position
    // and sliding() are checked after this further wait.
    run(0.5);
    EXPECT_NEAR(s->x(), 0, 0.5);
    EXPECT_FALSE(s->sliding());
    // Close: wind-up right, then off the left edge, then removePanel.
    s->hidePanel();
    run(0.23);
    EXPECT_GT(s->x(), 90) << "the wind-up to the right";
    EXPECT_EQ(s->removed, 0);
    // 0.52 s after hidePanel in all. The dialog ends one stage width to the left, and it has left
    // its parent by itself.
    run(0.29);
    EXPECT_EQ(s->removed, 1);
    EXPECT_FLOAT_EQ(s->x(), -640);
    EXPECT_FALSE(s->parent());
}

TEST_F(UiBaseTest, TheBackKeyReachesOnlyTheTopDialogOfTheStack) {
    auto& app = *GlobalValue::nativeApplicationMannager;
    auto a = screen();
    auto b = screen();
    stage->addChild(a);
    a->toTop();
    run(1);
    stage->addChild(b); // b enters over a (the store over the intro)
    b->toTop();
    run(1);
    // The stack is listed from bottom to top, in the order in which the dialogs went on the stage.
    EXPECT_EQ(DialogUI::backKeyStack(), (std::vector<DialogUI*>{a.get(), b.get()}));
    EXPECT_TRUE(app.isDealDialog);
    EXPECT_TRUE(app.onBackKey());
    // The slide-out takes a little over half a second, so 0.6 s is enough for removePanel to have
    // run.
    run(0.6);
    EXPECT_EQ(b->removed, 1);
    EXPECT_EQ(a->removed, 0) << "the dialog below keeps its place";
    // The flag covers the stack as a whole and goes off when the last dialog leaves, not when one
    // of them closes.
    EXPECT_TRUE(app.isDealDialog) << "a is still on the stack";
    EXPECT_EQ(DialogUI::topDialog(), a.get());
    app.onBackKey();
    run(0.6);
    EXPECT_EQ(a->removed, 1);
    EXPECT_FALSE(app.isDealDialog);
    EXPECT_TRUE(DialogUI::backKeyStack().empty());
}

TEST_F(UiBaseTest, ToTopRaisesADialogOnTheStackAndRemovalByTheSceneDropsIt) {
    auto& app = *GlobalValue::nativeApplicationMannager;
    auto a = screen();
    auto b = screen();
    stage->addChild(a);
    stage->addChild(b);
    // The stack was a, b; raising a makes it b, a without a second entry for a.
    a->toTop(); // the scene restacks a dialog already shown
    run(1);
    EXPECT_EQ(DialogUI::topDialog(), a.get());
    stage->removeChild(a.get()); // taken off by the scene, not by its slide-out
    // Taking a off uncovers b, which must be the one to answer the key next.
    EXPECT_EQ(DialogUI::topDialog(), b.get());
    EXPECT_TRUE(app.isDealDialog) << "b still takes the key";
    app.onBackKey();
    run(0.6);
    EXPECT_EQ(a->removed, 0) << "off the stage: no back key, no removePanel";
    EXPECT_EQ(b->removed, 1);
    EXPECT_FALSE(app.isDealDialog);
    // Disposing a dialog on the stage takes it off the stack too.
    stage->addChild(a);
    // Going on the stage is enough to join the stack; no toTop is needed.
    EXPECT_TRUE(app.isDealDialog);
    a->dispose();
    EXPECT_TRUE(DialogUI::backKeyStack().empty());
    EXPECT_FALSE(app.isDealDialog);
}

// Each way a dialog can be told to go before its delayed slide-in starts: the slide-in must not
// bring it back.
TEST_F(UiBaseTest, APendingSlideInIsCancelledByHideSecondToTopAndDispose) {
    // The resting place tells how far a dialog got: -640 is a finished slide-out, 0 a finished
    // slide-in, and 640 the parking spot it never left.
    struct Case {
        const char* name;
        std::function<void(Screen&)> act;
        bool expectRemoved;
        float expectRestX;
    };
    const std::vector<Case> cases = {
        {"hidePanel", [](Screen& s) { s.hidePanel(); }, true, -640},
        {"second toTop", [](Screen& s) { s.toTop(); }, false, 0},
        {"dispose", [](Screen& s) { s.dispose(); }, false, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = screen();
        stage->addChild(s);
        s->toTop();
        run(0.05); // the slide-in has not begun
        EXPECT_TRUE(s->showPending());
        c.act(*s);
        // 0.11 s after the first toTop, so its slide-in would have begun by now. The second one,
        // made at 0.05 s, is due at about 0.15 s; the further 0.1 s below takes the clock to 0.21
        // s, past it.
        run(0.06); // past the first toTop's 0.1 s
        if (std::string(c.name) == "second toTop") {
            EXPECT_FLOAT_EQ(s->x(), 640) << "still waiting for its own delay";
            run(0.1);
            EXPECT_LT(s->x(), 640) << "the second toTop's slide-in runs";
        }
        run(1);
        EXPECT_EQ(s->removed, c.expectRemoved ? 1 : 0);
        EXPECT_NEAR(s->x(), c.expectRestX, 0.5);
        // Empties the stage, so the dialog of this case is not left on the stack for the next one.
        stage->removeChildren();
    }
}

// While the box is up the dialogs below keep their places on the stage but no longer count as top
// dialog, and closing the box must give them the key back.
TEST_F(UiBaseTest, TheModalSuspendsTheStackAndRestoresItOnClose) {
    auto& app = *GlobalValue::nativeApplicationMannager;
    auto a = screen();
    stage->addChild(a);
    a->toTop();
    run(1);
    auto modal = ArtDialog::getInstance();
    int cancels = 0;
    // The yes callback is null and only the cancel is counted, so a count of 1 shows that the key
    // took the cancel path.
    modal->update(ArtDialog::BUTTON_TWO, "", "Sure?", "Yes", "No", nullptr, [&] { ++cancels; });
    // The flags change when the box goes on the stage, not when its text is set by update.
    stage->addChild(modal);
    EXPECT_FALSE(app.isDealDialog) << "the dialogs below lose the key";
    EXPECT_TRUE(app.isArtDialog);
    EXPECT_EQ(DialogUI::topDialog(), nullptr);
    app.onBackKey();
    run(0.6);
    EXPECT_EQ(cancels, 1) << "the key is the modal's cancel button";
    EXPECT_FALSE(modal->showing());
    EXPECT_EQ(a->removed, 0);
    EXPECT_TRUE(app.isDealDialog) << "restored on close";
    EXPECT_FALSE(app.isArtDialog);

    // A one-button box takes no key, and the dialog below does not get it either while it is up.
    modal->update(ArtDialog::BUTTON_ONE, "", "Note", "OK");
    stage->addChild(modal);
    EXPECT_FALSE(app.isDealDialog);
    EXPECT_FALSE(app.isArtDialog);
    app.onBackKey();
    run(0.6);
    EXPECT_TRUE(modal->showing()) << "the key goes to the screen below";
    EXPECT_EQ(a->removed, 0);
    // Closing from code restores the stack just as an answer does: the next key reaches dialog a
    // and removes it.
    modal->close();
    EXPECT_TRUE(app.isDealDialog);
    app.onBackKey();
    run(0.6);
    EXPECT_EQ(a->removed, 1);
}

// The box is one shared instance, so update has to replace the former callbacks along with the
// text; otherwise an answer to the new question would run the old one.
TEST_F(UiBaseTest, AModalReplacedBeforeAnAnswerNeverRunsItsCallbacks) {
    auto modal = ArtDialog::getInstance();
    std::vector<std::string> ran;
    modal->update(
        ArtDialog::BUTTON_TWO, "", "Sure?", "Yes", "No", [&] { ran.push_back("yes"); }, [&] { ran.push_back("no"); });
    stage->addChild(modal);
    // What the facade does on the next show.
    modal->close();
    modal->update(ArtDialog::BUTTON_NONE, "", "$Connecting");
    stage->addChild(modal);
    // Both button slots and the key are tried on the box without buttons; none may reach the
    // callbacks of the replaced question or close the box.
    modal->press(0);
    modal->press(1);
    modal->backKey();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(modal->showing()) << "a box without buttons stays until the code closes it";
    // A callback may open the next confirmation at once; the same key does not cancel it too.
    modal->close();
    modal->update(ArtDialog::BUTTON_TWO, "", "First", "Yes", "No", nullptr, [&] {
        ran.push_back("first cancelled");
        modal->update(ArtDialog::BUTTON_TWO, "", "Second", "Yes", "No", nullptr,
                      [&] { ran.push_back("second cancelled"); });
        stage->addChild(modal);
    });
    stage->addChild(modal);
    // One key press cancels "First", whose callback shows "Second" on the same instance while the
    // key is still being handled. The box must be closed before the callback runs, or closing it
    // afterwards would take "Second" down too.
    GlobalValue::nativeApplicationMannager->onBackKey();
    EXPECT_EQ(ran, (std::vector<std::string>{"first cancelled"}));
    EXPECT_TRUE(modal->showing());
    EXPECT_EQ(modal->text(), "Second");
}

} // namespace
