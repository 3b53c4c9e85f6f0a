/*
 * Checks the order in which the task queue begins, updates and cleans up its tasks. Probe tasks
 * write each call into one log shared with the queue's own complete event, and the tests compare
 * that log with the expected sequence. Tasks end when a test calls finish(), or inside their own
 * begin, so no clock is needed. The last tests cover the tickable list and the current mode that a
 * game mode sets when it begins.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestSupport.h"
#include "game/gamemode/GMEnd.h"
#include "game/gamemode/GameMode.h"
#include "game/tasks/TaskQueue.h"
#include "game/tasks/TickableList.h"
#include "game/world/GameGlobal.h"

namespace {

using namespace pondaro;

// A mode that writes its calls into a shared log and can complete on demand or inside begin.
class Probe : public GameMode {
public:
    // Holds a reference to the log, so the log must outlive the probe.
    Probe(std::string name, std::vector<std::string>& log, int id = GM_UNDEFINED)
        : GameMode(id), name_(std::move(name)), log_(log) {}
    void begin() override {
        GameMode::begin();
        log_.push_back(name_ + ".begin");
        // Runs after the log entry, so "begin" stands before whatever the completion sets off.
        if (completeInBegin) finish();
    }
    void update() override { log_.push_back(name_ + ".update"); }
    void cleanup() override { log_.push_back(name_ + ".cleanup"); }
    void finish() { complete(); }
    bool completeInBegin = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// An end mode by type only: begin and cleanup are replaced without calling GMEnd, which is why a
// null argument is enough.
class EndProbe : public GMEnd {
public:
    EndProbe(std::vector<std::string>& log) : GMEnd(nullptr), log_(log) {}
    void begin() override { log_.push_back("end.begin"); }
    void cleanup() override { log_.push_back("end.cleanup"); }

private:
    std::vector<std::string>& log_;
};

class TaskQueueTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        queue = std::make_shared<TaskQueue>();
        queue->addEventListener(Task::COMPLETE, [this](platform::Event&) { log.push_back("queue.complete"); });
    }
    std::shared_ptr<Probe> probe(const std::string& name, int id = GameMode::GM_UNDEFINED) {
        return std::make_shared<Probe>(name, log, id);
    }
    // Declared before the queue and so destroyed after it, which keeps the log alive for tasks the
    // queue still holds.
    std::vector<std::string> log;
    std::shared_ptr<TaskQueue> queue;
};

TEST_F(TaskQueueTest, IdleQueueBeginsAtOnceAndLaterTasksWait) {
    auto a = probe("A"), b = probe("B");
    queue->addTask(a);
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin"})) << "no complete while a task runs";
    queue->addTask(b);
    EXPECT_EQ(log.size(), 1u);
    // Finishing cleans up the running task before the next one begins. The queue's own complete
    // event comes only when nothing is left waiting.
    a->finish();
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin", "A.cleanup", "B.begin"}));
    b->finish();
    EXPECT_EQ(log.back(), "queue.complete");
}

// The level's chain: a mode that ends inside its own begin hands over within the same call.
TEST_F(TaskQueueTest, CompletionInsideBeginChainsWithinTheCall) {
    auto a = probe("A"), b = probe("B"), c = probe("C");
    queue->addTask(a);
    b->completeInBegin = true;
    c->completeInBegin = true;
    queue->addTask(b);
    queue->addTask(c);
    // B and C are set to finish as soon as they begin, so this one call runs the rest of the
    // queue. Each cleanup must still come before the next begin, even though the completion
    // arrives while begin is on the call stack.
    a->finish();
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin", "A.cleanup", "B.begin", "B.cleanup", "C.begin", "C.cleanup",
                                             "queue.complete"}))
        << "one complete only, at the end";
}

TEST_F(TaskQueueTest, StackedEntryBeginsLastFirstAndTheNewHeadSetsTheMode) {
    auto a = probe("A"), b = probe("B", GameMode::GM_BONUS), c = probe("C");
    // Each stacked task begins at once and goes in front of the others, so the first one stacked
    // ends up last in the stack.
    queue->stackTaskOnHead(c);
    queue->stackTaskOnHead(b);
    queue->stackTaskOnHead(a);
    EXPECT_EQ(log, (std::vector<std::string>{"C.begin", "B.begin", "A.begin"}));
    ASSERT_EQ(queue->activeStack()->front(), a);
    // A value that no task sets, so the check below proves that finishing A wrote the mode. B had
    // already begun and does not begin again, but as the new head it sets its mode.
    GameGlobal::currentGameMode = -1;
    a->finish();
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_BONUS);
    queue->update();
    // One update steps the whole stack, head first, not just the head.
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()), (std::vector<std::string>{"B.update", "C.update"}));
}

TEST_F(TaskQueueTest, CompleteFromARemovedTaskChangesNothing) {
    auto a = probe("A"), b = probe("B");
    queue->addTask(a);
    queue->addTask(b);
    // Cleans up the running task and drops the waiting one. The late finish below must add nothing
    // to the log, not even a queue complete.
    queue->removeAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin", "A.cleanup"})) << "queued tasks never began: no cleanup";
    a->finish();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(queue->hasActiveStack());
    EXPECT_EQ(queue->queuedEntries(), 0u);
}

TEST_F(TaskQueueTest, InterruptedTaskBeginsAgainAfterTheInsertedOne) {
    auto a = probe("A"), x = probe("X");
    queue->addTask(a);
    // The running task is cleaned up and put back behind the new one. It starts from begin again
    // later, so a task used this way must stand a second begin after its cleanup.
    queue->insertTaskAtHead(x);
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin", "A.cleanup", "X.begin"}));
    x->finish();
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin", "A.cleanup", "X.begin", "X.cleanup", "A.begin"}));
    a->finish();
    EXPECT_EQ(log.back(), "queue.complete") << "a restacked task keeps a single completion handler";
    // One cleanup for the interruption and one for the real end.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.cleanup"), 2);
}

TEST_F(TaskQueueTest, FlushAndEndCleansTheOthersAndBeginsTheWaitingEndMode) {
    auto a = probe("A"), b = probe("B"), c = probe("C");
    auto end = std::make_shared<EndProbe>(log);
    queue->addTask(a);
    queue->addTask(b);
    queue->addTask(c);
    queue->addTask(end);
    // Drops A's begin, so the log below holds only what the flush does.
    log.clear();
    // Unlike removeAllTasks(), this also cleans up B and C, which never began. The end mode is
    // kept and begun last.
    queue->flushAndEnd();
    EXPECT_EQ(log, (std::vector<std::string>{"A.cleanup", "B.cleanup", "C.cleanup", "end.begin"}));
}

TEST_F(TaskQueueTest, QueueOutlivedByItsTasksIgnoresTheirCompletion) {
    auto a = probe("A");
    queue->addTask(a);
    // The test still holds the task, so the task outlives the queue.
    queue.reset();
    a->finish(); // must not touch the gone queue
    EXPECT_EQ(log, (std::vector<std::string>{"A.begin"}));
}

TEST_F(TaskQueueTest, TickableListStepsRemovesAfterTheUpdateAndCleansInOrder) {
    TickableList list;
    auto a = probe("A"), b = probe("B"), c = probe("C");
    list.addTickableTask(a);
    list.addTickableTask(b);
    list.addTickableTask(c);
    b->finish(); // between updates: stepped once more, then taken off
    log.clear();
    // B is already finished but gets one more update, as finished tasks are taken off only after
    // the pass. The log shows no B.cleanup, so being taken off does not clean a task up.
    list.update();
    EXPECT_EQ(log, (std::vector<std::string>{"A.update", "B.update", "C.update"}));
    EXPECT_EQ(list.tasks().size(), 2u);
    log.clear();
    list.removeAllTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"A.cleanup", "C.cleanup"}));
    EXPECT_TRUE(list.tasks().empty());
}

TEST_F(TaskQueueTest, GameModeBeginSetsTheCurrentModeUnlessUndefined) {
    auto play = probe("P", GameMode::GM_PLAY), none = probe("N");
    play->begin();
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_PLAY);
    // This probe has the undefined id, so its begin must leave the mode set by the first one in
    // place.
    none->begin();
    EXPECT_EQ(GameGlobal::currentGameMode, GameMode::GM_PLAY);
}

} // namespace
