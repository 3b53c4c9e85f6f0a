#pragma once
#include <cstdint>

#include "dorvak/client/ITime.h"
#include "dorvak/client/base/DorvakService.h"

namespace dorvak {

// The server-time estimate: the last server time seen, moved on by the monotonic clock.
class Time : public DorvakService, public ITime {
public:
    explicit Time(Dorvak* parent);
    bool init() override;
    int64_t time() const override;
    int32_t skew() const override;
    // Called by the request operation for every answer that carries "time".
    void update(int64_t serverMs);

private:
    int64_t serverMs_ = 0;
    int64_t markMs_ = 0;
};

} // namespace dorvak
