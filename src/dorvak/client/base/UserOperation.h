#pragma once
#include <memory>
#include <optional>
#include <string>

#include "dorvak/client/IXOperation.h"
#include "platform/Http.h"

namespace dorvak {

class Auth;
class Dorvak;

// One signed request: POST with the session token, the operation name, an MD5 of the body and,
// unless told otherwise, a zlib body. Answers and failures arrive later from the main loop.
class UserOperation : public IXOperation {
public:
    // Sent, signed, when a request has no body of its own.
    static constexpr const char* FILLER = "{}";

    // Throws DorvakError when no token is set or its flags do not decode.
    UserOperation(std::string operation, Auth& auth, std::string resource = "", bool compression = true);

    void run(EnvelopeCallback cb = nullptr, EnvelopeCallback errorCb = nullptr, const Headers& headers = {},
             std::optional<std::string> data = std::nullopt) override;

    const std::string& operation() const { return operation_; }
    const std::string& resource() const { return resource_; }
    bool compression() const { return compression_; }
    const std::string& token() const { return token_; }

    // A token goes only over https, or plain http to a loopback host.
    static bool transportAllowed(const std::string& url, std::string* why = nullptr);

private:
    // The signed request: headers in their order, the signature over the uncompressed body.
    platform::HttpRequest buildRequest(const Headers& headers, std::optional<std::string> data) const;
    // The envelope of an answer (its server time moves the clock), or the failure as one.
    static void readAnswer(Dorvak& root, const platform::HttpResponse& response, int64_t sentAt,
                           const EnvelopeCallback& cb, const EnvelopeCallback& errorCb);

    std::string token_;
    std::string operation_;
    std::string resource_;
    bool compression_;
    Dorvak* root_;
};

} // namespace dorvak
