#pragma once
// How hard a level is, measured with the simulator: a greedy player (each shot the aim that does
// most for the level right now, tried out in the simulator first) and a random-aim player.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LevelSim.h"

namespace levelgen {

struct Run {
    bool won = false;
    int shots = 0; // fired until the level was decided, or all of them
    int score = 0; // at the level's end, the bonus round included
    unsigned stars = 0;
};

struct Difficulty {
    std::vector<Run> greedy, random;

    int greedyWins() const;
    int randomWins() const;
    // Shots the greedy player needed, on average over its wins.
    double greedyShots() const;
    double randomWinRate() const;
    // Stars on average over the wins of each player.
    double greedyStars() const;
    double randomStars() const;
};

// A level record to measure in place of the file's, with its hopper (null: the file's).
struct Variant {
    nlohmann::json record;
    std::string hopperName;
    nlohmann::json hopper;
};

struct Players {
    int greedyRuns = 4;  // seeds 1, 2, ...
    int randomRuns = 24; // seeds 101, 102, ... with aims of their own
    int jobs = 4;        // processes at once
};

// Plays the level of the loaded files with both players. Each game runs in a process of its own
// (forked, so the loaded pictures are shared); the greedy player tries each of its candidate aims
// in a fork of its game. Throws std::runtime_error when a game does not finish.
Difficulty measure(const std::shared_ptr<levelsim::SimServices>& services, int level, const Players& players);
// The same for each variant of the level, all games sharing the processes.
std::vector<Difficulty> measure(const std::shared_ptr<levelsim::SimServices>& services, int level,
                                const std::vector<Variant>& variants, const Players& players);

// The greedy player's candidate aims, in degrees.
const std::vector<double>& greedyAims();

} // namespace levelgen
