#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class RateNowManager {
public:
    RateNowManager();
    virtual ~RateNowManager();
    RateNowManager(const RateNowManager&) = delete;
    RateNowManager& operator=(const RateNowManager&) = delete;
};

} // namespace pondaro
