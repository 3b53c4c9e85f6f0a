#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "game/tasks/Task.h"
#include "platform/LivenessToken.h"

namespace pondaro {

// Runs entries one after another; an entry is a stack of tasks (normally one). Dispatches
// "complete" whenever it looks for work and finds nothing running and nothing queued.
class TaskQueue : public platform::EventDispatcher {
public:
    using TaskPtr = std::shared_ptr<Task>;
    using Stack = std::vector<TaskPtr>; // head first

    TaskQueue();
    ~TaskQueue() override;

    void addTask(const TaskPtr& task);
    void update();
    void onActiveTaskComplete(Task* task);
    // The flag has no effect; queued tasks that never began get no cleanup.
    void removeAllTasks(bool keepEndTask = false);
    void insertTaskAtHead(const TaskPtr& task);
    void stackTaskOnHead(const TaskPtr& task);
    void flushAndEnd();
    void cleanUpTaskStack(Stack& stack, bool keepEndTask = false);

    bool hasActiveStack() const { return activeStack_.has_value(); }
    const Stack* activeStack() const { return activeStack_ ? &*activeStack_ : nullptr; }
    size_t queuedEntries() const { return queue_.size(); }

private:
    void lookForWork();
    bool inActiveStack(const Task* task) const;

    std::deque<Stack> queue_;
    std::optional<Stack> activeStack_;
    // Tasks taken off the queue live until the next frame: a mode often ends itself from inside
    // one of its own handlers, which keeps running after the queue lets go of it.
    Stack retired_;
    uint64_t pumpSerial_ = 0;
    platform::LivenessToken alive_;
};

} // namespace pondaro
