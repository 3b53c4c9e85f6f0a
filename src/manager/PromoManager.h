#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class PromoManager {
public:
    PromoManager();
    virtual ~PromoManager();
    PromoManager(const PromoManager&) = delete;
    PromoManager& operator=(const PromoManager&) = delete;
};

} // namespace pondaro
