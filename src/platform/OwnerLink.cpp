/*
 * Connects to a helper's abstract Unix socket and keeps the descriptor open as the claim on it. A
 * claim counts only after the helper has sent one byte; until then each failure path closes the
 * descriptor itself.
 */
#include "platform/OwnerLink.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

OwnerLink::~OwnerLink() { release(); }

// Setting -1 makes a second call, or the destructor after an explicit release, do nothing.
void OwnerLink::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::unique_ptr<OwnerLink> OwnerLink::claim(const std::string& name, int64_t timeoutMs, std::string* why) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The extra 1 is the leading zero byte: with the 108-byte path of Linux, a name may have 107
    // bytes.
    if (name.empty() || name.size() + 1 > sizeof address.sun_path) {
        if (why) *why = "no usable owner socket name";
        return nullptr;
    }
    // Abstract: a leading zero byte, then the name; no file, gone with the socket.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // The kernel takes every byte within the length as part of an abstract name, so trailing zeros
    // must not be counted.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (why) *why = std::string("no socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (why) *why = "no owner socket " + name + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    // The helper answers one byte once it counts this connection among its owners.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Worked out anew each round, so a signal that interrupts poll does not lengthen the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        const int n = left > 0 ? poll(&p, 1, int(left)) : 0;
        if (n < 0 && errno == EINTR) continue;
        char ack = 0;
        // A closed connection also wakes poll, but then read gives 0 bytes and the claim fails.
        if (n > 0 && read(fd, &ack, 1) == 1) return std::unique_ptr<OwnerLink>(new OwnerLink(fd));
        if (why) *why = n > 0 ? "the helper is stopping" : "the helper did not answer";
        close(fd);
        return nullptr;
    }
}

std::string OwnerLink::uniqueName(const std::string& prefix) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return prefix + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace platform
