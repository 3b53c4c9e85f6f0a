/*
 * Watches a set of descriptors from one thread and runs a callback when the last has closed.
 * start() sets up the descriptors before the thread exists; from then on the thread alone changes
 * owners_ and listen_, until stop() has joined it. Other threads read count_, an atomic copy of
 * the set's size. The poll has no timeout, so stop() wakes it through a pipe.
 */
#include "OwnerWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace gameserver {

OwnerWatch::~OwnerWatch() { stop(); }

bool OwnerWatch::start(int ownerFd, const std::string& socketName, std::function<void()> gone, std::string* why,
                       std::function<void(size_t owners)> joined) {
    gone_ = std::move(gone);
    joined_ = std::move(joined);
    if (ownerFd >= 0) {
        // From here the watch owns this descriptor and closes it; the flag keeps it out of
        // programs this process may exec.
        fcntl(ownerFd, F_SETFD, FD_CLOEXEC);
        owners_.push_back(ownerFd);
    }
    if (!socketName.empty()) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socketName.size() + 1 > sizeof address.sun_path) {
            if (why) *why = "--owner-socket: the name is too long";
            return false;
        }
        // The zero byte left in front puts the name in the abstract namespace. There the length is
        // part of the name, so it counts exactly that byte and the name's own, without trailing
        // zeros.
        std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
        listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listen_ < 0 || bind(listen_, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            listen(listen_, 8) != 0) {
            if (why) *why = "--owner-socket " + socketName + ": " + std::strerror(errno);
            if (listen_ >= 0) close(listen_);
            listen_ = -1;
            return false;
        }
    }
    // On failure here the listening socket and the inherited descriptor stay in the object until
    // stop() closes them.
    if (pipe2(wake_, O_CLOEXEC) != 0) {
        if (why) *why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    count_ = owners_.size();
    thread_ = std::thread([this] { run(); });
    return true;
}

void OwnerWatch::stop() {
    if (thread_.joinable()) {
        char b = 1;
        (void)!write(wake_[1], &b, 1);
        thread_.join();
    }
    // Safe to touch only after the join. Emptied lists and -1 values make a second stop(), such as
    // the destructor's, do nothing.
    for (int fd : owners_) close(fd);
    owners_.clear();
    count_ = 0;
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
    for (int& fd : wake_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void OwnerWatch::run() {
    // Stays false until a first owner exists, so an empty set at the start doesn't end the watch.
    bool owned = !owners_.empty();
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
        if (listen_ >= 0) fds.push_back({listen_, POLLIN, 0});
        const size_t first = fds.size();
        for (int fd : owners_) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return; // stop()
        if (listen_ >= 0 && fds[1].revents & POLLIN) {
            const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            ucred peer{};
            socklen_t size = sizeof peer;
            // Only this user's programs may own the server.
            if (fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid()) {
                const char ack = 1;
                if (write(fd, &ack, 1) == 1) {
                    owners_.push_back(fd);
                    owned = true;
                    count_ = owners_.size();
                    if (joined_) joined_(owners_.size());
                } else {
                    close(fd);
                }
            } else if (fd >= 0) {
                close(fd);
            }
        }
        // An owner's end readable: what it sends is ignored; its close (or an error) ends it.
        std::vector<int> left;
        // Entries from first on mirror owners_ in order, and an owner accepted this turn sits
        // after them. With a listening socket and two owners, first is 2 and the poll set has 4
        // entries, so the later loop starts at 4 - 2 = 2, the new owner's index.
        for (size_t i = first; i < fds.size(); ++i) {
            const int fd = fds[i].fd;
            bool closed = fds[i].revents & (POLLHUP | POLLERR | POLLNVAL);
            if (!closed && fds[i].revents & POLLIN) {
                char buffer[64];
                const ssize_t got = read(fd, buffer, sizeof buffer);
                closed = got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
            }
            if (closed)
                close(fd);
            else
                left.push_back(fd);
        }
        // Connections accepted in this turn are not in the poll set yet: keep them.
        for (size_t i = fds.size() - first; i < owners_.size(); ++i) left.push_back(owners_[i]);
        owners_ = std::move(left);
        count_ = owners_.size();
        if (owned && owners_.empty()) {
            // No later game may take over a server on its way out.
            if (listen_ >= 0) close(listen_);
            listen_ = -1;
            // Runs on the watch thread, so the callback must not call stop(), which would make the
            // thread join itself.
            if (gone_) gone_();
            return;
        }
    }
}

} // namespace gameserver
