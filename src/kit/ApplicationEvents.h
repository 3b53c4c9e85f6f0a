/*
 * Event classes whose kind is told by a type string; their constructors pass the type, the
 * bubbling flag and the payload on to the base class. The constants hold the strings a sender and
 * a listener have to agree on, and nothing checks a type against them. The payload is a std::any,
 * empty by default, so a receiver has to ask for exactly the type that was stored.
 */
#pragma once
#include <any>
#include <string>

#include "pellix/event/BaseEvent.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

// The back key during a level's pause menu opened on deactivation: play goes on.
class ContinueGameEvent : public platform::Event {
public:
    static inline const std::string CONTINUE_GAME = "continueGame";
    explicit ContinueGameEvent(std::string type, bool bubbles = false, std::any data = {})
        : platform::Event(std::move(type), bubbles, std::move(data)) {}
};

// Two separate types share this class, so a listener for one is not a listener for the other.
class BackKeyEvent : public platform::Event {
public:
    static inline const std::string BACK_KEY = "backKey";
    static inline const std::string ART_DIALOG_BACK_KEY = "artDialog_backKey";
    explicit BackKeyEvent(std::string type, bool bubbles = false, std::any data = {})
        : platform::Event(std::move(type), bubbles, std::move(data)) {}
};

class SNEvent : public platform::Event {
public:
    static inline const std::string SN_MODEL_LOADED = "snmodelloaded";
    static inline const std::string SN_CONNECT_SUCCESS = "snconnectsuccess";
    // The text ends in "fail", not "error"; use the constant rather than spelling it out.
    static inline const std::string SN_CONNECT_ERROR = "snconnectfail";
    static inline const std::string SN_BUBBLE_SENT = "bubbleSent";
    static inline const std::string SN_ENERGY_SENT = "energySent";
    explicit SNEvent(std::string type, bool bubbles = false, std::any data = {})
        : platform::Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace pondaro

namespace pondaro {

// Sent by the player profile whenever one of its properties changes.
class PlayerProEvent : public pellix::BaseEvent {
public:
    static inline const std::string UPDATE = "updateproperty";
    explicit PlayerProEvent(std::string type, bool bubbles = false, std::any data = {})
        : pellix::BaseEvent(std::move(type), bubbles, std::move(data)) {}
};

} // namespace pondaro
