#include "platform/Http.h"

#include <algorithm>
#include <cctype>

#include "platform/FakeHttpClient.h"
#include "platform/ResetList.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::shared_ptr<HttpClient>& slot() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

} // namespace

void HttpRequest::setForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += urlEncode(name);
        out += '=';
        out += urlEncode(value);
    }
    body = std::move(out);
    const std::string type = "application/x-www-form-urlencoded";
    for (auto& [name, value] : headers) {
        if (text::toLower(name) == "content-type") {
            value = type;
            return;
        }
    }
    headers.emplace_back("Content-Type", type);
}

std::string HttpResponse::header(const std::string& lowerName) const {
    const std::string want = text::toLower(lowerName);
    for (const auto& [name, value] : headers)
        if (name == want) return value;
    return {};
}

HttpClient& HttpClient::instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<FakeHttpClient>();
    return *s;
}

void HttpClient::setInstance(std::shared_ptr<HttpClient> client) { slot() = std::move(client); }

void HttpClient::resetForTests() { slot().reset(); }

std::string urlEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "HttpClient", [] { HttpClient::resetForTests(); });
} // namespace

} // namespace platform
