/*
 * Works on a queue the caller owns, turning the count of bubbles left into a position measured
 * from the tail, so that inserting and swapping need no separate cursor.
 */
#include "scene/LaunchQueue.h"

#include <algorithm>
#include <stdexcept>

namespace pondaro {

nlohmann::json& LaunchQueue::entryAt(Queue& q, int index) {
    if (index < 0 || index >= static_cast<int>(q.size()))
        throw std::out_of_range("launch queue has no entry " + std::to_string(index) + ": " + nlohmann::json(q).dump());
    nlohmann::json& e = q[static_cast<size_t>(index)];
    // A vine root in the hopper data reaches the player as a fire ball, and so does its undo.
    if (e.is_object() && e.value("type", "") == "vineroot_ball") {
        e["type"] = "fire_ball";
        e["color"] = "none";
    }
    return e;
}

nlohmann::json LaunchQueue::entry(const std::string& type, const std::string& color) {
    return {{"type", type}, {"color", color}};
}

void LaunchQueue::insertAtLauncher(Queue& q, int c, const Queue& entries) {
    // With three entries and c at 5 the index is -2 and is clamped to 0; a negative c is clamped
    // to the size, so the insertion point stays within the queue.
    int at = std::clamp(launcherIndex(q, c), 0, static_cast<int>(q.size()));
    q.insert(q.begin() + at, entries.begin(), entries.end());
}

void LaunchQueue::appendAtTail(Queue& q, const Queue& entries) { q.insert(q.end(), entries.begin(), entries.end()); }

bool LaunchQueue::swapLauncherAndHopper(Queue& q, int c) {
    int a = launcherIndex(q, c);
    int b = a + 1;
    // With c at 1 the launcher is the last entry and b equals the size, so nothing is swapped.
    if (a < 0 || b >= static_cast<int>(q.size())) return false;
    std::swap(q[static_cast<size_t>(a)], q[static_cast<size_t>(b)]);
    return true;
}

} // namespace pondaro
