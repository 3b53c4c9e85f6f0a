/*
 * Validates a container's parsed main XML, stopping at the first fault and describing it in a text
 * that names the file and the animation or clip. Animations are checked in one pass. Timelines
 * take two: the first lists, for each clip, the nested clips that one instance of it builds, and
 * the second walks those lists to find cycles, chains that are too deep and instances that would
 * build too much. The attribute readers settle how missing or malformed numbers count.
 */
#include "pellix/resource/ContainerCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/ScriptValue.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace pellix {

namespace {

// Returns false so that a check can end with return fail(...); a null error just drops the text.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string num(double v) { return platform::script::numberToString(v); }

} // namespace

// pugixml gives an empty string for a missing attribute, so missing and empty read alike.
double ContainerCheck::intAttr(pugi::xml_node node, const char* name) {
    return platform::script::parseLeadingInt(node.attribute(name).value());
}

// NaN becomes 0, so the caller cannot tell a malformed number from a written 0.
double ContainerCheck::numberAttr(pugi::xml_node node, const char* name) {
    double v = platform::script::toNumber(std::string(node.attribute(name).value()));
    return std::isnan(v) ? 0.0 : v;
}

// Compares text, not numbers: a linkage of "00" does not count as "0".
bool ContainerCheck::buildsPrototype(pugi::xml_node element) {
    std::string linkage = element.attribute("linkage").value();
    return linkage.empty() || linkage == "0";
}

bool ContainerCheck::checkAnimations(pugi::xml_node root, const std::string& fileName, std::string* error) {
    for (pugi::xml_node anim : platform::xml::children(root)) {
        std::string name = anim.attribute("name").value();
        std::string where = fileName + ": animation " + platform::text::quoted(name);
        double fps = intAttr(anim, "frameRate");
        // NaN is tested on its own because NaN <= 0 is false, and a missing rate would pass.
        if (std::isnan(fps) || fps <= 0)
            return fail(error, where + " has the frame rate " + (std::isnan(fps) ? std::string("(none)") : num(fps)) +
                                   "; it must be above 0");
        // Frames of a few picoseconds would leave a looping player stepping through billions
        // of passes in one frame of the game.
        if (fps > MAX_FRAME_RATE)
            return fail(error, where + " has the frame rate " + num(fps) + "; it must be at most " +
                                   std::to_string(MAX_FRAME_RATE));
        // Starting from 0 makes the first number at least 1. Numbers may skip but not repeat: 1,
        // 4, 9 passes and 1, 4, 4 is refused. An animation without frames passes.
        double previous = 0;
        int index = 0;
        for (pugi::xml_node frame : platform::xml::children(anim)) {
            double number = intAttr(frame, "number");
            if (std::isnan(number)) return fail(error, where + ": frame " + std::to_string(index) + " has no number");
            if (number <= previous)
                return fail(error, where + ": frame number " + num(number) +
                                       " does not ascend (the frame before it is " + num(previous) + ")");
            previous = number;
            ++index;
        }
    }
    return true;
}

bool ContainerCheck::checkTimelines(pugi::xml_node root, const std::string& fileName, std::string* error) {
    // With the default rules only a cycle, the depth or the build count can fail a file.
    return checkTimelines(root, fileName, error, TimelineRules{});
}

bool ContainerCheck::checkTimelines(pugi::xml_node root, const std::string& fileName, std::string* error,
                                    const TimelineRules& rules) {
    // A later clip of one name replaces an earlier one, as the player indexes them.
    std::map<std::string, pugi::xml_node> clips;
    for (pugi::xml_node clip : platform::xml::children(root)) clips[clip.attribute("name").value()] = clip;

    // The children of each clip, one entry per instance built, so a child used by two instances is
    // listed twice; the build count relies on that. Only names present in clips are entered, so
    // the walk below adds no keys and can keep pointers to these strings.
    std::map<std::string, std::vector<std::string>> uses;
    // Goes by clip name, as the map is ordered, so with several faults the one reported need not
    // be the first in the file.
    for (auto& [clipName, clip] : clips) {
        std::string where = fileName + ": clip " + platform::text::quoted(clipName);
        auto& out = uses[clipName];
        for (pugi::xml_node layer : platform::xml::children(clip)) {
            // A layer builds a nested clip once per instance name, whichever keyframes show it.
            std::set<std::string> built;
            for (pugi::xml_node keyframe : platform::xml::children(layer)) {
                if (rules.strict) {
                    double number = numberAttr(keyframe, "number");
                    // A missing or malformed number has been read as 0 and is refused here too.
                    if (number < 1 || number != std::floor(number))
                        return fail(error, where + " has a keyframe numbered " +
                                               platform::text::quoted(keyframe.attribute("number").value()) +
                                               "; keyframes count whole frames from 1");
                }
                for (pugi::xml_node element : platform::xml::children(keyframe)) {
                    std::string type = element.attribute("type").value();
                    std::string instance = element.attribute("instanceName").value();
                    if (type == "movieclip") {
                        if (!buildsPrototype(element)) continue;
                        std::string proto = element.attribute("prototypeName").value();
                        if (clips.count(proto)) {
                            // An instance "arm" shown in three keyframes of one layer counts once;
                            // shown in two layers it counts twice.
                            if (built.insert(instance).second) out.push_back(proto);
                        } else if (rules.strict)
                            return fail(error, where + ": element " + platform::text::quoted(instance) +
                                                   " uses the prototype " + platform::text::quoted(proto) +
                                                   ", which the file does not hold");
                    } else if (type == "bitmap") {
                        if (rules.strict && rules.hasTexture && !rules.hasTexture(instance))
                            return fail(error, where + ": bitmap " + platform::text::quoted(instance) +
                                                   " has no picture in the file");
                    } else if (type != "textfield" && rules.strict) {
                        return fail(error, where + ": element " + platform::text::quoted(instance) +
                                               " has the unknown type " + platform::text::quoted(type));
                    }
                }
            }
        }
    }

    // Depth-first walk with its own stack, so that its depth never follows the input's. A clip
    // met again while it is still open contains itself; a chain longer than MAX_CHAIN is
    // refused, counting the clips below one already walked by its known height. Alongside, the
    // clips one instance builds are counted (capped just past the bound, so nothing overflows).
    enum State { Unseen, Open, Done };
    // operator[] value-initializes a new entry, so a clip not met yet reads as Unseen, the
    // enumerator with value 0.
    std::map<std::string, State> state;
    struct Walked {
        size_t height = 1; // longest chain from the clip, itself included
        size_t builds = 1; // clips one instance of it builds, itself included
    };
    std::map<std::string, Walked> walked;
    // One open clip on the path: next is the index of the child to visit, sum what its finished
    // children have added so far.
    struct Frame {
        const std::string* name;
        size_t next = 0;
        Walked sum;
    };
    std::vector<Frame> path;
    auto tooDeep = [&](const std::string& below) {
        return fail(error, fileName + ": clip " + platform::text::quoted(*path.front().name) +
                               " nests clips more than " + std::to_string(MAX_CHAIN) + " deep (through " +
                               platform::text::quoted(*path.back().name) + " into " + platform::text::quoted(below) +
                               ")");
    };
    // A clip with two instances of a childless clip ends with height 2 and 1 + 1 + 1 = 3 builds.
    // The height is a maximum over the children, the builds a sum.
    auto add = [](Walked& to, const Walked& child) {
        to.height = std::max(to.height, child.height + 1);
        to.builds = std::min(to.builds + child.builds, MAX_CLIPS_PER_INSTANCE + 1);
    };
    for (auto& [start, clip] : clips) {
        if (state[start] != Unseen) continue;
        state[start] = Open;
        path.push_back(Frame{&start, 0, Walked{}});
        while (!path.empty()) {
            // This reference into path is invalid after a push or pop, so neither may be followed
            // by a use of top in the same pass.
            Frame& top = path.back();
            const auto& next = uses[*top.name];
            if (top.next == next.size()) {
                if (top.sum.builds > MAX_CLIPS_PER_INSTANCE)
                    return fail(error, fileName + ": clip " + platform::text::quoted(*top.name) +
                                           " would build more than " + std::to_string(MAX_CLIPS_PER_INSTANCE) +
                                           " clips for one instance");
                state[*top.name] = Done;
                // Copied before pop_back destroys the frame. A clip's totals reach its parent
                // here, or in the Done branch below if it was walked earlier.
                const Walked done = walked[*top.name] = top.sum;
                path.pop_back();
                if (!path.empty()) add(path.back().sum, done);
                continue;
            }
            const std::string& child = next[top.next++];
            State s = state[child];
            if (s == Open) {
                std::string cycle;
                // An Open clip is on the path, so the search for it ends. With a, b, c on the path
                // and c holding b, the text reads "b" > "c" > "b"; a is left out, being no part of
                // the cycle.
                size_t from = 0;
                while (*path[from].name != child) ++from;
                for (size_t i = from; i < path.size(); ++i) cycle += platform::text::quoted(*path[i].name) + " > ";
                cycle += platform::text::quoted(child);
                return fail(error,
                            fileName + ": clip " + platform::text::quoted(child) + " contains itself (" + cycle + ")");
            }
            if (s == Done) {
                // The path counts down to the current clip and the height from the child on, so 3
                // open clips over a child of height 4 make a chain of 7.
                if (path.size() + walked[child].height > MAX_CHAIN) return tooDeep(child);
                add(top.sum, walked[child]);
                continue;
            }
            if (path.size() + 1 > MAX_CHAIN) return tooDeep(child);
            state[child] = Open;
            path.push_back(Frame{&child, 0, Walked{}});
        }
    }
    return true;
}

} // namespace pellix
