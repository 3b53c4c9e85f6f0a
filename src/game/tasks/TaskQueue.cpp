/*
 * Runs stacks of tasks one after another, with the front stack active and the rest waiting in
 * queue_. Each change of the active stack ends in lookForWork, which starts the next entry or
 * reports that nothing is left. Tasks may finish, add or remove others from inside begin, update
 * or cleanup, so the loops work on copies and recheck the active stack. Tasks let go are parked in
 * retired_ until the next update.
 */
#include "game/tasks/TaskQueue.h"

#include <algorithm>

#include "game/gamemode/GMEnd.h"
#include "game/gamemode/GameMode.h"
#include "game/world/GameGlobal.h"

namespace pondaro {

TaskQueue::TaskQueue() = default;
TaskQueue::~TaskQueue() = default;

void TaskQueue::addTask(const TaskPtr& task) {
    queue_.push_back(Stack{task});
    lookForWork();
}

// Steps a copy, because a task's update may complete it and alter or replace the active stack.
// Tasks that have left are skipped, and tasks of an entry started meanwhile wait for the next
// call.
void TaskQueue::update() {
    retired_.clear();
    if (!activeStack_) return;
    Stack snapshot = *activeStack_;
    for (auto& task : snapshot) {
        if (!activeStack_) break;
        if (!inActiveStack(task.get())) continue;
        task->update();
    }
}

bool TaskQueue::inActiveStack(const Task* task) const {
    if (!activeStack_) return false;
    return std::any_of(activeStack_->begin(), activeStack_->end(), [&](auto& t) { return t.get() == task; });
}

// Takes the finished task out of the active stack. The listener goes first, and a task that is no
// longer active stops here without a cleanup.
void TaskQueue::onActiveTaskComplete(Task* task) {
    task->removeEventListener(Task::COMPLETE, this);
    if (!inActiveStack(task)) return;
    auto& stack = *activeStack_;
    auto it = std::find_if(stack.begin(), stack.end(), [&](auto& t) { return t.get() == task; });
    bool wasHead = it == stack.begin();
    TaskPtr keep = *it; // the task may be owned by the stack alone
    stack.erase(it);
    keep->cleanup();
    retired_.push_back(std::move(keep));
    // When the head finishes and uncovers a game mode beneath it, that mode resumes without a new
    // begin, so its id is written back here.
    if (activeStack_ && wasHead && !activeStack_->empty()) {
        if (auto* mode = dynamic_cast<GameMode*>(activeStack_->front().get()))
            GameGlobal::currentGameMode = mode->gameModeId();
    }
    lookForWork();
}

// Starts nothing and does not call lookForWork, so no "complete" event goes out from here.
void TaskQueue::removeAllTasks(bool /*keepEndTask*/) {
    if (activeStack_) {
        Stack stack = std::move(*activeStack_);
        // Cleared before the cleanups, so a task that completes during its own cleanup is no
        // longer found as active.
        activeStack_.reset();
        for (auto& task : stack) task->cleanup();
        retired_.insert(retired_.end(), stack.begin(), stack.end());
    }
    for (auto& entry : queue_) retired_.insert(retired_.end(), entry.begin(), entry.end());
    queue_.clear();
}

void TaskQueue::insertTaskAtHead(const TaskPtr& task) {
    if (activeStack_ && !activeStack_->empty()) {
        Stack interrupted = std::move(*activeStack_);
        activeStack_.reset();
        for (auto& t : interrupted) t->cleanup();
        // The interrupted stack goes back first and the new task in front of it, so it resumes
        // next. Its tasks then get begin again after a cleanup and must bear that.
        queue_.push_front(std::move(interrupted));
    } else {
        activeStack_.reset();
    }
    queue_.push_front(Stack{task});
    lookForWork();
}

void TaskQueue::stackTaskOnHead(const TaskPtr& task) {
    if (!activeStack_) activeStack_.emplace();
    activeStack_->insert(activeStack_->begin(), task);
    // Keyed: a task restacked after an interruption keeps one handler.
    Task* raw = task.get();
    task->addEventListener(Task::COMPLETE, this, [this, alive = alive_.watch(), raw](platform::Event&) {
        if (!alive) return;
        onActiveTaskComplete(raw);
    });
    task->begin();
}

// Skips ahead to the end task. With Play running and Bonus, CoinBonus and GMEnd queued, Play is
// cleaned up, the next two entries are left empty, and lookForWork passes over them and begins
// GMEnd.
void TaskQueue::flushAndEnd() {
    if (activeStack_) {
        cleanUpTaskStack(*activeStack_, true);
        if (activeStack_ && activeStack_->empty()) activeStack_.reset();
    }
    for (auto& entry : queue_) cleanUpTaskStack(entry, true);
    lookForWork();
}

void TaskQueue::cleanUpTaskStack(Stack& stack, bool keepEndTask) {
    auto isEnd = [](const TaskPtr& t) { return dynamic_cast<GMEnd*>(t.get()) != nullptr; };
    size_t i = 0;
    while (i < stack.size()) {
        // An end task standing alone stays whatever the flag says; the flag matters only for one
        // that shares its stack.
        if (stack.size() == 1 && isEnd(stack[0])) break;
        if (keepEndTask && isEnd(stack[i])) {
            ++i;
            continue;
        }
        TaskPtr task = stack[i];
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        task->cleanup();
        retired_.push_back(std::move(task));
    }
}

void TaskQueue::lookForWork() {
    uint64_t serial = ++pumpSerial_;
    auto alive = alive_.watch();
    if ((!activeStack_ || activeStack_->empty()) && !queue_.empty()) {
        Stack entry;
        while (!queue_.empty() && entry.empty()) {
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        // Restacked from the bottom up because each call inserts at the front: for [A, B], B
        // begins first, then A, which ends as head again.
        for (auto it = entry.rbegin(); it != entry.rend(); ++it) {
            stackTaskOnHead(*it);
            // A begin may destroy this queue, so no member is touched after that.
            if (!alive) return;
        }
    }
    // A completion during a begin looked for work again and settled the end state itself.
    if (serial != pumpSerial_) return;
    if (!activeStack_ || activeStack_->empty()) dispatchEventWith(Task::COMPLETE);
}

} // namespace pondaro
