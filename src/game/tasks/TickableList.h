#pragma once
#include <memory>
#include <vector>

#include "game/tasks/Task.h"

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
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace pondaro
