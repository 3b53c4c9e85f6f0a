/*
 * Joins an in-process handler to its user: calls run at once on the caller's stack, while a status
 * goes from the handler's emit through a posted main loop task to the listener. The context holds
 * the handler, and emit refers back only weakly, so neither keeps the other alive in a cycle.
 * Disposal is final.
 */
#include "platform/LocalNativeExtensionContext.h"

#include <nlohmann/json.hpp>

#include "platform/MainLoop.h"

namespace platform {

std::shared_ptr<LocalNativeExtensionContext>
LocalNativeExtensionContext::create(std::string id, std::shared_ptr<NativeExtensionHandler> handler) {
    auto ctx = std::make_shared<LocalNativeExtensionContext>(std::move(id), std::move(handler));
    if (ctx->handler_) {
        // Wired here rather than in the constructor, since no weak pointer can be had before a
        // shared_ptr owns the object.
        std::weak_ptr<LocalNativeExtensionContext> weak = ctx;
        ctx->handler_->emit = [weak](NativeStatus status) {
            if (auto self = weak.lock()) self->deliverLater(std::move(status));
        };
    }
    return ctx;
}

LocalNativeExtensionContext::LocalNativeExtensionContext(std::string id,
                                                         std::shared_ptr<NativeExtensionHandler> handler)
    : id_(std::move(id)), handler_(std::move(handler)) {}

LocalNativeExtensionContext::~LocalNativeExtensionContext() { dispose(); }

NativeValue LocalNativeExtensionContext::call(const std::string& name, const std::vector<NativeValue>& args) {
    if (disposed_ || !handler_) return nullptr;
    // Keep the handler alive even if the call disposes this context.
    auto handler = handler_;
    return handler->call(name, args);
}

void LocalNativeExtensionContext::setStatusListener(std::function<void(const NativeStatus&)> listener) {
    if (disposed_) return;
    listener_ = std::move(listener);
}

void LocalNativeExtensionContext::dispose() {
    if (disposed_) return;
    // Set before the handler is released, so a dispose() or a status coming from its destructor
    // stops at the check.
    disposed_ = true;
    listener_ = nullptr;
    // The handler's emit only holds a weak reference to us, so events it still sends are dropped.
    handler_.reset();
}

void LocalNativeExtensionContext::deliverLater(NativeStatus status) {
    if (disposed_) return;
    std::weak_ptr<LocalNativeExtensionContext> weak = weak_from_this();
    MainLoop::instance().post([weak, status = std::move(status)] {
        auto self = weak.lock();
        // Checked again because dispose() may have run since the post; the listener installed now
        // gets the status, not the one at emit time.
        if (!self || self->disposed_ || !self->listener_) return;
        auto listener = self->listener_; // the listener may replace itself
        listener(status);
    });
}

} // namespace platform
