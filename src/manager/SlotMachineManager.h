#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class SlotMachineManager {
public:
    SlotMachineManager();
    virtual ~SlotMachineManager();
    SlotMachineManager(const SlotMachineManager&) = delete;
    SlotMachineManager& operator=(const SlotMachineManager&) = delete;
};

} // namespace pondaro
