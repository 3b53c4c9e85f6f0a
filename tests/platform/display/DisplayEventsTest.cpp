/*
 * Pins down how events travel through small display trees: the target's listeners run first, then
 * those of its ancestors going outwards. Listeners append their names to a list, and the tests
 * compare that list after dispatching. The harder cases change the tree or the listeners during
 * delivery: adding, removing, moving the target, and destroying it. The last test covers the
 * stage's frame broadcast.
 */
#include <gtest/gtest.h>

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

// Bubbling events through the display tree, with listeners changing during delivery.
TEST(DisplayEvents, BubbleInnermostFirstInRegistrationOrder) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    outer->addChild(inner);
    inner->addChild(leaf);
    std::vector<std::string> got;
    outer->addEventListener("poke", [&](Event& e) {
        got.push_back("outer");
        // The target stays the leaf all the way up, while currentTarget is the object whose
        // listener is running.
        EXPECT_EQ(e.target(), leaf.get());
        EXPECT_EQ(e.currentTarget(), outer.get());
    });
    inner->addEventListener("poke", [&](Event&) { got.push_back("inner 1"); });
    inner->addEventListener("poke", [&](Event&) { got.push_back("inner 2"); });
    leaf->addEventListener("poke", [&](Event&) { got.push_back("leaf"); });
    leaf->dispatchEventWith("poke", true);
    EXPECT_EQ(got, (std::vector<std::string>{"leaf", "inner 1", "inner 2", "outer"}));

    got.clear();
    leaf->dispatchEventWith("poke", false);
    EXPECT_EQ(got, (std::vector<std::string>{"leaf"}));
    EXPECT_TRUE(leaf->willTrigger("poke"));
}

TEST(DisplayEvents, ListenersAddedOrRemovedDuringDispatch) {
    auto outer = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    outer->addChild(leaf);
    std::vector<std::string> got;
    // Captured by reference: second gets its value after the first listener is registered but
    // before the dispatch, so that listener removes the right one.
    ListenerToken second, third;
    leaf->addEventListener("poke", [&](Event&) {
        got.push_back("first");
        leaf->removeEventListener(second);                                      // removed before its turn: skipped
        leaf->addEventListener("poke", [&](Event&) { got.push_back("late"); }); // next dispatch only
    });
    second = leaf->addEventListener("poke", [&](Event&) { got.push_back("second"); });
    third = leaf->addEventListener("poke", [&](Event&) { got.push_back("third"); });
    outer->addEventListener("poke", [&](Event&) { got.push_back("outer"); });
    leaf->dispatchEventWith("poke", true);
    EXPECT_EQ(got, (std::vector<std::string>{"first", "third", "outer"}));
    got.clear();
    leaf->removeEventListener(third);
    leaf->dispatchEventWith("poke", true);
    // "first" runs again and removes the same token once more, which does no harm. The "late"
    // added by the first dispatch now runs; the one added during this dispatch waits for the next.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "late", "outer"}));
}

TEST(DisplayEvents, BubbleChainIsFixedWhenDispatchStarts) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Quad>(1, 1);
    a->addChild(leaf);
    std::vector<std::string> got;
    // Moves the leaf under b in mid-delivery. The chain was already fixed as leaf, then a, so a
    // still hears the event and b does not.
    leaf->addEventListener("poke", [&](Event&) { b->addChild(leaf); });
    a->addEventListener("poke", [&](Event&) { got.push_back("a"); });
    b->addEventListener("poke", [&](Event&) { got.push_back("b"); });
    leaf->dispatchEventWith("poke", true);
    EXPECT_EQ(got, (std::vector<std::string>{"a"}));
}

TEST(DisplayEvents, StopPropagationAndDestroyedListenerOwner) {
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    outer->addChild(inner);
    std::vector<std::string> got;
    inner->addEventListener("poke", [&](Event& e) {
        got.push_back("inner");
        // Stops the climb to outer, but the remaining listeners on this same object still run.
        e.stopPropagation();
    });
    inner->addEventListener("poke", [&](Event&) { got.push_back("inner again"); });
    outer->addEventListener("poke", [&](Event&) { got.push_back("outer"); });
    inner->dispatchEventWith("poke", true);
    EXPECT_EQ(got, (std::vector<std::string>{"inner", "inner again"}));

    // A listener that drops the last owner of its own object stops delivery at once.
    got.clear();
    auto doomed = std::make_shared<Quad>(1, 1);
    outer->addChild(doomed);
    doomed->addEventListener("poke", [&](Event&) {
        got.push_back("doomed");
        // Gives up the parent's ownership; the reset that follows gives up the last one and
        // destroys the object while its listener is running.
        outer->removeChild(doomed.get());
        doomed.reset();
    });
    doomed->addEventListener("poke", [&](Event&) { got.push_back("never"); });
    // A plain pointer, so that the call keeps no owner alive. Neither the second listener nor the
    // one on outer may run after the destruction.
    auto raw = doomed.get();
    raw->dispatchEventWith("poke", true);
    EXPECT_EQ(got, (std::vector<std::string>{"doomed"}));
}

TEST(DisplayEvents, EnterFrameReachesListenersWithTheStep) {
    auto stage = std::make_shared<Stage>();
    auto s = std::make_shared<Sprite>();
    auto q = std::make_shared<Quad>(1, 1);
    stage->addChild(s);
    s->addChild(q);
    double seen = 0;
    int calls = 0;
    q->addEventListener(DisplayObject::ENTER_FRAME, [&](Event& e) {
        // The event's data is the elapsed time in seconds as a double. The call counter shows that
        // the broadcast reaches this grandchild of the stage exactly once.
        seen = *e.dataAs<double>();
        ++calls;
    });
    stage->broadcastEnterFrame(0.25);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(seen, 0.25);
}
