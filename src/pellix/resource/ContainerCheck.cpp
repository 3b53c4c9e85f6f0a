#include "pellix/resource/ContainerCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/ScriptValue.h"
#include "platform/Text.h"
#include "platform/Xml.h"

namespace pellix {

namespace {

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string num(double v) { return platform::script::numberToString(v); }

} // namespace

double ContainerCheck::intAttr(pugi::xml_node node, const char* name) {
    return platform::script::parseLeadingInt(node.attribute(name).value());
}

double ContainerCheck::numberAttr(pugi::xml_node node, const char* name) {
    double v = platform::script::toNumber(std::string(node.attribute(name).value()));
    return std::isnan(v) ? 0.0 : v;
}

bool ContainerCheck::buildsPrototype(pugi::xml_node element) {
    std::string linkage = element.attribute("linkage").value();
    return linkage.empty() || linkage == "0";
}

bool ContainerCheck::checkAnimations(pugi::xml_node root, const std::string& fileName, std::string* error) {
    for (pugi::xml_node anim : platform::xml::children(root)) {
        std::string name = anim.attribute("name").value();
        std::string where = fileName + ": animation " + platform::text::quoted(name);
        double fps = intAttr(anim, "frameRate");
        if (std::isnan(fps) || fps <= 0)
            return fail(error, where + " has the frame rate " + (std::isnan(fps) ? std::string("(none)") : num(fps)) +
                                   "; it must be above 0");
        double previous = 0;
        int index = 0;
        for (pugi::xml_node frame : platform::xml::children(anim)) {
            double number = intAttr(frame, "number");
            if (std::isnan(number))
                return fail(error, where + ": frame " + std::to_string(index) + " has no number");
            if (number <= previous)
                return fail(error, where + ": frame number " + num(number) + " does not ascend (the frame before it is " +
                                       num(previous) + ")");
            previous = number;
            ++index;
        }
    }
    return true;
}

bool ContainerCheck::checkTimelines(pugi::xml_node root, const std::string& fileName, std::string* error) {
    return checkTimelines(root, fileName, error, TimelineRules{});
}

bool ContainerCheck::checkTimelines(pugi::xml_node root, const std::string& fileName, std::string* error,
                                    const TimelineRules& rules) {
    // A later clip of one name replaces an earlier one, as the player indexes them.
    std::map<std::string, pugi::xml_node> clips;
    for (pugi::xml_node clip : platform::xml::children(root)) clips[clip.attribute("name").value()] = clip;

    std::map<std::string, std::vector<std::string>> uses;
    for (auto& [clipName, clip] : clips) {
        std::string where = fileName + ": clip " + platform::text::quoted(clipName);
        auto& out = uses[clipName];
        for (pugi::xml_node layer : platform::xml::children(clip)) {
            for (pugi::xml_node keyframe : platform::xml::children(layer)) {
                if (rules.strict) {
                    double number = numberAttr(keyframe, "number");
                    if (number < 1 || number != std::floor(number))
                        return fail(error, where + " has a keyframe numbered " + platform::text::quoted(keyframe.attribute("number").value()) +
                                               "; keyframes count whole frames from 1");
                }
                for (pugi::xml_node element : platform::xml::children(keyframe)) {
                    std::string type = element.attribute("type").value();
                    std::string instance = element.attribute("instanceName").value();
                    if (type == "movieclip") {
                        if (!buildsPrototype(element)) continue;
                        std::string proto = element.attribute("prototypeName").value();
                        if (clips.count(proto))
                            out.push_back(proto);
                        else if (rules.strict)
                            return fail(error, where + ": element " + platform::text::quoted(instance) + " uses the prototype " + platform::text::quoted(proto) +
                                                   ", which the file does not hold");
                    } else if (type == "bitmap") {
                        if (rules.strict && rules.hasTexture && !rules.hasTexture(instance))
                            return fail(error, where + ": bitmap " + platform::text::quoted(instance) + " has no picture in the file");
                    } else if (type != "textfield" && rules.strict) {
                        return fail(error, where + ": element " + platform::text::quoted(instance) + " has the unknown type " + platform::text::quoted(type));
                    }
                }
            }
        }
    }

    // Depth-first walk with its own stack, so that its depth never follows the input's. A clip
    // met again while it is still open contains itself; a chain longer than MAX_CHAIN is
    // refused, counting the clips below one already walked by its known height.
    enum State { Unseen, Open, Done };
    std::map<std::string, State> state;
    std::map<std::string, size_t> height; // longest chain from a walked clip, itself included
    struct Frame {
        const std::string* name;
        size_t next = 0;
        size_t height = 1;
    };
    std::vector<Frame> path;
    auto tooDeep = [&](const std::string& below) {
        return fail(error, fileName + ": clip " + platform::text::quoted(*path.front().name) + " nests clips more than " +
                               std::to_string(MAX_CHAIN) + " deep (through " + platform::text::quoted(*path.back().name) + " into " +
                               platform::text::quoted(below) + ")");
    };
    for (auto& [start, clip] : clips) {
        if (state[start] != Unseen) continue;
        state[start] = Open;
        path.push_back({&start});
        while (!path.empty()) {
            Frame& top = path.back();
            const auto& next = uses[*top.name];
            if (top.next == next.size()) {
                state[*top.name] = Done;
                height[*top.name] = top.height;
                const size_t h = top.height;
                path.pop_back();
                if (!path.empty()) path.back().height = std::max(path.back().height, h + 1);
                continue;
            }
            const std::string& child = next[top.next++];
            State s = state[child];
            if (s == Open) {
                std::string cycle;
                size_t from = 0;
                while (*path[from].name != child) ++from;
                for (size_t i = from; i < path.size(); ++i) cycle += platform::text::quoted(*path[i].name) + " > ";
                cycle += platform::text::quoted(child);
                return fail(error, fileName + ": clip " + platform::text::quoted(child) + " contains itself (" + cycle + ")");
            }
            if (s == Done) {
                if (path.size() + height[child] > MAX_CHAIN) return tooDeep(child);
                top.height = std::max(top.height, height[child] + 1);
                continue;
            }
            if (path.size() + 1 > MAX_CHAIN) return tooDeep(child);
            state[child] = Open;
            path.push_back({&child});
        }
    }
    return true;
}

} // namespace pellix
