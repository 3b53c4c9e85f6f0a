/*
 * Steps a set of tasks together on each update. A completion only notes the task in removal_, and
 * update takes the noted ones out after stepping, so the list does not shrink under the loop.
 */
#include "game/tasks/TickableList.h"

#include <algorithm>

namespace pondaro {

TickableList::TickableList() = default;
TickableList::~TickableList() = default;

void TickableList::addTickableTask(const TaskPtr& task) {
    task->begin();
    list_.push_back(task);
    // The handler is stored on the task itself, so a strong pointer here would make the task keep
    // itself alive.
    std::weak_ptr<Task> weak = task;
    task->addEventListener(Task::COMPLETE, this, [this, alive = alive_.watch(), weak](platform::Event&) {
        if (!alive) return;
        if (auto t = weak.lock()) removal_.push_back(t);
    });
}

void TickableList::update() {
    std::vector<TaskPtr> snapshot = list_;
    for (auto& task : snapshot) task->update();
    std::vector<TaskPtr> removal = std::move(removal_);
    removal_.clear();
    for (auto& task : removal) {
        auto it = std::find(list_.begin(), list_.end(), task);
        if (it != list_.end()) list_.erase(it);
    }
}

void TickableList::removeAllTasks() {
    while (!list_.empty()) {
        TaskPtr task = list_.front();
        task->cleanup();
        // Searched again because cleanup may have changed the list.
        auto it = std::find(list_.begin(), list_.end(), task);
        if (it != list_.end()) list_.erase(it);
    }
}

} // namespace pondaro
