/*
 * Registers listeners with and without a key, dispatches events and reads counters or a log to see
 * which listeners ran. A key identifies a registration by dispatcher, type and address, while an
 * unkeyed one is known by its returned token alone. The display objects add a parent, so events
 * can also bubble.
 */
#include <gtest/gtest.h>

#include "platform/EventDispatcher.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

using namespace platform;

TEST(EventDispatcher, IdenticalKeyedRegistrationsAreMergedOnDisplayObjects) {
    auto panel = std::make_shared<Sprite>();
    auto button = std::make_shared<Quad>(10, 10);
    panel->addChild(button);
    int handler = 0; // the address of the handler stands for "the same function"
    int calls = 0, other = 0;
    ListenerToken first = button->addEventListener("tap", &handler, [&](Event&) { ++calls; });
    // The 100 tells the outcomes apart: a replaced listener would make calls 100, two
    // registrations 101, and the expected merge that keeps the first leaves 1.
    ListenerToken again = button->addEventListener("tap", &handler, [&](Event&) { calls += 100; });
    EXPECT_EQ(first, again);
    // The same key on another type, or on the parent, is a registration of its own.
    button->addEventListener("hold", &handler, [&](Event&) { ++other; });
    panel->addEventListener("tap", &handler, [&](Event&) { ++other; });
    // The true asks for bubbling, so the panel's "tap" listener raises other to 1. The "hold"
    // listener stays silent, or other would be 2.
    button->dispatchEventWith("tap", true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 1);

    button->removeEventListener("tap", &handler);
    EXPECT_FALSE(button->hasEventListener("tap"));
    EXPECT_TRUE(button->hasEventListener("hold"));
    EXPECT_TRUE(button->willTrigger("tap")); // the parent still listens
    // Once removed, the key registers afresh.
    ListenerToken fresh = button->addEventListener("tap", &handler, [&](Event&) { ++calls; });
    // A new token means that one kept from the removed registration does not stand for the new
    // one.
    EXPECT_NE(fresh, first);
}

TEST(EventDispatcher, RemovalNeedsTheRightTokenOrKey) {
    EventDispatcher a, b;
    int calls = 0;
    ListenerToken unkeyed = a.addEventListener("ping", [&](Event&) { ++calls; });
    // Unkeyed registrations are not merged, even with the same body, so one dispatch counts 2.
    // After the token removes the first, the next dispatch adds 1 and gives 3.
    a.addEventListener("ping", [&](Event&) { ++calls; });
    b.removeEventListener(unkeyed);         // another dispatcher's token: nothing
    a.removeEventListener("ping", nullptr); // no key: nothing (unkeyed entries go by token)
    a.removeEventListener(ListenerToken{}); // an empty token: nothing
    a.dispatchEventWith("ping");
    EXPECT_EQ(calls, 2);
    a.removeEventListener(unkeyed);
    a.dispatchEventWith("ping");
    EXPECT_EQ(calls, 3);
    a.addEventListener("pong", [&](Event&) { ++calls; });
    a.removeEventListeners("ping");
    EXPECT_FALSE(a.hasEventListener("ping"));
    EXPECT_TRUE(a.hasEventListener("pong"));
    a.removeEventListeners();
    EXPECT_FALSE(a.hasEventListener("pong"));
}

TEST(EventDispatcher, PayloadStopImmediateAndSelfRemoval) {
    EventDispatcher d;
    std::vector<std::string> got;
    // Declared ahead of the registration because the listener captures it by reference and reads
    // it only when it runs, after the assignment.
    ListenerToken once;
    once = d.addEventListener("score", [&](Event& e) {
        got.push_back("once " + std::to_string(*e.dataAs<int>()));
        // Removing itself in the middle of a dispatch must not make the loop skip the listener
        // behind it: "stopper" still follows "once 7".
        d.removeEventListener(once);
        // The payload is an int, and asking for another type answers null instead of
        // reinterpreting the bytes.
        EXPECT_EQ(e.dataAs<std::string>(), nullptr);
    });
    d.addEventListener("score", [&](Event& e) {
        got.push_back("stopper");
        EXPECT_EQ(e.target(), &d);
        e.stopImmediatePropagation();
    });
    d.addEventListener("score", [&](Event&) { got.push_back("never"); });
    d.dispatchEventWith("score", false, 7);
    d.dispatchEventWith("score", false, 8);
    EXPECT_EQ(got, (std::vector<std::string>{"once 7", "stopper", "stopper"}));
}
