#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// This program's claim on a helper program that it did not start (the local game server that an
// earlier run left for this storage folder): a connection to the helper's owner socket, held
// while this object lives, and by the kernel no longer than this program does. A helper that
// watches its owners stops when the last of them is gone.
class OwnerLink {
public:
    ~OwnerLink();
    OwnerLink(const OwnerLink&) = delete;
    OwnerLink& operator=(const OwnerLink&) = delete;

    // Connects to the owner socket of that name (an abstract socket of this machine) and waits up
    // to the time for the helper to confirm the claim. Null, with why set, when there is no such
    // socket or the helper does not confirm (it is stopping).
    static std::unique_ptr<OwnerLink> claim(const std::string& name, int64_t timeoutMs, std::string* why);
    // A name no other owner socket of this machine has (this program's id and the time).
    static std::string uniqueName(const std::string& prefix);

    // Lets go of the helper now.
    void release();

private:
    explicit OwnerLink(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace platform
