#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class DeltaManager {
public:
    DeltaManager();
    virtual ~DeltaManager();
    DeltaManager(const DeltaManager&) = delete;
    DeltaManager& operator=(const DeltaManager&) = delete;

    void startSendingDelta();
    void stopSendingDelta();
    // Sending schedules running (at most one).
    int schedules() const { return schedules_; }

private:
    int schedules_ = 0;
};

} // namespace pondaro
