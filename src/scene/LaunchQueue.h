#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// The position rules of the launch queue. With n entries and c bubbles left, the launcher
// ball comes from the entry at n - c and the hopper ball from the one after it; entries before
// n - c were fired already. A launch lowers c; an insertion goes in at n - c and raises c.
class LaunchQueue {
public:
    using Queue = std::vector<nlohmann::json>;

    static int launcherIndex(const Queue& q, int c) { return static_cast<int>(q.size()) - c; }
    static int hopperIndex(const Queue& q, int c) { return launcherIndex(q, c) + 1; }
    // The shot an undo gives back: the entry just before the launcher's.
    static int undoIndex(const Queue& q, int c) { return launcherIndex(q, c) - 1; }

    // The entry at the index; a vine root becomes a fire ball in the queue itself. Reading
    // outside the queue is a programmer's error that names the index and the whole queue.
    static nlohmann::json& entryAt(Queue& q, int index);
    // An entry of type and colour.
    static nlohmann::json entry(const std::string& type, const std::string& color = "none");
    // Inserted in front of the launcher entry (the caller raises c by as many).
    static void insertAtLauncher(Queue& q, int c, const Queue& entries);
    // Appended at the tail: with c set to their number they are the next balls served.
    static void appendAtTail(Queue& q, const Queue& entries);
    // The launcher and hopper entries change places; false when there is no hopper entry.
    static bool swapLauncherAndHopper(Queue& q, int c);
};

} // namespace pondaro
