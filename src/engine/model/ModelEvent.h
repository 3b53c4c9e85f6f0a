#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

// What the model manager announces: the changes reported since the last tick, a change, a flush.
class ModelEvent : public platform::Event {
public:
    static inline const std::string FRAME_UPDATE = "frame_update";
    static inline const std::string MODEL_DIRTY = "model_dirty";
    static inline const std::string MODEL_FLUSH = "model_flush";

    // User id -> change locations ("MobileUserData.energy", or "").
    using Changes = std::map<std::string, std::vector<std::string>>;

    explicit ModelEvent(std::string type) : platform::Event(std::move(type)) {}

    void addChange(const std::string& userId, const std::string& location) { m_changes[userId].push_back(location); }
    const Changes& changes() const { return m_changes; }
    // Whether any location recorded for the user matches the regular expression.
    bool contains(const std::string& userId, const std::string& regex) const;

private:
    Changes m_changes;
};

// The end of one blob save, of the conflict sync, or of a cancelled retry.
class ModelSaveEvent : public ModelEvent {
public:
    static inline const std::string MODEL_SAVE = "model_save";
    static inline const std::string MODEL_SYNC = "model_sync";
    static inline const std::string MODEL_SAVE_FAIL = "model_save_fail";

    ModelSaveEvent(std::string type, bool success, std::string msg, int32_t code = 0)
        : ModelEvent(std::move(type)), success(success), msg(std::move(msg)), code(code) {}

    bool success;
    std::string msg;
    int32_t code;
};

} // namespace pondaro
