#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dorvak/client/ILogging.h"
#include "dorvak/client/base/DorvakService.h"
#include "platform/MainLoop.h"

namespace dorvak {

// The remote log: lines at or above a minimum level, sent in small batches as "client.logger".
class Logging : public DorvakService, public ILogging {
public:
    static constexpr const char* LOG_OPERATION = "client.logger";
    static constexpr const char* LOG_DELIM = " : ";
    static constexpr int64_t LIFE = 120; // ms between sends while lines wait
    static constexpr size_t BUFFER_SIZE = 30;

    Logging(Dorvak* parent, int32_t minLevel);
    ~Logging() override;

    void init() override;
    void log(int32_t level, const std::string& text) override;
    void flush() override;
    void destroy() override;

    int32_t minLevel() const { return m_minLevel; }
    bool timerRunning() const { return m_timer != 0; }
    const std::vector<std::string>& buffer() const { return m_logBuffer; }

private:
    void stopTimer();

    int32_t m_minLevel;
    bool m_ready = false; // between init and destroy
    std::vector<std::string> m_logBuffer;
    platform::TimerId m_timer = 0;
    platform::MainLoop* m_timerLoop = nullptr;
};

} // namespace dorvak
