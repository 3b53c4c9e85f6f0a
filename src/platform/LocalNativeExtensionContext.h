#pragma once
#include <memory>
#include <string>

#include "platform/NativeExtension.h"

namespace platform {

// The context the registry hands out: calls go straight to the in-process handler, status
// events it emits wait for the main loop. A disposed (or destroyed) context drops them.
class LocalNativeExtensionContext : public NativeExtensionContext,
                                    public std::enable_shared_from_this<LocalNativeExtensionContext> {
public:
    static std::shared_ptr<LocalNativeExtensionContext> create(std::string id,
                                                               std::shared_ptr<NativeExtensionHandler> handler);
    LocalNativeExtensionContext(std::string id, std::shared_ptr<NativeExtensionHandler> handler);
    ~LocalNativeExtensionContext() override;

    const std::string& id() const override { return id_; }
    // Answers null once disposed.
    NativeValue call(const std::string& name, const std::vector<NativeValue>& args = {}) override;
    void setStatusListener(std::function<void(const NativeStatus&)> listener) override;
    void dispose() override;
    bool disposed() const { return disposed_; }

private:
    void deliverLater(NativeStatus status);

    std::string id_;
    std::shared_ptr<NativeExtensionHandler> handler_;
    std::function<void(const NativeStatus&)> listener_;
    bool disposed_ = false;
};

} // namespace platform
