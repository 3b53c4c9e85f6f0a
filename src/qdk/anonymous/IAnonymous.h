#pragma once
#include <string>

#include "platform/EventDispatcher.h"
#include "qdk/CallBackTable.h"

namespace qdk {

// The publisher's anonymous login. The game logs in anonymously through the social-network
// module's network "24" instead.
class IAnonymous : public platform::EventDispatcher {
public:
    virtual void connect(const std::string& appId, CallBackTable::Callback callback) = 0;
    virtual void initialize() = 0;
};

} // namespace qdk
