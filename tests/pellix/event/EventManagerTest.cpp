/*
 * Checks the book that an EventManager keeps of the listeners it has put on dispatchers. Adding
 * writes an entry and registers the callback with the target, and size() counts entries, not
 * registrations. An entry is later found by target, type and key, or by the token that adding
 * returned. The tests look at both sides: they ask the book, and they dispatch on the target to
 * see which callbacks still run.
 */
#include <gtest/gtest.h>

#include "pellix/event/BaseEvent.h"
#include "pellix/event/EventManager.h"

using pellix::EventManager;
using platform::Event;
using platform::EventDispatcher;

namespace {
// Just the addresses matter. They serve as keys that tell one callback from another, so it makes
// no difference that both values are 0.
const char kTagA = 0, kTagB = 0;
}

TEST(EventManager, SameCallbackTwiceMakesTwoEntriesButOneRegistration) {
    EventDispatcher target;
    EventManager book;
    int calls = 0;
    book.addEventListener(&target, "ping", &kTagA, [&](Event&) { ++calls; });
    // This is a separate lambda, but with the same key the target takes it for the callback it
    // already has. One ping therefore makes calls 1, not 2.
    book.addEventListener(&target, "ping", &kTagA, [&](Event&) { ++calls; });
    EXPECT_EQ(book.size(), 2u);
    target.dispatchEventWith("ping");
    EXPECT_EQ(calls, 1);

    // One removal drops one entry but unsubscribes the callback from the target.
    book.removeEventListener(&target, "ping", &kTagA);
    EXPECT_EQ(book.size(), 1u);
    EXPECT_TRUE(book.hasEventListener(&target, "ping"));
    EXPECT_FALSE(target.hasEventListener("ping"));
    target.dispatchEventWith("ping");
    EXPECT_EQ(calls, 1);
}

TEST(EventManager, NullTargetIsRecordedOnly) {
    EventManager book;
    // The cast settles that a raw pointer is meant, since the method also takes a shared_ptr.
    auto token = book.addEventListener(static_cast<EventDispatcher*>(nullptr), "x", [](Event&) {});
    EXPECT_TRUE(token);
    EXPECT_TRUE(book.hasEventListener(nullptr, "x"));
    book.removeEventListener(token);
    EXPECT_EQ(book.size(), 0u);
}

TEST(EventManager, RemoveAllUnsubscribesEveryEntryAndEmptiesTheBook) {
    EventDispatcher a, b;
    EventManager book;
    int calls = 0;
    book.addEventListener(&a, "t", [&](Event&) { ++calls; });
    // Mixes a keyed entry with unkeyed ones, over two targets and two event types, so the removal
    // cannot depend on any one of these.
    book.addEventListener(&b, "t", &kTagB, [&](Event&) { ++calls; });
    book.addEventListener(&a, "u", [&](Event&) { ++calls; });
    book.removeAllListener();
    EXPECT_EQ(book.size(), 0u);
    a.dispatchEventWith("t");
    a.dispatchEventWith("u");
    b.dispatchEventWith("t");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(a.hasEventListener("t"));
    EXPECT_FALSE(b.hasEventListener("t"));
}

TEST(EventManager, UnkeyedEntriesAreKnownByTheirToken) {
    EventDispatcher target;
    EventManager book;
    std::string seen;
    auto first = book.addEventListener(&target, "t", [&](Event&) { seen += "1"; });
    book.addEventListener(&target, "t", [&](Event&) { seen += "2"; });
    // Both entries share target and type and have no key, so the token is what picks the first.
    // Seeing 2 and not 12 or 1 shows that the right one went.
    book.removeEventListener(first);
    target.dispatchEventWith("t");
    EXPECT_EQ(seen, "2");
}

TEST(EventManager, SharedTargetThatDiedFirstIsOnlyForgotten) {
    EventManager book;
    auto target = std::make_shared<EventDispatcher>();
    book.addEventListener(target, "t", [](Event&) {});
    target.reset();
    book.removeAllListener(); // must not touch the dead target
    EXPECT_EQ(book.size(), 0u);
}

TEST(EventManager, DisposeDropsEverythingAndTakesNoMore) {
    EventDispatcher target;
    EventManager book;
    int calls = 0;
    book.addEventListener(&target, "t", [&](Event&) { ++calls; });
    book.dispose();
    book.dispose();
    // After dispose an add is ignored on both sides: the book stays empty and the target gets no
    // callback.
    book.addEventListener(&target, "t", [&](Event&) { ++calls; });
    target.dispatchEventWith("t");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(book.size(), 0u);
}

TEST(EventManager, BookDestroyedFirstLeavesNoListenerBehind) {
    EventDispatcher target;
    int calls = 0;
    {
        // The inner block ends the book's life while the target lives on, so the destructor has to
        // unsubscribe.
        EventManager book;
        book.addEventListener(&target, "t", [&](Event&) { ++calls; });
    }
    target.dispatchEventWith("t");
    EXPECT_EQ(calls, 0);
}

TEST(BaseEvent, CarriesTypeBubblingAndData) {
    pellix::BaseEvent e("updateproperty", true, 42);
    EXPECT_EQ(e.type(), "updateproperty");
    EXPECT_TRUE(e.bubbles());
    // A null pointer would mean that there is no int to read, so the test stops before the next
    // line follows it.
    ASSERT_NE(e.dataAs<int>(), nullptr);
    EXPECT_EQ(*e.dataAs<int>(), 42);
    pellix::BaseEvent plain("x");
    EXPECT_FALSE(plain.bubbles());
    EXPECT_FALSE(plain.data().has_value());
}
