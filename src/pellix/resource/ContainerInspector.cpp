/*
 * Turns the bytes of a container into a readable text listing: its entries, its atlas pages with
 * their sub-textures, then its animations or its clips. describe() reads the container, gathers
 * the sub-texture names of all pages in one set, and hands that set with the main XML to the
 * matching listing, which marks the frames or bitmaps that have no picture. The attributes are
 * read with the same helpers as in ContainerCheck, so both see the same numbers. The text is
 * appended to out step by step.
 */
#include "pellix/resource/ContainerInspector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "pellix/resource/ContainerCheck.h"
#include "pellix/resource/ContainerReader.h"
#include "platform/ScriptValue.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/display/TextureAtlas.h"

namespace pellix {

namespace {

std::string num(double v) { return platform::script::numberToString(v); }

// Prints six decimals and strips the zeros at the end: 0.5 gives "0.5 s". For 10 the loop stops at
// the point in "10.", which is removed next, so the zero of 10 itself stays.
std::string seconds(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s + " s";
}

std::string attr(pugi::xml_node n, const char* name) { return n.attribute(name).value(); }

std::vector<pugi::xml_node> elements(pugi::xml_node node) { return platform::xml::children(node); }

void describeAnimations(pugi::xml_node root, const std::set<std::string>& textures, std::string& out) {
    auto anims = elements(root);
    out += "animations: " + std::to_string(anims.size()) + "\n";
    for (auto a : anims) {
        double fps = ContainerCheck::intAttr(a, "frameRate");
        double sx = ContainerCheck::numberAttr(a, "scaleX"), sy = ContainerCheck::numberAttr(a, "scaleY");
        auto frames = elements(a);
        // The frame lines are gathered apart because the heading above them holds totals known
        // only after the loop.
        std::string lines;
        double previous = 0, total = 0;
        size_t kept = 0;
        for (auto f : frames) {
            double n = ContainerCheck::intAttr(f, "number");
            // A frame lasts from the number before it to its own: at rate 10, the numbers 3 and 5
            // give 0.3 s and 0.2 s. previous moves on for a left-out frame too, so its time is not
            // handed to the next frame; it is just missing from the total.
            double d = (n - previous) / fps;
            previous = n;
            // Whitespace around the name in the XML would keep it from matching a sub-texture.
            std::string t = platform::text::trim(platform::xml::text(f));
            bool has = textures.count(t) != 0;
            lines += "    frame " + num(n) + "  " + t + "  " + seconds(d);
            if (has) {
                total += d;
                ++kept;
            } else {
                lines += "  (no such sub-texture: left out)";
            }
            lines += "\n";
        }
        // A scale of 0, which is also how a missing one reads, is shown as 1.
        out += "  " + platform::text::quoted(attr(a, "name")) + "  frameRate " + num(fps) + "  pivot " +
               num(ContainerCheck::numberAttr(a, "pivotX")) + "," + num(ContainerCheck::numberAttr(a, "pivotY")) +
               "  scale " + num(sx == 0 ? 1 : sx) + "," + num(sy == 0 ? 1 : sy) + "  " + std::to_string(kept) + " of " +
               std::to_string(frames.size()) + " frames  total " + seconds(total) + "\n" + lines;
    }
}

// Values appear as numberAttr reads them, so a missing scale or alpha shows as 0, unlike the scale
// in describeAnimations.
std::string placement(pugi::xml_node e) {
    auto n = [&](const char* k) { return num(ContainerCheck::numberAttr(e, k)); };
    std::string s = "  at " + n("x") + "," + n("y") + "  pivot " + n("centerPointX") + "," + n("centerPointY") +
                    "  scale " + n("scaleX") + "," + n("scaleY") + "  alpha " + n("alpha") + "  rotate " + n("rotate") +
                    "  depth " + n("depth");
    if (ContainerCheck::numberAttr(e, "tweenStart") == 1) s += "  tween start";
    if (ContainerCheck::numberAttr(e, "tweenEnd") == 1) s += "  tween end";
    return s;
}

void describeClips(pugi::xml_node root, const std::set<std::string>& textures, std::string& out) {
    auto clips = elements(root);
    out += "clips: " + std::to_string(clips.size()) + "\n";
    for (auto c : clips) {
        auto layers = elements(c);
        // Ends as the highest keyframe number on any layer, and stays 1 for a clip without
        // keyframes.
        int frames = 1;
        std::map<std::string, int> labels;
        // Layers go from last to first so that, for a label used twice, the upper layer overwrites
        // the lower one; within a layer the later keyframe wins.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            for (auto k : elements(*it)) {
                int number = platform::script::toInt32(ContainerCheck::numberAttr(k, "number"));
                frames = std::max(frames, number);
                if (!attr(k, "label").empty()) labels[attr(k, "label")] = number;
            }
        out += "  " + platform::text::quoted(attr(c, "name")) + "  " + std::to_string(layers.size()) + " layers  " +
               std::to_string(frames) + " frames";
        if (!labels.empty()) {
            out += "  labels:";
            // The map is ordered by key, so labels are listed by name, not by frame.
            for (auto& [l, n] : labels) out += " " + l + "=" + std::to_string(n);
        }
        out += "\n";
        for (size_t i = 0; i < layers.size(); ++i) {
            auto keyframes = elements(layers[i]);
            out += "    layer " + std::to_string(i) + (i == 0 ? " (top)" : "") + "  " +
                   std::to_string(keyframes.size()) + " keyframes\n";
            for (auto k : keyframes) {
                // The number is printed as written, while the frame count above uses its parsed
                // value, so a malformed number stays visible.
                out += "      keyframe " + attr(k, "number");
                if (!attr(k, "label").empty()) out += "  label " + platform::text::quoted(attr(k, "label"));
                if (!attr(k, "script").empty()) out += "  script " + platform::text::quoted(attr(k, "script"));
                out += "\n";
                for (auto e : elements(k)) {
                    std::string type = attr(e, "type"), name = attr(e, "instanceName");
                    out += "        " + type + " " + platform::text::quoted(name);
                    // buildsPrototype is also the test in checkTimelines, so listing and check
                    // agree on which nested clips are built.
                    if (type == "movieclip") {
                        if (ContainerCheck::buildsPrototype(e))
                            out += " <- " + platform::text::quoted(attr(e, "prototypeName"));
                        else
                            out += " (linkage " + platform::text::quoted(attr(e, "linkage")) + ": not built)";
                    } else if (type == "bitmap" && !textures.count(name)) {
                        // A bitmap finds its picture by its instanceName, on whichever page that
                        // is.
                        out += " (no such sub-texture: skipped)";
                    } else if (type == "textfield") {
                        // Width and height are turned into whole numbers; the other text
                        // attributes are shown as written.
                        out +=
                            "  " + std::to_string(platform::script::toInt32(ContainerCheck::numberAttr(e, "width"))) +
                            " x " + std::to_string(platform::script::toInt32(ContainerCheck::numberAttr(e, "height"))) +
                            "  text " + platform::text::quoted(attr(e, "text")) + "  font " +
                            platform::text::quoted(attr(e, "fontName")) + " " + attr(e, "fontSize") + "  color " +
                            attr(e, "color") + "  bold " + attr(e, "bold");
                        if (!attr(e, "filters").empty())
                            out += "  filters " + platform::text::quoted(attr(e, "filters"));
                        if (!attr(e, "hAlign").empty()) out += "  hAlign " + attr(e, "hAlign");
                    }
                    out += placement(e) + "\n";
                }
            }
        }
    }
}

} // namespace

// When the reader fails, out keeps its old content; when a page description fails, out holds the
// part written so far. So out is complete only on true.
bool ContainerInspector::describe(const std::string& name, const std::string& bytes, std::string& out,
                                  std::string* error) {
    ContainerReader reader;
    if (!reader.read(name, bytes, error)) return false;
    const auto& entries = reader.entries();
    out.clear();
    out += name + ": " + std::to_string(entries.size()) + " entries, " + std::to_string(reader.pageCount()) +
           " atlas pages\n";
    out += "entries:\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        out += "  " + std::to_string(i) + "  ";
        // Entries are numbered in pairs, a page's bitmap and then its description, with the main
        // XML last: entry 3 describes page 3 / 2 = 1, whose bitmap is entry 2.
        if (e.isXml)
            out += std::string("xml     ") +
                   (i + 1 == entries.size() ? "main" : "atlas description of page " + std::to_string(i / 2));
        else
            out += "bitmap  " + std::to_string(e.bitmap.width) + " x " + std::to_string(e.bitmap.height) +
                   (i / 2 < reader.pageCount() ? "" : "  (ignored)");
        out += "  (" + std::to_string(e.size) + " bytes)\n";
    }
    std::set<std::string> textures;
    out += "atlases:\n";
    for (size_t k = 0; k < reader.pageCount(); ++k) {
        const auto& page = entries[2 * k].bitmap;
        platform::TextureAtlas::Description d;
        // An exception from parse ends here and becomes a false return with its text, the same
        // form of failure as the reader's.
        try {
            d = platform::TextureAtlas::parse(reader.pageDescriptionText(k), name + " page " + std::to_string(k));
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return false;
        }
        out += "  page " + std::to_string(k) + "  " + std::to_string(page.width) + " x " + std::to_string(page.height) +
               "  " + std::to_string(d.regions.size()) + " sub-textures\n";
        for (auto& r : d.regions) {
            textures.insert(r.name);
            out += "    " + platform::text::quoted(r.name) + "  x " + num(r.region.x) + "  y " + num(r.region.y) +
                   "  w " + num(r.region.width) + "  h " + num(r.region.height) + "\n";
        }
    }
    pugi::xml_node root = reader.mainXml().root();
    // The extension decides, in any letter case; the length tests keep size() - 4 from wrapping on
    // a short name. Under another name the content decides: one child of the root with a frameRate
    // attribute means animations, and an empty root is listed as clips.
    std::string lname = platform::text::toLower(name);
    bool animations;
    if (lname.size() >= 4 && lname.compare(lname.size() - 4, 4, ".ani") == 0)
        animations = true;
    else if (lname.size() >= 4 && lname.compare(lname.size() - 4, 4, ".vsa") == 0)
        animations = false;
    else
        animations =
            root.first_child() && root.find_child([](pugi::xml_node n) { return bool(n.attribute("frameRate")); });
    if (animations)
        describeAnimations(root, textures, out);
    else
        describeClips(root, textures, out);
    return true;
}

} // namespace pellix
