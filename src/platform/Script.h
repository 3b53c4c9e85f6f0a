#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The events of a --script file (format: docs/script-format.md), in frame order.
class Script {
public:
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        Key,
        Deactivate,
        Activate,
        Quit,
        Advance,
        NotifyOpen,
        PushOpen,
        Shot,
        Cheat,
        Wait
    };
    struct Event {
        uint64_t frame = 0;
        Kind kind = Kind::Tap;
        double x = 0; // stage coordinates, for the touch kinds
        double y = 0;
        std::string key;        // the name as written, for Key
        int keyCode = 0;        // AppEvents key code, for Key
        int line = 0;           // where it was written
        int64_t durationMs = 0; // for Advance
        std::string id;         // the notification's id, for NotifyOpen
        std::string file;       // where the picture goes, for Shot
        std::string code;       // the cheat code and its arguments, single blanks between, for Cheat
        std::string waitFor;    // "menu", "dialog" or "message", for Wait (its name or word in `id`)
        uint64_t waitBound = 0; // the most frames a Wait holds the script
    };
    // How long a wait holds the script when its line does not say: 30 s at 30 frames a second.
    static constexpr uint64_t DEFAULT_WAIT_FRAMES = 900;
    static constexpr uint64_t MAX_WAIT_FRAMES = 1000000;

    // nullopt and "FILE:LINE: what is wrong" on a malformed line or an unreadable file.
    static std::optional<Script> load(const std::string& path, std::string* error = nullptr);
    static std::optional<Script> parse(const std::string& text, const std::string& fileName,
                                       std::string* error = nullptr);

    const std::vector<Event>& events() const { return events_; }
    // The file it was read from (for messages about its lines).
    const std::string& fileName() const { return fileName_; }
    // The events of one frame, in the order written.
    std::vector<Event> eventsAt(uint64_t frame) const;
    // The frame of the last event (0 when there is none).
    uint64_t lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }
    static const char* kindName(Kind kind);
    // "90s", "30m", "12h", "3d", "500ms": a whole number and a unit. Nullopt when malformed or
    // beyond 100 years.
    static std::optional<int64_t> parseDuration(const std::string& text);

private:
    std::vector<Event> events_;
    std::string fileName_;
};

} // namespace platform
