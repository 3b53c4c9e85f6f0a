/*
 * Carries the outcome of a sign-on or disconnect as an event with a player id and an error text,
 * both empty unless given. The fields are set once in the constructor and then only read.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/EventDispatcher.h"

namespace qdk {

// An event of the social-network module. Nothing in the game raises or listens to it.
class KinloopEvent : public platform::Event {
public:
    static inline const std::string SIGN_ON_COMPLETE = "signOnComplete";
    static inline const std::string DISCONNECT_ON_COMPLETE = "disconnectOnComplete";

    explicit KinloopEvent(std::string type, bool bubbles = false, bool cancelable = false, std::string qid = "",
                          std::string error = "")
        : Event(std::move(type), bubbles), cancelable_(cancelable), qid_(std::move(qid)), error_(std::move(error)) {}

    bool cancelable() const { return cancelable_; }
    const std::string& qid() const { return qid_; }
    const std::string& error() const { return error_; }
    // Rebuilds the event from its constructor arguments, so a field added to this class has to be
    // passed here as well.
    std::unique_ptr<KinloopEvent> clone() const {
        return std::make_unique<KinloopEvent>(type(), bubbles(), cancelable_, qid_, error_);
    }

private:
    bool cancelable_;
    std::string qid_;
    std::string error_;
};

} // namespace qdk
