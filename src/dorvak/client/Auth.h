#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "dorvak/client/IAuth.h"
#include "dorvak/client/base/DorvakService.h"
#include "platform/MainLoop.h"

namespace dorvak {

// The session token: "<qid part>.<expiry>.<flags>|<signature>". It is refreshed by a timer that
// each setting of the token starts, replacing the previous one.
class Auth : public DorvakService, public IAuth {
public:
    static constexpr int64_t REFRESH_LEAD_MS = 2000; // the refresh fires at least this long before expiry

    explicit Auth(Dorvak* parent);
    ~Auth() override;

    bool init() override { return false; } // no host page offers a token here
    const std::optional<std::string>& Authorization() const override { return token_; }
    void setAuthorization(std::optional<std::string> token) override;
    std::string Qid() const override;
    std::string Signature() const override;
    int64_t Expires() const override;
    nlohmann::ordered_json Flags() const override;
    // The flags integer F (big-endian first four bytes of the flags field).
    int32_t flagBits() const;
    // F of any token text, or nullopt when its flags field does not decode to four bytes.
    static std::optional<int32_t> flagBitsOf(const std::string& token);

    void refresh();

    // The refresh timer's delay for that much time left, or nullopt when the token has expired.
    static std::optional<int64_t> refreshDelay(int64_t timeLeftMs);
    platform::TimerId refreshTimer() const { return timer_; }

private:
    const std::string& token() const;
    std::string signedField(size_t index) const;
    static std::string signedFieldOf(const std::string& token, size_t index);
    void stopTimer();

    std::optional<std::string> token_;
    platform::TimerId timer_ = 0;
    platform::MainLoop* timerLoop_ = nullptr; // the loop the timer was set on
};

} // namespace dorvak
