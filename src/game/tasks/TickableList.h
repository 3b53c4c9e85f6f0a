#pragma once
#include <memory>
#include <vector>

#include "game/tasks/Task.h"
#include "platform/LivenessToken.h"

namespace pondaro {

// Runs tasks side by side: each begins when added and is stepped on every update.
class TickableList : public platform::EventDispatcher {
public:
    using TaskPtr = std::shared_ptr<Task>;

    TickableList();
    ~TickableList() override;

    void addTickableTask(const TaskPtr& task);
    void update();
    void removeAllTasks();

    const std::vector<TaskPtr>& tasks() const { return list_; }

private:
    std::vector<TaskPtr> list_;
    std::vector<TaskPtr> removal_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
