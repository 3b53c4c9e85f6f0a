#pragma once
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"

namespace platform {
class NativeExtensionContext;
}

namespace pondaro {

// The platform's rate-this-app prompt. Answers arrive as events of the answer code's type on
// context() (for example "RATE_SELECTED"); initRateBox makes a new context, so listeners on the
// replaced one hear nothing more.
class AndroidRateBox {
public:
    static inline const std::string EXTENSION_ID = "com.kelbrin.extension";

    static void initRateBox();
    // False when the prompt cannot be shown.
    static bool showRatingPrompt(const std::string& packageId, const std::string& title, const std::string& message,
                                 const std::string& rateLabel, const std::string& laterLabel,
                                 const std::string& neverLabel);
    // The dispatcher the answers are sent from (null before initRateBox).
    static platform::EventDispatcher* context();
    static void resetForTests();

private:
    struct Context;
    static inline std::shared_ptr<Context> s_context;
};

} // namespace pondaro
