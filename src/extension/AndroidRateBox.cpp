/*
 * Shows the native rating prompt and turns its status codes into events. A shared Context couples
 * the native extension with the dispatcher that listeners attach to; showRatingPrompt creates it
 * on first use, and initRateBox replaces it. Listeners therefore have to be attached again after
 * each initRateBox.
 */
#include "extension/AndroidRateBox.h"

#include <nlohmann/json.hpp>

#include "extension/AndroidRateBoxEvent.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"

namespace pondaro {

struct AndroidRateBox::Context : public platform::EventDispatcher {
    std::shared_ptr<platform::NativeExtensionContext> native;
    bool forwarding = false;
};

void AndroidRateBox::initRateBox() {
    // The old native side is silenced before it is disposed, so nothing it reports while closing
    // reaches the old listeners.
    if (s_context && s_context->native) {
        s_context->native->setStatusListener(nullptr);
        s_context->native->dispose();
    }
    s_context = std::make_shared<Context>();
    s_context->native = platform::NativeExtensionContext::open(EXTENSION_ID);
    if (s_context->native) s_context->native->call("initRateBox");
}

bool AndroidRateBox::showRatingPrompt(const std::string& packageId, const std::string& title,
                                      const std::string& message, const std::string& rateLabel,
                                      const std::string& laterLabel, const std::string& neverLabel) {
    // Opening is tried here only while no Context exists. If the extension failed to open, later
    // prompts return false until initRateBox runs again.
    if (!s_context) initRateBox();
    auto ctx = s_context;
    if (!ctx->native) return false;
    auto result = ctx->native->call("showRatingPrompt", {packageId, title, message, rateLabel, laterLabel, neverLabel});
    // One forwarder per context: each answer arrives once however many prompts were shown.
    if (!ctx->forwarding) {
        ctx->forwarding = true;
        // The native side is owned by the Context, so a strong capture in its listener would form
        // a cycle.
        std::weak_ptr<Context> weak = ctx;
        ctx->native->setStatusListener([weak](const platform::NativeStatus& status) {
            if (auto c = weak.lock()) {
                AndroidRateBoxEvent e(status.code);
                c->dispatchEvent(e);
            }
        });
    }
    return !result.is_null();
}

platform::EventDispatcher* AndroidRateBox::context() { return s_context.get(); }

void AndroidRateBox::resetForTests() {
    if (s_context && s_context->native) s_context->native->dispose();
    s_context.reset();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "AndroidRateBox", [] { AndroidRateBox::resetForTests(); });
} // namespace

} // namespace pondaro
