/*
 * Holds the session token, reads its parts on demand and keeps it fresh. Storing a token sets one
 * timer on the main loop; when that fires, a refresh request goes out, and a usable token in the
 * answer is stored the same way, which sets the next timer. The readers cut their part out of the
 * stored text at every call, so they cannot go stale, and they throw while no token is set. A
 * failed refresh is only logged: the old token stays and no further timer is set.
 */
#include "dorvak/client/Auth.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/DorvakError.h"
#include "dorvak/client/Time.h"
#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/Envelope.h"
#include "dorvak/client/base/UserOperation.h"
#include "platform/Codec.h"
#include "platform/ScriptValue.h"

namespace dorvak {

Auth::Auth(Dorvak* parent) : DorvakService(parent) {}

// The timer's callback captures this, so it must not outlive the object.
Auth::~Auth() { stopTimer(); }

void Auth::stopTimer() {
    // A loop replaced since (tests) took its timers with it; never clear another loop's timer.
    if (timer_ != 0 && timerLoop_ == &platform::MainLoop::instance()) timerLoop_->clearTimer(timer_);
    timer_ = 0;
}

const std::string& Auth::token() const {
    if (!token_) throw DorvakError("no session token is set");
    return *token_;
}

std::string Auth::signedField(size_t index) const { return signedFieldOf(token(), index); }

// Skips index dots in the text before the first '|'. With "a:7.900.AAAB|s" and index 1, start
// moves to 4 and the next dot is at 7, giving "900". A field that is not there reads as "".
std::string Auth::signedFieldOf(const std::string& t, size_t index) {
    const std::string signedPart = t.substr(0, t.find('|'));
    size_t start = 0;
    for (size_t k = 0; k < index; ++k) {
        size_t dot = signedPart.find('.', start);
        if (dot == std::string::npos) return "";
        start = dot + 1;
    }
    size_t end = signedPart.find('.', start);
    return signedPart.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Takes the text between the first two colons of field 0, or the whole field when it has none:
// "a:7" and "a:7:b" both give "7", and "7" gives itself.
std::string Auth::Qid() const {
    std::string part = signedField(0);
    size_t colon = part.find(':');
    if (colon == std::string::npos) return part;
    size_t next = part.find(':', colon + 1);
    return part.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
}

std::string Auth::Signature() const {
    const std::string& t = token();
    size_t bar = t.find('|');
    if (bar == std::string::npos) return "";
    size_t next = t.find('|', bar + 1);
    return t.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
}

int64_t Auth::Expires() const {
    // Not a number reads 0, the epoch.
    int32_t seconds = platform::script::toInt32(platform::script::toNumber(signedField(1)));
    // Widened before multiplying: 1,700,000,000 seconds in milliseconds does not fit 32 bits.
    return int64_t(seconds) * 1000;
}

std::optional<int32_t> Auth::flagBitsOf(const std::string& token) {
    auto bytes = platform::base64Decode(signedFieldOf(token, 2));
    if (!bytes || bytes->size() < 4) return std::nullopt;
    uint32_t f = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the bytes
    // already shifted in.
    for (int k = 0; k < 4; ++k) f = (f << 8) | uint8_t((*bytes)[size_t(k)]);
    return int32_t(f);
}

int32_t Auth::flagBits() const {
    auto f = flagBitsOf(token());
    if (!f) throw DorvakError("session token flags do not decode to four bytes");
    return *f;
}

// The first three are masked but not shifted, so a set flag reads 1, 2 or 4, not true. F =
// 0x00050103 gives premium 1, suspect 2, impersonated 0, fuzz 1, age 5.
nlohmann::ordered_json Auth::Flags() const {
    const int32_t f = flagBits();
    return {{"premium", f & 1},
            {"suspect", f & 2},
            {"impersonated", f & 4},
            {"fuzz", (f >> 8) & 0xFF},
            {"age", (f >> 16) & 0xF}};
}

std::optional<int64_t> Auth::refreshDelay(int64_t timeLeftMs) {
    if (timeLeftMs <= 0) return std::nullopt; // expired: the game renews it through its login endpoint
    // Above 15 minutes the refresh comes 10 minutes before expiry: 1,200,000 ms left waits
    // 600,000. Otherwise it waits nearly all the time left: 900,000 is cut to 898,000 by the lead
    // below.
    int64_t delay = timeLeftMs > 900000 ? timeLeftMs - 600000 : std::max<int64_t>(timeLeftMs, 2000);
    delay = std::min(delay, timeLeftMs - REFRESH_LEAD_MS);
    // With less than the lead left the difference is negative (1,500 - 2,000 = -500), so the
    // refresh is due at once.
    return std::max<int64_t>(delay, 0);
}

void Auth::setAuthorization(std::optional<std::string> token) {
    token_ = std::move(token);
    stopTimer(); // one refresh timer per token
    // Thrown only after the store and the stop, so setting none does clear the token and its
    // timer.
    if (!token_) throw DorvakError("no expiry to read: the session token is none");
    auto delay = refreshDelay(Expires() - parent()->timekeeper().time());
    if (!delay) return;
    timerLoop_ = &platform::MainLoop::instance();
    timer_ = timerLoop_->setTimeout(*delay, [this] {
        // This timer has fired; forgetting its id first keeps a later stopTimer() from clearing
        // it.
        timer_ = 0;
        try {
            refresh();
        } catch (const std::exception& e) {
            DebugLog::write(std::string("Could not refresh auth_token: ") + e.what());
        }
    });
}

// The answer's callback uses this, so the root owning this Auth must outlive the request.
void Auth::refresh() {
    auto op = std::make_shared<UserOperation>("user.auth_token.refresh", *this,
                                              serviceBase() + "user.auth_token.refresh.php");
    op->run(
        [this](const nlohmann::ordered_json& env) {
            auto code = Envelope::errorOf(env);
            // An answer without a code counts as a failure and is logged as "none".
            if (code && *code == 0) {
                auto next = Envelope::text(env, "auth_token");
                // A token no request could be made with would strand the session: keep ours.
                if (next && !next->empty() && !flagBitsOf(*next)) {
                    DebugLog::write("Could not refresh auth_token - answer with an unusable auth_token");
                    return;
                }
                if (next && !next->empty()) {
                    setAuthorization(*next);
                    return;
                }
                DebugLog::write("Could not refresh auth_token - answer without auth_token");
                return;
            }
            DebugLog::write("Could not refresh auth_token - error code " +
                            (code ? std::to_string(*code) : std::string("none")));
        },
        [](const nlohmann::ordered_json&) { DebugLog::write("Could not refresh auth_token"); });
}

} // namespace dorvak
