/*
 * Splits a request into a storing step and a sending step, so that a batch can be put together
 * first and sent later. For each answer the batch's callback runs before the operation's own.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "dorvak/client/base/UserOperation.h"

namespace dorvak {

// An operation of a batch: run() only stores its arguments; runAll() sends it.
class BatchOperation : public UserOperation {
public:
    using ProgressCallback = std::function<void(const std::string& id, const nlohmann::ordered_json& envelope)>;

    BatchOperation(std::string id, std::string operation, Auth& auth, std::string resource = "",
                   bool compression = true);

    void run(EnvelopeCallback cb = nullptr, EnvelopeCallback errorCb = nullptr, const Headers& headers = {},
             std::optional<std::string> data = std::nullopt) override;
    void runAll(ProgressCallback cb = nullptr, ProgressCallback errorCb = nullptr);
    // BatchRunner files operations and results under this id, so it must be unique within a batch.
    const std::string& ID() const { return id_; }

private:
    std::string id_;
    EnvelopeCallback cb_;
    EnvelopeCallback errorCb_;
    Headers headers_;
    std::optional<std::string> data_;
};

} // namespace dorvak
