#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace gameserver {

// Keeps the server running only while a game owns it. Owners are an inherited pipe (from the game
// that started the server: --owner-fd) and connections to the server's owner socket (from games
// that found the server running and took it over: --owner-socket, an abstract socket of this
// machine, open to this user alone). Each owner's end closes when its game ends, however it
// ends; when the last one has closed, `gone` runs once and the watch ends. Without a pipe the
// watch waits for the first connection.
class OwnerWatch {
public:
    OwnerWatch() = default;
    ~OwnerWatch();
    OwnerWatch(const OwnerWatch&) = delete;
    OwnerWatch& operator=(const OwnerWatch&) = delete;

    // False, with why set, when the socket cannot be made (its name taken, too long). `joined`
    // (may be empty) runs with the number of owners when a game takes the server over.
    bool start(int ownerFd, const std::string& socketName, std::function<void()> gone, std::string* why,
               std::function<void(size_t owners)> joined = nullptr);
    void stop();
    // Owners counted now (for tests; the watch thread changes it).
    size_t owners() const { return count_; }

private:
    void run();

    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::vector<int> owners_;
    std::function<void()> gone_;
    std::function<void(size_t)> joined_;
    std::thread thread_;
    std::atomic<size_t> count_{0};
};

} // namespace gameserver
