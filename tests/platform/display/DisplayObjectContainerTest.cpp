/*
 * Builds small trees of sprites and quads, changes them, and checks that child lists, parent
 * links, stage events and disposal stay in step. Order is compared as one string of joined child
 * names, and events as the lines a Log collects, so one comparison covers both content and
 * sequence. Log's listeners write back through its own pointer, so a Log has to outlive the
 * dispatches of the objects it watches.
 */
#include <gtest/gtest.h>

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {
// Records the stage and parent events an object receives.
struct Log {
    std::vector<std::string> lines;
    void watch(const std::shared_ptr<DisplayObject>& o, const std::string& label) {
        for (const char* type : {DisplayObject::ADDED, DisplayObject::REMOVED, DisplayObject::ADDED_TO_STAGE,
                                 DisplayObject::REMOVED_FROM_STAGE})
            o->addEventListener(type, [this, label, type](Event&) { lines.push_back(label + " " + type); });
    }
};

std::shared_ptr<Quad> named(const std::string& n) {
    auto q = std::make_shared<Quad>(10, 10);
    q->setName(n);
    return q;
}

// Joins names in list order with no separator, so children a, b, c read as "abc".
std::string names(const DisplayObjectContainer& c) {
    std::string s;
    for (auto& ch : c.children()) s += ch->name();
    return s;
}
} // namespace

TEST(DisplayObjectContainer, ChildListOperations) {
    auto s = std::make_shared<Sprite>();
    auto a = named("a"), b = named("b"), c = named("c");
    s->addChild(a);
    s->addChild(c);
    // Inserting at 1 pushes c from index 1 to 2.
    s->addChildAt(b, 1);
    EXPECT_EQ(names(*s), "abc");
    EXPECT_EQ(s->getChildIndex(c.get()), 2);
    EXPECT_EQ(s->getChildByName("b"), b);
    EXPECT_EQ(s->getChildByName("zz"), nullptr);
    // The index counts after the child is taken out: "abc" without a is "bc", and a at 2 gives
    // "bca".
    s->setChildIndex(a.get(), 2);
    EXPECT_EQ(names(*s), "bca");
    s->swapChildren(b.get(), a.get());
    EXPECT_EQ(names(*s), "acb");
    s->swapChildrenAt(0, 1);
    EXPECT_EQ(names(*s), "cab");
    // Re-adding a child moves it, without leaving and joining again.
    s->addChildAt(b, 0);
    EXPECT_EQ(names(*s), "bca");
    EXPECT_EQ(s->removeChildAt(1), c);
    EXPECT_EQ(c->parent(), nullptr);
    // c has already left, so removing it again answers null instead of throwing.
    EXPECT_EQ(s->removeChild(c.get()), nullptr);
    EXPECT_EQ(names(*s), "ba");

    // The list holds b and a, so 2 is the first index past the end. c has no parent here, which
    // makes setChildIndex fail on the child although index 0 exists.
    EXPECT_THROW(s->addChildAt(c, 5), std::out_of_range);
    EXPECT_THROW(s->getChildAt(2), std::out_of_range);
    EXPECT_THROW(s->removeChildAt(-1), std::out_of_range);
    EXPECT_THROW(s->setChildIndex(c.get(), 0), std::invalid_argument);
    EXPECT_THROW(s->addChild(nullptr), std::invalid_argument);
    // The refused calls above must leave the list as it was.
    EXPECT_EQ(names(*s), "ba");
}

TEST(DisplayObjectContainer, AddingMovesBetweenParentsAndRejectsCycles) {
    auto p1 = std::make_shared<Sprite>(), p2 = std::make_shared<Sprite>(), inner = std::make_shared<Sprite>();
    auto q = named("q");
    p1->addChild(q);
    // No removal from p1 first: addChild takes q out of its old parent, so it has one parent at a
    // time.
    p2->addChild(q);
    EXPECT_EQ(p1->numChildren(), 0);
    EXPECT_EQ(q->parent(), p2.get());
    p2->addChild(inner);
    EXPECT_TRUE(p2->contains(q.get()));
    // An object counts as contained in itself.
    EXPECT_TRUE(p2->contains(p2.get()));
    EXPECT_FALSE(inner->contains(q.get()));
    // inner sits inside p2, so this would close a loop in the tree.
    EXPECT_THROW(inner->addChild(p2), std::invalid_argument);
    EXPECT_THROW(p2->addChild(p2), std::invalid_argument);
    EXPECT_EQ(inner->parent(), p2.get());
}

TEST(DisplayObjectContainer, StageEventsReachTheWholeSubtree) {
    auto stage = std::make_shared<Stage>();
    auto branch = std::make_shared<Sprite>();
    auto leaf = std::make_shared<Sprite>();
    auto leaf2 = named("leaf2");
    branch->addChild(leaf);
    leaf->addChild(leaf2);
    // Listeners go on after the subtree is built, so the earlier joins of leaf and leaf2 are not
    // logged.
    Log log;
    log.watch(branch, "branch");
    log.watch(leaf, "leaf");
    log.watch(leaf2, "leaf2");

    stage->addChild(branch);
    // "added" goes to the moved object alone, then "addedToStage" runs from it down to leaf2.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"branch added", "branch addedToStage", "leaf addedToStage",
                                                   "leaf2 addedToStage"}));
    log.lines.clear();
    // Removing a part sends the stage event to that part only; it is still on stage while it hears it.
    bool onStageWhileRemoved = false;
    leaf2->addEventListener(DisplayObject::REMOVED_FROM_STAGE,
                            [&](Event&) { onStageWhileRemoved = leaf2->stage() == stage.get(); });
    branch->removeChild(leaf.get());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"leaf removed", "leaf removedFromStage", "leaf2 removedFromStage"}));
    EXPECT_TRUE(onStageWhileRemoved);
    EXPECT_EQ(leaf2->stage(), nullptr);
    log.lines.clear();
    // Off-stage moves send only added/removed.
    auto loose = std::make_shared<Sprite>();
    loose->addChild(leaf);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"leaf added"}));
}

TEST(DisplayObjectContainer, DisposeIsIdempotentAndReachesEachChildOnce) {
    struct Counting : Sprite {
        int* count;
        explicit Counting(int* c) : count(c) {}
        void dispose() override {
            // The guard must come before the count, or repeated calls would be counted again.
            if (isDisposed()) return;
            ++*count;
            Sprite::dispose();
        }
    };
    int disposed = 0;
    auto root = std::make_shared<Counting>(&disposed);
    auto mid = std::make_shared<Counting>(&disposed);
    auto leaf = std::make_shared<Counting>(&disposed);
    root->addChild(mid);
    mid->addChild(leaf);
    bool heard = false;
    leaf->addEventListener("ping", [&](Event&) { heard = true; });
    root->dispose();
    root->dispose();
    mid->dispose();
    // The first call reaches root, mid and leaf; the two later calls stop at the guard.
    EXPECT_EQ(disposed, 3);
    EXPECT_TRUE(leaf->isDisposed());
    leaf->dispatchEventWith("ping");
    EXPECT_FALSE(heard); // dispose drops listeners

    // Removal with dispose.
    auto s = std::make_shared<Sprite>();
    auto q = named("q");
    s->addChild(q);
    q->removeFromParent(true);
    EXPECT_TRUE(q->isDisposed());
    EXPECT_EQ(s->numChildren(), 0);
}

TEST(DisplayObjectContainer, ChildrenOutliveTheirParentSafely) {
    auto q = named("q");
    {
        auto s = std::make_shared<Sprite>();
        s->addChild(q);
    }
    EXPECT_EQ(q->parent(), nullptr);
    EXPECT_EQ(q->base(), q.get());
}

TEST(DisplayObjectContainer, ListenerThatMovesTheChildDuringItsRemoval) {
    auto stage = std::make_shared<Stage>();
    auto s = std::make_shared<Sprite>();
    auto elsewhere = std::make_shared<Sprite>();
    auto q = named("q");
    stage->addChild(s);
    s->addChild(q);
    int removedFromStage = 0;
    q->addEventListener(DisplayObject::REMOVED_FROM_STAGE, [&](Event&) { ++removedFromStage; });
    ListenerToken once;
    once = q->addEventListener(DisplayObject::REMOVED, [&](Event&) {
        // The listener takes itself off before moving q, so a further "removed" event from that
        // move cannot run it again. The token is captured by reference because it is assigned
        // after the lambda is made.
        q->removeEventListener(once);
        elsewhere->addChild(q);
    });
    s->removeChild(q.get());
    EXPECT_EQ(s->numChildren(), 0);
    EXPECT_EQ(q->parent(), elsewhere.get());
    // The outer removal must neither undo the move made by the listener nor send the stage event
    // twice.
    EXPECT_EQ(removedFromStage, 1);
}
