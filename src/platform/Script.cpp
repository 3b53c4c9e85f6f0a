/*
 * Turns the text of a script into a list of events and hands them out frame by frame. load reads
 * the file and passes its text to parse, which takes one line at a time, checks the words against
 * the kind's rules and appends an event. The first bad line ends the parse with its file name and
 * line number in the error, and no partial script is returned. Since parse refuses a frame lower
 * than the one before, the list stays sorted, which eventsAt relies on for its binary search.
 */
#include "platform/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/AppEvents.h"
#include "platform/CommandLine.h"
#include "platform/Storage.h"

namespace platform {

namespace {
struct KindName {
    const char* name;
    Script::Kind kind;
    // True for the kinds that take X and Y after the name; parse uses it to handle them in one
    // branch.
    bool point;
};
const KindName kKinds[] = {
    {"tap", Script::Kind::Tap, true},
    {"down", Script::Kind::Down, true},
    {"move", Script::Kind::Move, true},
    {"up", Script::Kind::Up, true},
    {"key", Script::Kind::Key, false},
    {"deactivate", Script::Kind::Deactivate, false},
    {"activate", Script::Kind::Activate, false},
    {"quit", Script::Kind::Quit, false},
    {"advance", Script::Kind::Advance, false},
    {"notify-open", Script::Kind::NotifyOpen, false},
    {"push-open", Script::Kind::PushOpen, false},
    {"shot", Script::Kind::Shot, false},
    {"cheat", Script::Kind::Cheat, false},
    {"wait", Script::Kind::Wait, false},
};

// from_chars does not accept a leading plus, so it is stepped over first. The number must reach
// the end of the word, so "12px" fails, and isfinite turns away "inf" and "nan", which from_chars
// would read.
bool parseCoord(const std::string& t, double& out) {
    if (t.empty()) return false;
    const char* b = t.data();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size() && std::isfinite(out);
}
} // namespace

std::optional<int64_t> Script::parseDuration(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Twelve digits at most keep the number well inside 64 bits, so stoll below cannot throw.
    if (digits == 0 || digits > 12) return std::nullopt;
    const std::string unit = text.substr(digits);
    int64_t scale = 0;
    if (unit == "ms")
        scale = 1;
    else if (unit == "s")
        scale = 1000;
    else if (unit == "m")
        scale = 60000;
    else if (unit == "h")
        scale = 3600000;
    else if (unit == "d")
        scale = 86400000;
    else
        return std::nullopt;
    const int64_t n = std::stoll(text.substr(0, digits));
    constexpr int64_t kMaxMs = int64_t(100) * 366 * 86400000;
    // Dividing the limit instead of multiplying the number avoids overflow. For "d" the quotient
    // is 36600, so "36600d" passes and "36601d" is refused.
    if (n > kMaxMs / scale) return std::nullopt;
    return n * scale;
}

const char* Script::kindName(Kind kind) {
    for (auto& k : kKinds)
        if (k.kind == kind) return k.name;
    // Reached only for a value outside the enum, as the table has a row for each kind.
    return "?";
}

std::optional<Script> Script::load(const std::string& path, std::string* error) {
    std::string problem;
    auto text = Storage::readFile(path, &problem);
    if (!text) {
        // The problem text from readFile gets a prefix here; errors from parse carry the file name
        // and line instead.
        if (error) *error = "script " + problem;
        return std::nullopt;
    }
    return parse(*text, path, error);
}

std::optional<Script> Script::parse(const std::string& text, const std::string& fileName, std::string* error) {
    Script script;
    script.fileName_ = fileName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    uint64_t lastFrame = 0;
    // Captures lineNo by reference, so the message names the line being read. Its nullopt lets a
    // check report and leave parse in one return statement.
    auto fail = [&](const std::string& what) {
        if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A hash starts a comment wherever it stands, even inside a word, so no argument can
        // contain one.
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        // Splitting at white space also drops the carriage return of files with Windows line ends.
        // A line left without words is skipped but still counted.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;

        Event e;
        e.line = lineNo;
        if (!CommandLine::parseWholeNumber(w[0], e.frame)) return fail("\"" + w[0] + "\" is not a frame number");
        // Equal frames are allowed, so several events can share a frame and keep their written
        // order.
        if (e.frame < lastFrame)
            return fail("frame " + w[0] + " comes before frame " + std::to_string(lastFrame) + " of an earlier line");
        if (w.size() < 2) return fail("an event is missing after the frame number");
        const KindName* kind = nullptr;
        for (auto& k : kKinds)
            if (w[1] == k.name) kind = &k;
        if (!kind)
            return fail("unknown event \"" + w[1] +
                        "\" (tap, down, move, up, key, deactivate, activate, quit, advance, notify-open, push-open, "
                        "shot, cheat, wait)");
        e.kind = kind->kind;
        if (kind->point) {
            if (w.size() != 4) return fail(w[1] + " needs two coordinates: X Y");
            if (!parseCoord(w[2], e.x)) return fail("\"" + w[2] + "\" is not a coordinate");
            if (!parseCoord(w[3], e.y)) return fail("\"" + w[3] + "\" is not a coordinate");
        } else if (e.kind == Kind::Key) {
            if (w.size() != 3) return fail("key needs one key name, such as BACK");
            auto code = AppEvents::keyCodeForName(w[2]);
            if (!code) return fail("unknown key \"" + w[2] + "\"");
            e.key = w[2];
            e.keyCode = *code;
        } else if (e.kind == Kind::Advance) {
            if (w.size() != 3) return fail("advance needs one duration, such as 3d, 12h, 30m, 90s or 500ms");
            auto ms = parseDuration(w[2]);
            if (!ms)
                return fail("\"" + w[2] +
                            "\" is not a duration (a whole number and ms, s, m, h or d, up to 100 years)");
            e.durationMs = *ms;
        } else if (e.kind == Kind::NotifyOpen) {
            uint64_t n = 0;
            if (w.size() != 3) return fail("notify-open needs one notification id, such as 1");
            if (!CommandLine::parseWholeNumber(w[2], n) || n == 0 || n > 2147483647)
                return fail("\"" + w[2] + "\" is not a notification id (1 to 2147483647)");
            // The number is parsed only for the range check; the event keeps the id as text.
            e.id = w[2];
        } else if (e.kind == Kind::Shot) {
            if (w.size() != 3) return fail("shot needs one file name (no blanks), such as map.png");
            e.file = w[2];
        } else if (e.kind == Kind::Cheat) {
            if (w.size() < 3) return fail("cheat needs a cheat code, such as win or cash 0");
            // Joins the remaining words with single blanks, so "cheat cash   0" stores "cash 0".
            for (size_t i = 2; i < w.size(); ++i) e.code += (i > 2 ? " " : "") + w[i];
        } else if (e.kind == Kind::Wait) {
            if (w.size() < 4 || w.size() > 5 || (w[2] != "menu" && w[2] != "dialog" && w[2] != "message"))
                return fail("wait needs menu ID, dialog NAME or message WORD, and at most a number of frames");
            e.waitFor = w[2];
            e.id = w[3];
            // The default goes in first and is overwritten only when a fifth word is given. Zero
            // is refused, so a wait has a bound of at least one frame.
            e.waitBound = Script::DEFAULT_WAIT_FRAMES;
            if (w.size() == 5 && (!CommandLine::parseWholeNumber(w[4], e.waitBound) || e.waitBound == 0 ||
                                  e.waitBound > Script::MAX_WAIT_FRAMES))
                return fail("\"" + w[4] + "\" is not a number of frames (1 to " +
                            std::to_string(Script::MAX_WAIT_FRAMES) + ")");
        } else if (w.size() != 2) {
            // Covers the kinds without arguments: deactivate, activate, quit and push-open.
            return fail(w[1] + " takes nothing after it");
        }
        lastFrame = e.frame;
        script.events_.push_back(std::move(e));
    }
    return script;
}

std::vector<Script::Event> Script::eventsAt(uint64_t frame) const {
    // Finds the first event not before the frame, then copies the run with that same frame. With
    // events at frames 5, 9, 9 and 12, asking for 9 gives two events and asking for 10 gives none.
    auto lo =
        std::lower_bound(events_.begin(), events_.end(), frame, [](const Event& e, uint64_t f) { return e.frame < f; });
    std::vector<Event> out;
    for (auto it = lo; it != events_.end() && it->frame == frame; ++it) out.push_back(*it);
    return out;
}

} // namespace platform
