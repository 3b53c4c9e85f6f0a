#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// Nothing listens for it; sounds play through the sound manager.
class SoundEvent : public platform::Event {
public:
    static inline const std::string SOUND_TRIGGER = "soundTrigger";
    static inline const std::string SOUND_POWERUP_UNDO_USED = "SOUND_POWERUP_UNDO_USED";
    static inline const std::string SOUND_SCORE_NEGATIVE = "SOUND_SCORE_NEGATIVE";

    explicit SoundEvent(std::string soundId) : platform::Event(SOUND_TRIGGER), value(std::move(soundId)) {}

    std::string value;
};

} // namespace pondaro
