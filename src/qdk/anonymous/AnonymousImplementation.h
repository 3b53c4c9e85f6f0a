/*
 * Declares the anonymous login module, which keeps a reference to the callback table so that
 * connect can register there.
 */
#pragma once
#include "qdk/anonymous/IAnonymous.h"

namespace qdk {

class AnonymousImplementation : public IAnonymous {
public:
    static inline const std::string PREFIX = "anonymous_";

    AnonymousImplementation();
    void connect(const std::string& appId, CallBackTable::Callback callback) override;
    void initialize() override;

private:
    CallBackTable& callbacks_;
};

} // namespace qdk
