/*
 * Runs each test on freshly reset singletons and records what the code under test does. SetUp
 * resets the layers first, then installs a virtual clock, a scripted native extension and two
 * recording handlers. The test drives the main loop and afterwards reads the recorded calls,
 * console lines and errors through the helpers.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logging/Log.h"
#include "logging/LogService.h"
#include "logging/Logger.h"
#include "logging/LoggingTarget.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/ErrorHook.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/MainLoop.h"
#include "platform/NativeExtension.h"
#include "platform/ResetList.h"
#include "platform/ScriptedNativeExtension.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "platform/sdk/SecretRedactor.h"
#include "qdk/CallBackTable.h"
#include "qdk/Qdk.h"
#include "qdk/managers/NetworkManager.h"
#include "qdk/util/Trace.h"
#include "services/ServiceLocator.h"

namespace qdktest {

// Keeps every event it gets.
class CaptureTarget : public qdk::LoggingTarget {
public:
    struct Seen {
        int32_t level;
        std::string category;
        std::string message;
    };
    void logEvent(const qdk::LogEvent& e) override { events.push_back({e.level, e.category(), e.message}); }
    std::vector<Seen> events;
};

// Every registry of the SDK, logging and service layers fresh, on a virtual clock, in a temporary
// storage directory, with a scripted native extension and the console captured.
class QdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        clock = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::resetForTests(clock);
        native = std::make_shared<platform::ScriptedNativeExtension>();
        // The factory holds a shared pointer instead of the fixture, and returns the same object
        // on each call. So what a test scripts on `native` is what the SDK talks to.
        auto n = native;
        platform::NativeExtensionRegistry::registerExtension(qdk::Qdk::EXTENSION_ID, [n] { return n; });
        // This sink and the error handler below capture the fixture by bare pointer, so neither
        // may be called once the test object is gone.
        qdk::Trace::setSink([this](const std::string& line) { console.push_back(line); });
        platform::ErrorHook::setHandler([this](const std::string& source, const std::string& message) {
            errors.push_back(source + ": " + message);
        });
    }
    void TearDown() override { resetAll(); }

    // Every singleton of these layers and of the layers below, through their reset lists.
    static void resetAll() { platform::ResetList::resetForTests(platform::Layer::qdk); }

    platform::MainLoop& loop() { return platform::MainLoop::instance(); }

    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const auto& c : native->calls) names.push_back(c.name);
        return names;
    }
    size_t countCalls(const std::string& name) const {
        size_t n = 0;
        // The comparison adds 0 or 1: for calls a, b, a, counting "a" gives 2.
        for (const auto& c : native->calls) n += c.name == name;
        return n;
    }
    // Looks for the text inside single lines, so a phrase spread over two console entries is not
    // found. An empty text matches as soon as one line exists.
    bool consoleHas(const std::string& text) const {
        for (const auto& l : console)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::ScriptedNativeExtension> native;
    std::vector<std::string> console;
    std::vector<std::string> errors;
};

} // namespace qdktest
