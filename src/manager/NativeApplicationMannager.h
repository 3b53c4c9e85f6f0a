#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class NativeApplicationMannager {
public:
    NativeApplicationMannager();
    virtual ~NativeApplicationMannager();
    NativeApplicationMannager(const NativeApplicationMannager&) = delete;
    NativeApplicationMannager& operator=(const NativeApplicationMannager&) = delete;
};

} // namespace pondaro
