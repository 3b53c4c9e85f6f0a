/*
 * Turns a hopper record into a list of bubble entries and deals them out into queues. The
 * constructor settles the list, falling back to one looping plain bubble when the record cannot be
 * used; initializeQueue then repeats or pads that list to the length asked for. Colours are
 * resolved last, through the level's ball factory, so the factory must be in GameGlobal before a
 * queue is filled.
 */
#include "game/definition/HopperDef.h"

#include <stdexcept>

#include "game/factory/BallFactory.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"

namespace pondaro {

HopperDef::HopperDef(const nlohmann::json& record) {
    if (GameGlobal::world) GameGlobal::world->setHopperDef(this);
    bool usable = record.is_object() && record.contains("ballList") && record["ballList"].is_array();
    if (usable) {
        for (const auto& e : record["ballList"]) _ballList.push_back(e);
        _ballCount = static_cast<int>(_ballList.size());
        _name = record.value("name", std::string());
        _hopperMode = record.value("hopperMode", std::string());
        _loop = record.value("loop", false);
    }
    // A looping hopper with nothing in it would repeat nothing: it feeds plain bubbles instead.
    if (!usable || (_loop && _ballCount == 0)) {
        _ballList = {nlohmann::json{{"type", "ball"}, {"color", "none"}}};
        _loop = true;
        _ballCount = 1;
        _name.clear();
        _hopperMode.clear();
        _fallback = true;
    }
}

void HopperDef::initializeQueue(std::vector<nlohmann::json>& queue, int requiredBallCount, bool isLauncherQueue) const {
    BallFactory* factory = GameGlobal::ballFactory;
    if (!factory) throw std::logic_error("HopperDef::initializeQueue: the level has no ball factory");
    if (_loop) {
        // With 2 entries and 5 required this takes 0, 1, 0, 1, 0. The constructor never leaves a
        // looping hopper empty, so the modulo cannot divide by zero.
        for (int k = 0; k < requiredBallCount; ++k) queue.push_back(_ballList[static_cast<size_t>(k % _ballCount)]);
    } else {
        // With 2 entries and 5 required: both entries, then 3 random ones.
        int k = 0;
        for (; k < requiredBallCount && k < _ballCount; ++k) queue.push_back(_ballList[static_cast<size_t>(k)]);
        for (; k < requiredBallCount; ++k) queue.push_back({{"type", "random"}, {"color", "none"}});
    }
    for (auto& entry : queue) {
        if (!entry.is_object()) continue;
        auto c = entry.find("color");
        if (c != entry.end() && c->is_string() && BallFactory::isStandardBall(c->get<std::string>()))
            *c = factory->lookupFilteredColor(c->get<std::string>());
    }
    // Other queues keep their random entries. For the launcher they get a drawn colour, after the
    // mapping above, so that colour is not mapped again.
    if (!isLauncherQueue) return;
    for (auto& entry : queue) {
        if (!entry.is_object() || entry.value("type", std::string()) != "random") continue;
        entry["type"] = "ball";
        entry["color"] = factory->getRandomColor();
    }
}

} // namespace pondaro
