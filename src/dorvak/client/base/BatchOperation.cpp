/*
 * Puts the operation's id on each envelope it receives, so that one pair of batch callbacks can
 * serve many operations. A later run() before runAll() replaces what the earlier one stored.
 */
#include "dorvak/client/base/BatchOperation.h"

#include "dorvak/client/base/DebugLog.h"

namespace dorvak {

BatchOperation::BatchOperation(std::string id, std::string operation, Auth& auth, std::string resource,
                               bool compression)
    : UserOperation(std::move(operation), auth, std::move(resource), compression), id_(std::move(id)) {}

void BatchOperation::run(EnvelopeCallback cb, EnvelopeCallback errorCb, const Headers& headers,
                         std::optional<std::string> data) {
    cb_ = std::move(cb);
    errorCb_ = std::move(errorCb);
    headers_ = headers;
    data_ = std::move(data);
}

void BatchOperation::runAll(ProgressCallback cb, ProgressCallback errorCb) {
    DebugLog::write("Starting Job: " + id_);
    // The lambdas capture copies of the id and callbacks, not this, so an answer doesn't depend on
    // the operation still existing.
    const std::string id = id_;
    EnvelopeCallback own = cb_, ownError = errorCb_;
    UserOperation::run(
        [id, cb, own](const nlohmann::ordered_json& env) {
            if (cb) cb(id, env);
            if (own) own(env);
        },
        [id, errorCb, ownError](const nlohmann::ordered_json& env) {
            if (errorCb) errorCb(id, env);
            if (ownError) ownError(env);
        },
        headers_, std::move(data_));
    // A moved-from optional still counts as holding a value, so it is emptied explicitly.
    data_.reset();
}

} // namespace dorvak
