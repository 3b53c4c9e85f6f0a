#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class EnergyManager {
public:
    EnergyManager();
    virtual ~EnergyManager();
    EnergyManager(const EnergyManager&) = delete;
    EnergyManager& operator=(const EnergyManager&) = delete;
};

} // namespace pondaro
