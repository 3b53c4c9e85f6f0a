/*
 * Gathers log lines in memory and sends them together as one JSON array per user operation. log()
 * filters by level and appends; the batch leaves when the buffer passes its size, when a FLUSH
 * line comes, or when the interval started for a waiting line fires. Both init() and destroy()
 * drop lines not yet sent.
 */
#include "dorvak/client/Logging.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/LogLevels.h"
#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/UserOperation.h"
#include "platform/JsonWriter.h"

namespace dorvak {

Logging::Logging(Dorvak* parent, int32_t minLevel) : DorvakService(parent), m_minLevel(minLevel) {}

Logging::~Logging() { stopTimer(); }

void Logging::init() {
    stopTimer();
    m_logBuffer.clear();
    m_ready = true;
}

void Logging::destroy() {
    stopTimer();
    m_logBuffer.clear();
    m_ready = false;
}

void Logging::stopTimer() {
    // An id is cleared only on the loop that gave it out; if the current loop is another one, the
    // id is just forgotten.
    if (m_timer != 0 && m_timerLoop == &platform::MainLoop::instance()) m_timerLoop->clearTimer(m_timer);
    m_timer = 0;
}

void Logging::log(int32_t level, const std::string& text) {
    if (!m_ready) return; // no buffer before init or after destroy
    if (level < m_minLevel || level == LogLevels::SILENT) return;
    m_logBuffer.push_back(std::to_string(level) + LOG_DELIM + text);
    // The test is strict: with a BUFFER_SIZE of 30 the 31st line triggers the send.
    if (m_logBuffer.size() > BUFFER_SIZE || level == LogLevels::FLUSH) {
        flush();
        return;
    }
    if (m_timer == 0) {
        m_timerLoop = &platform::MainLoop::instance();
        m_timer = m_timerLoop->setInterval(LIFE, [this] { flush(); });
    }
}

void Logging::flush() {
    if (!m_ready || m_logBuffer.empty()) return;
    // Stopped before the operation is built, so if that throws, the next accepted line finds
    // m_timer at 0 and can start a new interval.
    stopTimer();
    nlohmann::ordered_json lines = m_logBuffer;
    // Throws without a token; the lines then stay for the next attempt.
    auto op = std::make_shared<UserOperation>(LOG_OPERATION, parent()->authService(), relativeUrl(LOG_OPERATION));
    op->run([](const nlohmann::ordered_json&) { DebugLog::write("Logs send successfully."); },
            [](const nlohmann::ordered_json&) { DebugLog::write("Log send failed."); }, {}, platform::writeJson(lines));
    m_logBuffer.clear();
}

} // namespace dorvak
