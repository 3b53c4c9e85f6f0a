#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace gameserver {

// What a handler answers: a JSON envelope (the server adds "time") or, for the few
// endpoints that answer plain text, a raw body.
struct ServiceReply {
    int httpStatus = 200;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    bool raw = false;
    std::string rawBody;
    std::string contentType = "application/json";

    static ServiceReply json(nlohmann::ordered_json body, int httpStatus = 200) {
        ServiceReply r;
        r.body = std::move(body);
        r.httpStatus = httpStatus;
        return r;
    }
    static ServiceReply text(std::string body, std::string contentType, int httpStatus = 200) {
        ServiceReply r;
        r.raw = true;
        r.rawBody = std::move(body);
        r.contentType = std::move(contentType);
        r.httpStatus = httpStatus;
        return r;
    }
};

} // namespace gameserver
