#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A defaulted vector of values needs the complete type (clang instantiates it here).
#include <nlohmann/json.hpp>

namespace platform {

// An argument or result of a native call: none, a Boolean, a number or a text.
using NativeValue = nlohmann::json;

// A status event from the native side: a code and a level text (JSON in the SDK's case).
struct NativeStatus {
    std::string code;
    std::string level;
};

// The desktop side of one extension id (the SDK, the device extension), plugged into the registry.
class NativeExtensionHandler {
public:
    virtual ~NativeExtensionHandler() = default;
    // Synchronous; answers one value. Asynchronous results go out through emit.
    virtual NativeValue call(const std::string& name, const std::vector<NativeValue>& args) = 0;
    // Set by the context: sends a status event, delivered later through the main loop.
    std::function<void(NativeStatus)> emit;
};

// What the game talks to: open by id, call by name, listen for status events.
class NativeExtensionContext {
public:
    virtual ~NativeExtensionContext() = default;
    virtual const std::string& id() const = 0;
    virtual NativeValue call(const std::string& name, const std::vector<NativeValue>& args = {}) = 0;
    virtual void setStatusListener(std::function<void(const NativeStatus&)> listener) = 0;
    virtual void dispose() = 0;

    // Opens the context of an extension id through the registry; nullptr when none is registered.
    static std::shared_ptr<NativeExtensionContext> open(const std::string& extensionId);
};

// In-process registry where the desktop stand-ins of the native extensions plug in.
class NativeExtensionRegistry {
public:
    using Factory = std::function<std::shared_ptr<NativeExtensionHandler>()>;
    static void registerExtension(const std::string& extensionId, Factory factory);
    static void unregisterExtension(const std::string& extensionId);
    static bool has(const std::string& extensionId);
    static void resetForTests();
};

} // namespace platform
