#pragma once
// The messages the game logs while a test runs, and a fixture layer that catches them from
// the end of its base's set-up to the start of its base's tear-down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/Log.h"
#include "logging/LoggingTarget.h"

namespace testlog {

struct LogLines : qdk::LoggingTarget {
    std::vector<std::string> lines;
    void logEvent(const qdk::LogEvent& e) override { lines.push_back(e.message); }
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

template <class Base = ::testing::Test>
class WithLogLines : public Base {
protected:
    using Base::Base;
    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        logs = std::make_shared<LogLines>();
        qdk::Log::addTarget(logs);
    }
    void TearDown() override {
        if (logs) qdk::Log::removeTarget(logs);
        Base::TearDown();
    }

    std::shared_ptr<LogLines> logs;
};

} // namespace testlog
