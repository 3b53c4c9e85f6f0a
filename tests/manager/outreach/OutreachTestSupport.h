#pragma once
// The player services of GlobalValue::init on a desktop that counts as Android (or not), with a
// framework root, a scripted SDK extension that records every module call and a scripted device
// extension for the rate prompt.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "extension/AndroidRateBox.h"
#include "manager/player/PlayerTestSupport.h"
#include "pellix/CoreTestSupport.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"

namespace outreachtest {

using Json = nlohmann::ordered_json;

class OutreachTest : public playertest::PlayerTest {
public:
    void SetUp() override {
        playertest::PlayerTest::SetUp();
        device = std::make_shared<platform::ScriptedNativeExtension>();
        auto d = device;
        platform::NativeExtensionRegistry::registerExtension(pondaro::AndroidRateBox::EXTENSION_ID, [d] { return d; });
    }
    void TearDown() override {
        root.reset();
        playertest::PlayerTest::TearDown();
    }
    // The framework root on that OS, then the managers.
    void startOn(const std::string& os = "Linux 6.1 (desktop)") {
        platform::Device::setOsDescription(os);
        root = core::makeRoot();
        start();
    }
    platform::VirtualClock& clock() { return *static_cast<platform::VirtualClock*>(&loop().clock()); }
    // Wall clock only (the monotonic clock never runs back).
    void setWallBy(int64_t deltaMs) { clock().setWallOrigin(clock().wallMs() - clock().monotonicMs() + deltaMs); }
    // The records handed to the local-notification module, decoded.
    std::vector<Json> queued() const {
        std::vector<Json> out;
        for (const auto& c : calls("localnotifications_queueLocalNotification"))
            out.push_back(Json::parse(c.args.at(0).get<std::string>()));
        return out;
    }
    // The names of the SDK calls of one module prefix, in order.
    std::vector<std::string> callNames(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : native->calls) {
            std::string n = c.name;
            if (n == qdk::Qdk::NATIVE && !c.args.empty() && c.args[0].is_string()) n = c.args[0].get<std::string>();
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        return out;
    }
    // The id the SDK registered its last callback of that call name under.
    std::string lastCallbackId(const std::string& callName, size_t argIndex) const {
        auto c = calls(callName);
        return c.empty() ? std::string() : c.back().args.at(argIndex).get<std::string>();
    }
    void answer(const std::string& id, const Json& payload) {
        native->deliver(id, payload.dump());
        settle();
    }

    std::unique_ptr<pellix::Pellix> root;
    std::shared_ptr<platform::ScriptedNativeExtension> device;
};

} // namespace outreachtest
