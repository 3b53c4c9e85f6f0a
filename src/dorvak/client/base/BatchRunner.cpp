/*
 * Collects operations by id, starts them together and gathers their envelopes until the pending
 * count is back at zero. Success and failure share one progress callback, so a failed operation
 * still counts as finished and its error envelope appears in the results.
 */
#include "dorvak/client/base/BatchRunner.h"

#include <nlohmann/json.hpp>

#include "dorvak/client/base/DebugLog.h"
#include "platform/MainLoop.h"

namespace dorvak {

struct BatchRunner::State {
    bool running = false;
    int count = 0;
    FinalCallback final;
    Results results;
    std::map<std::string, std::shared_ptr<BatchOperation>> ops;
};

// The callbacks hold the state by shared pointer, so answers can still arrive after the runner
// itself is gone.
BatchRunner::BatchRunner() : state_(std::make_shared<State>()) {}

bool BatchRunner::running() const { return state_->running; }

bool BatchRunner::add(std::shared_ptr<BatchOperation> op) {
    // A null operation, a started runner or an id already taken leaves the batch unchanged.
    if (!op || state_->running || state_->ops.count(op->ID())) return false;
    state_->ops.emplace(op->ID(), std::move(op));
    return true;
}

void BatchRunner::runAll(FinalCallback cb) {
    auto s = state_;
    if (s->running) return;
    s->running = true;
    s->final = std::move(cb);
    if (s->ops.empty()) {
        platform::MainLoop::instance().post([s] {
            if (s->final) s->final(s->results);
        });
        return;
    }
    auto progress = [s](const std::string& id, const nlohmann::ordered_json& env) {
        --s->count;
        s->results[id] = env;
        DebugLog::write("BatchRunner:: Progress: " + id);
        DebugLog::write("Pending runcount: " + std::to_string(s->count));
        if (s->count <= 0 && s->final) {
            // Moved out and cleared before the call, so it can't fire twice.
            auto final = std::move(s->final);
            s->final = nullptr;
            final(s->results);
        }
    };
    auto ops = s->ops;
    for (auto& [id, op] : ops) {
        op->runAll(progress, progress);
        ++s->count;
    }
}

} // namespace dorvak
