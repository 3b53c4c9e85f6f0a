#include "pellix/resource/ContainerCheck.h"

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

    // Depth-first walk; a clip met again while it is still open contains itself.
    enum State { Unseen, Open, Done };
    std::map<std::string, State> state;
    std::vector<std::string> path;
    std::string cycle, cycleStart;
    std::function<bool(const std::string&)> visit = [&](const std::string& name) -> bool {
        state[name] = Open;
        path.push_back(name);
        for (auto& next : uses[name]) {
            State s = state[next];
            if (s == Open) {
                size_t from = 0;
                while (path[from] != next) ++from;
                for (size_t i = from; i < path.size(); ++i) cycle += platform::text::quoted(path[i]) + " > ";
                cycle += platform::text::quoted(next);
                cycleStart = next;
                return false;
            }
            if (s == Unseen && !visit(next)) return false;
        }
        path.pop_back();
        state[name] = Done;
        return true;
    };
    for (auto& [name, clip] : clips) {
        if (state[name] != Unseen) continue;
        if (!visit(name))
            return fail(error, fileName + ": clip " + platform::text::quoted(cycleStart) + " contains itself (" + cycle + ")");
    }
    return true;
}

} // namespace pellix
