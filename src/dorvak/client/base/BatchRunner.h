#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "dorvak/client/base/BatchOperation.h"

namespace dorvak {

// Sends a set of operations at once and reports all their envelopes together, once.
// A runner serves one batch: after runAll it refuses every add.
class BatchRunner {
public:
    using Results = std::map<std::string, nlohmann::ordered_json>;
    using FinalCallback = std::function<void(const Results& envelopes)>;

    BatchRunner();
    bool add(std::shared_ptr<BatchOperation> op);
    // An empty runner calls back with no envelopes on the next turn.
    void runAll(FinalCallback cb);
    bool running() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace dorvak
