#include "Difficulty.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "platform/RandomStream.h"

namespace levelgen {

namespace {

// Runs work(i) for i in [0, n) in forked processes, at most `jobs` at once, and gathers what each
// wrote back. A process that dies without an answer is an error naming it.
template <class R>
std::vector<R> forkAll(int n, int jobs, const std::function<R(int)>& work) {
    static_assert(std::is_trivially_copyable_v<R>);
    std::vector<R> out(static_cast<size_t>(n));
    std::map<pid_t, std::pair<int, int>> running; // pid -> (index, read end)
    int next = 0;
    std::string fault;
    auto reapOne = [&] {
        int status = 0;
        pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) return;
            throw std::runtime_error("waiting for a measuring process failed");
        }
        auto it = running.find(pid);
        if (it == running.end()) return;
        auto [index, fd] = it->second;
        running.erase(it);
        R r{};
        const bool whole = ::read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        ::close(fd);
        if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fault = "measuring game " + std::to_string(index) + " ended without an answer";
        else
            out[static_cast<size_t>(index)] = r;
    };
    while (next < n || !running.empty()) {
        while (next < n && static_cast<int>(running.size()) < std::max(1, jobs)) {
            int fds[2];
            if (::pipe(fds) != 0) throw std::runtime_error("no pipe for a measuring process");
            std::fflush(nullptr);
            pid_t pid = ::fork();
            if (pid < 0) throw std::runtime_error("no process for a measuring game");
            if (pid == 0) {
                ::close(fds[0]);
                R r{};
                try {
                    r = work(next);
                } catch (...) {
                    ::_exit(1);
                }
                const bool whole = ::write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
                ::_exit(whole ? 0 : 1);
            }
            ::close(fds[1]);
            running[pid] = {next, fds[0]};
            ++next;
        }
        if (!running.empty()) reapOne();
    }
    if (!fault.empty()) throw std::runtime_error(fault);
    return out;
}

// What a shot did, as the greedy player weighs it: a win first (by its score), then the holes
// the top row has open, then fewer bubbles left, then the score.
struct Trial {
    double value = 0;
};

double weigh(const levelsim::LevelSim& sim) {
    const levelsim::Outcome o = sim.outcome();
    if (o.state == levelsim::Outcome::State::won) return 1e12 + o.score;
    if (o.state == levelsim::Outcome::State::lost) return -1e12;
    return sim.holes() * 1e8 - sim.ballsLeft() * 1e4 + sim.score();
}

Run finish(levelsim::LevelSim& sim) {
    sim.finish();
    const levelsim::Outcome o = sim.outcome();
    Run r;
    r.won = o.state == levelsim::Outcome::State::won;
    r.shots = o.turns;
    r.score = o.score;
    r.stars = o.stars;
    return r;
}

void start(levelsim::LevelSim& sim, int level, uint64_t seed) {
    if (std::string fault = sim.start(level, seed); !fault.empty()) throw std::runtime_error(fault);
}

// A turn the launcher takes no shot leaves the counter where it was, and a player then asks for
// that shot for ever; a game still going far past any shot count a level gives is not won.
constexpr int GAME_TURNS = 300;

// Said on the error output, so a stall is seen and not only counted as a loss.
void sayIfStopped(const levelsim::LevelSim& sim, int turn, int level, const char* player, uint64_t seed) {
    if (turn == GAME_TURNS && sim.canShoot())
        std::cerr << "pondaro-levelgen: level " << level << ", " << player << " game seed " << seed
                  << ": still in play after " << GAME_TURNS << " turns with " << sim.shotsLeft()
                  << " shots left; counted as lost\n";
}

Run greedyGame(const std::shared_ptr<levelsim::SimServices>& services, int level, uint64_t seed) {
    levelsim::LevelSim sim(services, {});
    start(sim, level, seed);
    const auto& aims = greedyAims();
    int turn = 0;
    for (; sim.canShoot() && turn < GAME_TURNS; ++turn) {
        // Each aim is tried in a copy of this game, all at once: a game waiting on its trials one
        // by one holds up the whole batch it belongs to. The best one is then fired here.
        auto trials = forkAll<Trial>(static_cast<int>(aims.size()), static_cast<int>(aims.size()), [&](int i) {
            sim.shoot(aims[static_cast<size_t>(i)]);
            if (sim.decided() || !sim.canShoot()) sim.finish();
            return Trial{weigh(sim)};
        });
        size_t best = 0;
        for (size_t i = 1; i < trials.size(); ++i)
            if (trials[i].value > trials[best].value) best = i;
        sim.shoot(aims[best]);
    }
    sayIfStopped(sim, turn, level, "greedy", seed);
    return finish(sim);
}

// The random-aim player's aims for its game k: its own stream, so games do not share aims.
double randomAim(platform::RandomStream& aims) { return 25.5 + aims.nextDouble() * 129; }

Run randomGame(const std::shared_ptr<levelsim::SimServices>& services, int level, int k) {
    levelsim::LevelSim sim(services, {});
    const uint64_t seed = 101 + static_cast<uint64_t>(k);
    start(sim, level, seed);
    platform::RandomStream aims(static_cast<uint64_t>(level) * 1000 + static_cast<uint64_t>(k), "random-aim player");
    int turn = 0;
    for (; sim.canShoot() && turn < GAME_TURNS; ++turn) sim.shoot(randomAim(aims));
    sayIfStopped(sim, turn, level, "random-aim", seed);
    return finish(sim);
}

} // namespace

const std::vector<double>& greedyAims() {
    static const std::vector<double> aims = [] {
        std::vector<double> a;
        for (int k = 0; k < 19; ++k) a.push_back(27 + 7 * k);
        return a;
    }();
    return aims;
}

int Difficulty::greedyWins() const {
    int n = 0;
    for (const Run& r : greedy) n += r.won;
    return n;
}
int Difficulty::randomWins() const {
    int n = 0;
    for (const Run& r : random) n += r.won;
    return n;
}
double Difficulty::greedyShots() const {
    double sum = 0;
    for (const Run& r : greedy)
        if (r.won) sum += r.shots;
    return greedyWins() ? sum / greedyWins() : 0;
}
double Difficulty::randomWinRate() const { return random.empty() ? 0 : randomWins() / double(random.size()); }
double Difficulty::greedyStars() const {
    double sum = 0;
    for (const Run& r : greedy)
        if (r.won) sum += r.stars;
    return greedyWins() ? sum / greedyWins() : 0;
}
double Difficulty::randomStars() const {
    double sum = 0;
    for (const Run& r : random)
        if (r.won) sum += r.stars;
    return randomWins() ? sum / randomWins() : 0;
}

std::vector<Difficulty> measure(const std::shared_ptr<levelsim::SimServices>& services, int level,
                                const std::vector<Variant>& variants, const Players& players) {
    const int g = players.greedyRuns, per = g + players.randomRuns;
    const int count = std::max<int>(1, static_cast<int>(variants.size()));
    auto runs = forkAll<Run>(per * count, players.jobs, [&](int i) {
        // The game's process has a copy of the files of its own: the variant goes in there.
        if (!variants.empty()) {
            const Variant& v = variants[static_cast<size_t>(i / per)];
            services->files["level_json"]["game_level"][std::to_string(level)] = v.record;
            if (!v.hopper.is_null()) services->files["game_hopper"]["game_hopper"][v.hopperName] = v.hopper;
        }
        const int k = i % per;
        return k < g ? greedyGame(services, level, 1 + static_cast<uint64_t>(k)) : randomGame(services, level, k - g);
    });
    std::vector<Difficulty> out(static_cast<size_t>(count));
    for (int v = 0; v < count; ++v) {
        auto first = runs.begin() + v * per;
        out[static_cast<size_t>(v)].greedy.assign(first, first + g);
        out[static_cast<size_t>(v)].random.assign(first + g, first + per);
    }
    return out;
}

Difficulty measure(const std::shared_ptr<levelsim::SimServices>& services, int level, const Players& players) {
    return measure(services, level, {}, players).front();
}

} // namespace levelgen
