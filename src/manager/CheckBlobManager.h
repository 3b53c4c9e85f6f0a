#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class CheckBlobManager {
public:
    CheckBlobManager();
    virtual ~CheckBlobManager();
    CheckBlobManager(const CheckBlobManager&) = delete;
    CheckBlobManager& operator=(const CheckBlobManager&) = delete;
};

} // namespace pondaro
