/*
 * Reads a screen script and checks it before use: the first line holds program arguments, and the
 * text as a whole must parse as a platform script that takes at least one shot. Reading a file
 * only loads its text and passes it to the parser, which gathers the arguments, shot names and
 * last frame. The first problem found ends the parse with no result and a message for the caller.
 */
#include "ScreenScript.h"

#include <algorithm>
#include <sstream>

#include "platform/Script.h"
#include "platform/Storage.h"

namespace pondaroscreens {

bool ScreenScript::offline() const { return std::find(args.begin(), args.end(), "--offline") != args.end(); }

std::optional<ScreenScript> ScreenScript::read(const std::filesystem::path& file, std::string* why) {
    std::string problem;
    auto text = platform::Storage::readFile(file.string(), &problem);
    if (!text) {
        if (why) *why = problem;
        return std::nullopt;
    }
    return parse(*text, file.string(), why);
}

std::optional<ScreenScript> ScreenScript::parse(const std::string& text, const std::string& fileName,
                                                std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return std::nullopt;
    };
    // Without a newline the whole text is the first line. The mark must start at its first
    // character; the rest splits on white space, so a trailing carriage return is dropped.
    const std::string first = text.substr(0, text.find('\n'));
    const std::string mark = "# args:";
    if (first.rfind(mark, 0) != 0) return fail(fileName + ":1: the first line must be \"# args: ...\" (may be empty)");
    ScreenScript s;
    std::istringstream words(first.substr(mark.size()));
    for (std::string w; words >> w;) s.args.push_back(w);
    for (const auto& a : s.args)
        if (a == "--script" || a == "--data-dir" || a == "--frames" || a == "--server" || a == "--headless")
            return fail(fileName + ":1: " + a + " is the tool's to give");
    std::string problem;
    auto script = platform::Script::parse(text, fileName, &problem);
    if (!script) return fail(problem);
    for (const auto& e : script->events()) {
        if (e.kind != platform::Script::Kind::Shot) continue;
        const std::string& f = e.file;
        // The length test comes first: it keeps size() - 4 from wrapping and refuses a bare
        // ".png". "a.png" passes; "x/a.png" and ".a.png" do not.
        const bool plain = f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0 &&
                           f.find_first_of("/\\") == std::string::npos && f[0] != '.';
        if (!plain)
            return fail(fileName + ":" + std::to_string(e.line) + ": shot \"" + f +
                        "\" must be a plain file name ending in .png");
        if (std::find(s.shots.begin(), s.shots.end(), f) != s.shots.end())
            return fail(fileName + ":" + std::to_string(e.line) + ": " + f + " is shot twice");
        s.shots.push_back(f);
    }
    if (s.shots.empty()) return fail(fileName + ": the script takes no shot");
    s.lastFrame = script->lastFrame();
    return s;
}

} // namespace pondaroscreens
