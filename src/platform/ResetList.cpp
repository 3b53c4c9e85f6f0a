/*
 * Collects named reset functions per layer and runs them for tests. An entry added during static
 * initialisation waits in one shared map; a reset looks up which layers it covers, takes a sorted
 * copy of each layer's entries and calls them in turn.
 */
#include "platform/ResetList.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace platform {

namespace {
struct Entry {
    int rank;
    std::string name;
    ResetList::Reset reset;
};

// Filled during static initialisation from many files: built on first use.
std::map<Layer, std::vector<Entry>>& lists() {
    static std::map<Layer, std::vector<Entry>> all;
    return all;
}

std::vector<Entry> ordered(Layer layer) {
    // Sorting a copy leaves the stored list in the order added, and a reset that registers another
    // entry cannot disturb the loop running over it. A layer without entries gives an empty list.
    std::vector<Entry> out = lists()[layer];
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.rank, a.name) < std::tie(b.rank, b.name);
    });
    return out;
}
} // namespace

bool ResetList::add(Layer layer, std::string name, Reset reset, int rank) {
    lists()[layer].push_back(Entry{rank, std::move(name), std::move(reset)});
    return true;
}

std::vector<Layer> ResetList::covered(Layer layer) {
    // pellix and dorvak each build on platform but not on each other, so the lists are spelled out
    // rather than derived from enum order.
    switch (layer) {
    case Layer::platform: return {Layer::platform};
    case Layer::pellix: return {Layer::pellix, Layer::platform};
    case Layer::dorvak: return {Layer::dorvak, Layer::platform};
    case Layer::qdk: return {Layer::qdk, Layer::dorvak, Layer::pellix, Layer::platform};
    case Layer::pondaro: return {Layer::pondaro, Layer::qdk, Layer::dorvak, Layer::pellix, Layer::platform};
    }
    return {};
}

void ResetList::resetForTests(Layer layer) {
    for (Layer l : covered(layer))
        for (const Entry& e : ordered(l)) e.reset();
}

std::vector<std::string> ResetList::names(Layer layer) {
    std::vector<std::string> out;
    for (const Entry& e : ordered(layer)) out.push_back(e.name);
    return out;
}

} // namespace platform
