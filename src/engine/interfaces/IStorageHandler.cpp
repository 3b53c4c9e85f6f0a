/*
 * Default answers for handlers that reach no other account. Each call ignores everything but the
 * completion, which is copied into the posted task so that it outlives the caller's own; an empty
 * completion is skipped.
 */
#include "engine/interfaces/IStorageHandler.h"

#include <nlohmann/json.hpp>

#include "platform/MainLoop.h"

namespace pondaro {

void IStorageHandler::fetchAccountBlob(const std::shared_ptr<OtherAccount>&, const std::string&,
                                       AccountFetch completion) {
    platform::MainLoop::instance().post([completion] {
        if (completion) completion(1, "no other accounts", nullptr, "");
    });
}

void IStorageHandler::saveAccountBlob(const std::shared_ptr<OtherAccount>&, const std::string&,
                                      const nlohmann::ordered_json&, const std::string&, AccountSave completion) {
    platform::MainLoop::instance().post([completion] {
        if (completion) completion(1, "no other accounts", "");
    });
}

} // namespace pondaro
