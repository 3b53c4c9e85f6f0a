/*
 * Turns menu descriptions in XML into a packed container of timeline clips, tests a built
 * container against what the menus ask for, and draws a clip's first frame into a bitmap. A menu
 * source is parsed once for its name, packs and requirements; its stored text is parsed again when
 * a pack is built, this time with includes and then repeats expanded. The builder walks the
 * expanded tree from the menu's root down, adding clips and drawn pictures to one document shared
 * by the pack's menus, and passes that to the packer at the end. Checking loads the bytes back
 * through the framework, so it judges the packed result and not the source. Bad input ends a build
 * with an exception, while checking gathers its findings in a list.
 */
#include "Menus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <pugixml.hpp>

#include "MenuArt.h"
#include "Raster.h"
#include "Svg.h"
#include "backends/sdl/SdlPainter.h"
#include "pellix/display/Layer.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/ContainerPacker.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TextLayout.h"

namespace content::menus {

namespace {

// Being [[noreturn]], it may stand as the last statement of functions that must return a value,
// such as textStyle() and emitter().
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// The fallback stands in for a missing attribute, not for an empty one: filters="" on a text
// yields "" and so switches off the filters its style would bring.
std::string attr(pugi::xml_node n, const char* name, const std::string& fallback = {}) {
    pugi::xml_attribute a = n.attribute(name);
    return a ? std::string(a.value()) : fallback;
}
// A missing attribute gives the fallback, but one that is present must be a finite number to its
// last character: "12px", "" and "inf" all fail. The where text opens the message, so that the
// author of a menu can find the element.
double number(pugi::xml_node n, const char* name, double fallback, const std::string& where) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    std::string v = a.value();
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !std::isfinite(d))
        fail(where + ": <" + n.name() + "> " + name + "=\"" + v + "\" is no number");
    return d;
}
// Writes at most three decimals and drops what carries no value: 12.5 goes from "12.500" to
// "12.5", 3 from "3.000" to "3". The point stops the stripping of zeros, so 100 stays "100". A
// tiny negative such as -0.0004 would end as "-0" and is written "0".
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    std::string s = b;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}
// Splits at white space of any length, so no empty word comes out; text() relies on that when it
// reads the last character of a word.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
// Splits at commas and wants a number in each item, so "1,,3" fails on the empty one in the
// middle. A trailing comma adds no item.
std::vector<double> numberList(const std::string& s, const std::string& where) {
    std::vector<double> out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        double d = std::strtod(item.c_str(), &end);
        if (item.empty() || *end != '\0') fail(where + ": '" + s + "' is no list of numbers");
        out.push_back(d);
    }
    return out;
}

// ---- the source: repeats expanded, requirements read ---------------------------------------

void substitute(pugi::xml_node n, int i) {
    // For i = 3, {nn} becomes "03", {n} becomes "3" and {i} becomes "2". The walk goes down
    // through attributes and text alike, so tokens inside a nested repeat take the outer number
    // before that repeat is expanded itself.
    char nn[16];
    std::snprintf(nn, sizeof nn, "%02d", i);
    auto fix = [&](std::string v) {
        for (auto [token, value] : {std::pair<std::string, std::string>{"{nn}", nn},
                                    {"{n}", std::to_string(i)},
                                    {"{i}", std::to_string(i - 1)}}) {
            // Searches again from the start until the token is gone. This ends because the values
            // put in hold no braces and so cannot form a new token.
            for (size_t p; (p = v.find(token)) != std::string::npos;) v.replace(p, token.size(), value);
        }
        return v;
    };
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) a.set_value(fix(a.value()).c_str());
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            substitute(c, i);
        else if (c.type() == pugi::node_pcdata)
            c.set_value(fix(c.value()).c_str());
    }
}

// <repeat n="4" dx="0" dy="110" [start="1"]> puts its children n times, moved by (dx, dy) each
// time, with {n} (start..), {nn} (two digits) and {i} ({n} - 1) filled into every attribute below.
void expandRepeats(pugi::xml_node parent, const std::string& where) {
    for (pugi::xml_node c = parent.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && std::string(c.name()) == "repeat") {
            // A missing n counts as 0 and is refused by the range check that follows; the upper
            // bound keeps a mistyped count from flooding the menu.
            int count = int(number(c, "n", 0, where));
            if (count < 1 || count > 64) fail(where + ": <repeat> needs n between 1 and 64");
            double dx = number(c, "dx", 0, where), dy = number(c, "dy", 0, where);
            int start = int(number(c, "start", 1, where));
            // The numbers run from start, not from 1: start="5" with n="3" gives 5, 6 and 7.
            for (int i = start; i < start + count; ++i) {
                for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling()) {
                    if (k.type() != pugi::node_element) continue;
                    // Inserting before the repeat keeps the copies in order and in the place of
                    // the repeat among its siblings, which matters because later elements are
                    // drawn above earlier ones.
                    pugi::xml_node copy = parent.insert_copy_before(k, c);
                    substitute(copy, i);
                    // Read after the substitution, so a token inside x or y already counts as its
                    // number here.
                    double x = number(copy, "x", 0, where), y = number(copy, "y", 0, where);
                    // The offset counts from the first copy, which stays where it is: y="50" with
                    // dy="110" and n="4" gives 50, 160, 270 and 380. With dx = 0 the attribute is
                    // left alone, or left out.
                    if (dx != 0)
                        (copy.attribute("x") ? copy.attribute("x") : copy.append_attribute("x")) =
                            num(x + dx * (i - start)).c_str();
                    if (dy != 0)
                        (copy.attribute("y") ? copy.attribute("y") : copy.append_attribute("y")) =
                            num(y + dy * (i - start)).c_str();
                }
            }
            // Expand what was put in place of the repeat (nested repeats), then drop it.
            pugi::xml_node first = c.previous_sibling();
            parent.remove_child(c);
            (void)first;
            // Starts over at the first child, as the copies now stand before the place where the
            // walk was, and a repeat among them would be missed otherwise. This ends since a pass
            // through here removes one repeat and nesting is finite; siblings already done are
            // merely walked again.
            c = parent.first_child();
            continue;
        }
        if (c.type() == pugi::node_element) expandRepeats(c, where);
        c = next;
    }
}

// <include file="parts/x.xml"/> puts the children of that file's root element in its place;
// the path is relative to the menu's folder and may not leave it.
void expandIncludes(pugi::xml_node parent, const std::string& dir, const std::string& where, int depth = 0) {
    // The depth grows with includes inside included elements, not with plain nesting of elements,
    // so deep menus are fine while a part that keeps including itself ends in an error instead of
    // endless recursion.
    if (depth > 8) fail(where + ": includes nest too deep");
    for (pugi::xml_node c = parent.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && std::string(c.name()) == "include") {
            std::string file = attr(c, "file");
            // A plain test of the text: an absolute path or two dots in a row anywhere is refused,
            // so even a name like "a..b.xml" does not pass.
            if (file.empty() || file[0] == '/' || file.find("..") != std::string::npos)
                fail(where + ": <include file=\"" + file + "\"> must name a file inside the menus folder");
            pugi::xml_document part;
            std::string path = dir + "/" + file;
            if (!part.load_string(readText(path).c_str())) fail(where + ": " + path + " cannot be read as XML");
            double dx = number(c, "dx", 0, where), dy = number(c, "dy", 0, where);
            // Adds to the element's own position, with a missing x or y taken as 0. An element
            // without w takes its width from what lies right of x, so moving it by dx = 20 also
            // makes it 20 narrower.
            auto shift = [&](pugi::xml_node n) {
                if (dx != 0)
                    (n.attribute("x") ? n.attribute("x") : n.append_attribute("x")) =
                        num(number(n, "x", 0, where) + dx).c_str();
                if (dy != 0)
                    (n.attribute("y") ? n.attribute("y") : n.append_attribute("y")) =
                        num(number(n, "y", 0, where) + dy).c_str();
            };
            for (pugi::xml_node k : part.document_element().children()) {
                if (k.type() != pugi::node_element) continue;
                // The copy is deep and belongs to the menu's document, so it outlives the part's
                // document, which ends with this block.
                pugi::xml_node copy = parent.insert_copy_before(k, c);
                // dx, dy move the part's elements (those of its frames too).
                if (std::string(copy.name()) == "frame") {
                    for (pugi::xml_node e : copy.children())
                        if (e.type() == pugi::node_element) shift(e);
                } else {
                    shift(copy);
                }
                expandIncludes(copy, dir, where, depth + 1);
            }
            parent.remove_child(c);
        } else if (c.type() == pugi::node_element) {
            // The depth is passed on unchanged, since going down into a plain element is no
            // further include.
            expandIncludes(c, dir, where, depth);
        }
        c = next;
    }
}

// Reads lines such as "button shop/button_ok menu/button_back:3": one kind, then as many paths as
// wanted, each giving a requirement of its own. Blank lines are skipped. Just the menu element's
// direct <require> children are read, and parseMenuSource() calls this before includes are
// expanded, so a <require> in an included part does not count.
std::vector<Requirement> readRequirements(pugi::xml_node menu, const std::string& where) {
    std::vector<Requirement> out;
    for (pugi::xml_node req : menu.children("require")) {
        std::istringstream lines(req.text().get());
        for (std::string line; std::getline(lines, line);) {
            auto w = words(line);
            if (w.empty()) continue;
            Requirement::Kind kind;
            if (w[0] == "button")
                kind = Requirement::Kind::Button;
            else if (w[0] == "clip")
                kind = Requirement::Kind::Clip;
            else if (w[0] == "text")
                kind = Requirement::Kind::Text;
            else if (w[0] == "bitmap")
                kind = Requirement::Kind::Bitmap;
            else if (w[0] == "any")
                kind = Requirement::Kind::Any;
            else
                fail(where + ": <require> line '" + line + "' must begin with button, clip, text, bitmap or any");
            if (w.size() < 2) fail(where + ": <require> line '" + line + "' names nothing");
            for (size_t i = 1; i < w.size(); ++i) {
                Requirement r;
                r.kind = kind;
                r.path = w[i];
                // The last colon splits off the number of frames: "door:3" asks for a part "door"
                // with at least 3 frames. A suffix that is no number reads as 0 and is refused. An
                // "@" in the path stays in place for lookUp() to read.
                auto colon = r.path.rfind(':');
                if (colon != std::string::npos) {
                    r.minFrames = std::atoi(r.path.c_str() + colon + 1);
                    r.path.resize(colon);
                    if (r.minFrames < 1) fail(where + ": '" + w[i] + "' asks for no frames");
                }
                // Raised after the suffix is read: a button needs its up and its pressed frame, so
                // "button_ok:1" still asks for 2, while "button_ok:3" keeps its 3.
                if (kind == Requirement::Kind::Button) r.minFrames = std::max(r.minFrames, 2);
                out.push_back(r);
            }
        }
    }
    return out;
}

// ---- building the clips --------------------------------------------------------------------

struct TextStyle {
    // Defaults that a style name brings; the attributes size, color and filters of a <text>
    // replace them one by one.
    double size;
    std::string color;
    std::string filters;
};
const char* kOutlineGlow =
    "name:glowFilter,color:0x2a1608,alpha:1,blurX:3,blurY:3,strength:12,quality:medium,inner:false,knockout:false";
// An unknown style fails instead of falling back to another look, so a typing error shows up at
// build time.
TextStyle textStyle(const std::string& style, const std::string& where) {
    if (style == "title") return {34, "0xffffff", kOutlineGlow};
    if (style == "label") return {26, "0xffffff", kOutlineGlow};
    if (style == "number") return {28, "0xffe45c", kOutlineGlow};
    if (style == "body") return {20, "0x3b210d", ""};
    if (style == "small") return {16, "0x3b210d", ""};
    if (style == "light") return {20, "0xffffff", kOutlineGlow};
    fail(where + ": unknown text style '" + style + "'");
}
const char* kFont = "Arial Rounded MT Bold";

// True when the text, laid out as the game's text field lays it out, fits the box: every word
// on a line of its own at worst, every line inside the box's height.
} // namespace

// Stands outside the unnamed namespace and can thus be called from other files. In here it serves
// both the build, for texts the code will write later, and the check of the finished pack, so the
// two judge by the same measure.
bool fitsBox(const std::string& text, const std::string& font, double size, bool bold, double w, double h) {
    auto& fonts = platform::FontRegistry::instance();
    int px = int(std::lround(size));
    double lineH = fonts.lineHeight(font, px, bold);
    auto measure = [&](std::string_view s) { return fonts.measure(font, px, bold, s); };
    // The gutter is taken off on both sides, so words are measured against the inner width of the
    // field.
    double avail = w - 2 * platform::TextLayout::kGutter;
    // The test at the end looks at height alone, so a word wider than a line has to be caught
    // here.
    for (auto& word : words(text))
        if (measure(word) > avail) return false;
    auto lay = platform::TextLayout::layout(text, w, h, lineH, measure, platform::HAlign::Left, platform::VAlign::Top);
    // Three lines of 24 need 72 plus the two gutters. The half pixel of slack keeps a box that
    // matches the need exactly from failing over a rounding difference.
    return double(lay.lines.size()) * lineH + 2 * platform::TextLayout::kGutter <= h + 0.5;
}

namespace {

// The room an element may fill, in its parent's coordinates. The defaults are the stage size,
// which renderFirstFrame() uses for its canvas as well.
struct Box {
    double w = 640, h = 960;
};

// Collects the clips and pictures of one pack. Call addMenu() for the menus first and container()
// once after them. Pictures, their names and prototype names are shared over the whole pack, while
// the cache of built elements lasts for one menu.
class PackBuilder {
public:
    PackBuilder(const LocTable& loc) : loc_(loc) { root_ = out_.append_child("timelines"); }

    void addMenu(const MenuSource& m) {
        menu_ = m.name;
        // Kept as a member so that errors deep inside nested clips can still name the menu and its
        // file.
        where_ = m.file + " (menu " + m.name + ")";
        pugi::xml_document doc;
        if (!doc.load_string(m.text.c_str())) fail(where_ + ": cannot be read as XML");
        pugi::xml_node src = doc.document_element();
        // For "menus/shop.xml" this is "menus", for a bare "shop.xml" it is "."; includes are
        // looked up from there.
        std::string dir = m.file.find('/') == std::string::npos ? "." : m.file.substr(0, m.file.rfind('/'));
        // Includes go first, so that repeats inside an included part, and parts included inside a
        // repeat, are there in full when the repeats are expanded. It follows that a file name
        // cannot hold a repeat's {n}.
        expandIncludes(src, dir, where_);
        expandRepeats(src, where_);
        int frames = int(number(src, "frames", 1, where_));
        // The root clip bears the menu's bare name, since checkPack() and renderFirstFrame() ask
        // for it by that name. Clips below it get names that begin with the menu's name and a
        // slash.
        buildClip(src, m.name, frames, Box{number(src, "w", 640, where_), number(src, "h", 960, where_)});
        // The keys are addresses of nodes in this call's document, which is freed on return. A
        // later menu may get nodes at the same addresses and would then be handed the prototypes
        // of this one.
        cache_.clear();
    }

    // Adds the image entries to the document itself, so a second call would list them twice.
    std::string container(const std::string& pack) {
        // Pictures are handed to the packer from memory under made-up paths.
        int i = 0;
        // Holds pointers into pictures_, which stays unchanged until packing is done.
        std::map<std::string, const platform::Bitmap*> byPath;
        for (auto& [name, bmp] : pictures_) {
            std::string file = "pictures/" + std::to_string(i++) + ".png";
            auto img = root_.prepend_child("image");
            img.append_attribute("name") = name.c_str();
            img.append_attribute("file") = file.c_str();
            // The document names "pictures/0.png", whereas the packer is given "menu-pictures" as
            // its folder and asks for the two joined. The key has to carry that folder, or the
            // lookup below finds nothing.
            byPath["menu-pictures/" + file] = &bmp;
        }
        std::ostringstream xml;
        out_.save(xml, "", pugi::format_raw);
        pellix::ContainerPacker packer({2048, 2, 6}, [&](const std::string& path) {
            auto it = byPath.find(path);
            if (it == byPath.end()) throw std::runtime_error("no picture for " + path);
            return *it->second;
        });
        std::string bytes, why;
        // The packer reports failure by its result and a reason; this turns it into the same
        // exception as other build errors.
        if (!packer.packTimelines(xml.str(), "menu-pictures", "menus of " + pack, bytes, &why)) fail(why);
        return bytes;
    }

private:
    // A part goes by two names: proto, unique in the pack, for its definition, and instance, for
    // the object inside its parent that the game code looks up.
    struct Proto {
        std::string proto;
        std::string instance;
    };

    // Hands out the wanted name the first time and then "#2", "#3" and so on: a second "shop/row"
    // becomes "shop/row#2". The name is reserved at once, so nested clips built meanwhile cannot
    // take it.
    std::string uniqueProto(const std::string& wanted) {
        std::string name = wanted;
        for (int k = 2; protos_.count(name); ++k) name = wanted + "#" + std::to_string(k);
        protos_.insert(name);
        return name;
    }

    // Layers are collected bottom-most first; the player reads the first layer as the top one.
    struct LayerOut {
        // Maps a frame number to the writers of its elements, in drawing order. They are functions
        // and not finished nodes, so that one list can be written into several keyframes. The
        // map's order also puts the keyframes out by rising number.
        std::map<int, std::vector<std::function<void(pugi::xml_node)>>> keyframes;
        std::map<int, std::string> labels;
    };

    // Sorts the children of src into layers, then writes the clip with those layers in reverse.
    // The emitters build nested clips on the way, so these land in the document ahead of the clip
    // that uses them.
    void buildClip(pugi::xml_node src, const std::string& protoName, int frames, Box box) {
        if (frames < 1 || frames > 400) fail(where_ + ": clip " + protoName + " needs between 1 and 400 frames");
        std::vector<LayerOut> layers;
        // Neighbours of one sort share a layer: plain elements one, <frame> elements another. For
        // two plain elements, two frames and one more plain element, three layers arise, and the
        // last element stays above the frames as in the source.
        enum class Run { None, Shared, Frames } run = Run::None;
        for (pugi::xml_node c : src.children()) {
            if (c.type() != pugi::node_element) continue;
            std::string tag = c.name();
            if (tag == "require") continue;
            // What follows goes on a layer of its own (the code may put its own layer between).
            if (tag == "layerbreak") {
                run = Run::None;
                continue;
            }
            if (tag == "frame") {
                if (run != Run::Frames) layers.emplace_back(), run = Run::Frames;
                int n = int(number(c, "n", 0, where_));
                if (n < 1 || n > frames)
                    fail(where_ + ": <frame n=\"" + attr(c, "n") + "\"> lies outside the " + std::to_string(frames) +
                         " frames of " + protoName);
                if (c.attribute("label")) layers.back().labels[n] = attr(c, "label");
                for (pugi::xml_node e : c.children())
                    if (e.type() == pugi::node_element) layers.back().keyframes[n].push_back(emitter(e, box, {}));
                // The bare lookup creates an entry without writers. An empty <frame n="5"/> thus
                // becomes an empty keyframe, which clears the layer from frame 5 on, instead of
                // vanishing.
                if (c.first_child() == pugi::xml_node()) layers.back().keyframes[n];
                continue;
            }
            if (c.attribute("at")) {
                // A tweened element has a layer to itself, as its keys would otherwise mix with
                // the keyframes of its neighbours. Resetting run makes the next plain element open
                // a new layer above it.
                layers.emplace_back();
                run = Run::None;
                animate(c, box, frames, layers.back());
                continue;
            }
            if (run != Run::Shared) layers.emplace_back(), run = Run::Shared;
            // Shown from frame 1; the loop below repeats it on the last frame, which the layer
            // needs to span the clip. A keyframe makes new texts and pictures, so one per frame
            // would hold a copy of each text for every frame of the clip.
            layers.back().keyframes[1].push_back(emitter(c, box, {}));
        }
        // A frame run shows its last frame up to the clip's end.
        for (auto& l : layers) {
            if (l.keyframes.empty()) continue;
            auto last = l.keyframes.rbegin();
            // The order of evaluation matters: C++17 evaluates the right side first. The reverse
            // iterator stands for whatever entry is last, so after the insertion on the left it
            // would refer to the new, empty entry. Labels are kept apart and are not repeated on
            // the added frame.
            if (last->first < frames) l.keyframes[frames] = last->second;
        }
        pugi::xml_node clip = root_.append_child("clip");
        clip.append_attribute("name") = protoName.c_str();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            pugi::xml_node layer = clip.append_child("layer");
            // A layer that gathered nothing still gets one empty keyframe, so that no layer is
            // written without any.
            if (it->keyframes.empty()) layer.append_child("keyframe").append_attribute("number") = 1;
            for (auto& [n, list] : it->keyframes) {
                pugi::xml_node k = layer.append_child("keyframe");
                k.append_attribute("number") = n;
                auto label = it->labels.find(n);
                if (label != it->labels.end()) k.append_attribute("label") = label->second.c_str();
                for (auto& e : list) e(k);
            }
        }
    }

    // An element shown at several keys with other placements, tweened from key to key.
    // at="1,20,40" with ax/ay (offsets), ascale, aalpha, arotate (degrees) lists, one value a key.
    void animate(pugi::xml_node e, Box box, int frames, LayerOut& layer) {
        auto keys = numberList(attr(e, "at"), where_);
        // An absent list gives the neutral value for all keys; a list that is present must match
        // the number of keys, as its values are paired with them by position.
        auto list = [&](const char* name, double fallback) {
            std::vector<double> v =
                e.attribute(name) ? numberList(attr(e, name), where_) : std::vector<double>(keys.size(), fallback);
            if (v.size() != keys.size())
                fail(where_ + ": " + name + " needs one value for each key of at=\"" + attr(e, "at") + "\"");
            return v;
        };
        auto ax = list("ax", 0), ay = list("ay", 0), as = list("ascale", 1), aa = list("aalpha", 1),
             ar = list("arotate", 0);
        for (size_t i = 0; i < keys.size(); ++i) {
            // Keys are cut to whole frames before they are compared, so "1,1.5" is refused because
            // both mean frame 1.
            int k = int(keys[i]);
            if (k < 1 || k > frames || (i && k <= int(keys[i - 1])))
                fail(where_ + ": at=\"" + attr(e, "at") + "\" must ascend within the clip's frames");
            // For at="1,20,40" the key at 1 starts a tween, the one at 20 ends one and starts the
            // next, and the one at 40 just ends one.
            Placement p{ax[i], ay[i], as[i], aa[i], ar[i], i + 1 < keys.size(), i > 0};
            layer.keyframes[k].push_back(emitter(e, box, p));
        }
        // In a clip of 60 frames whose last key is 40, this holds the final placement at frame 60
        // without tween marks, so the element rests from 40 on and its layer still spans the clip.
        if (int(keys.back()) < frames) {
            Placement p{ax.back(), ay.back(), as.back(), aa.back(), ar.back(), false, false};
            layer.keyframes[frames].push_back(emitter(e, box, p));
        }
    }

    // What a key changes on an element: offsets and rotation are added to the element's own, scale
    // and alpha multiplied with them. The defaults leave the element as it stands.
    struct Placement {
        double dx = 0, dy = 0, scale = 1, alpha = 1, rotate = 0;
        bool tweenStart = false, tweenEnd = false;
    };

    // Returns the writer of one element into a keyframe. Clips are built once, when first met.
    std::function<void(pugi::xml_node)> emitter(pugi::xml_node e, Box box, Placement p) {
        std::string tag = e.name();
        double x = number(e, "x", 0, where_), y = number(e, "y", 0, where_);
        // Without w or h an element reaches to the far edge of its box: x="40" in a box 640 wide
        // gives a width of 600.
        double w = number(e, "w", box.w - x, where_), h = number(e, "h", box.h - y, where_);
        double scale = number(e, "scale", 1, where_) * p.scale;
        double alpha = number(e, "alpha", 1, where_) * p.alpha;
        // The sources speak of degrees and the timeline of radians; 90 is written as 1.571.
        double rotate = (number(e, "rotate", 0, where_) + p.rotate) * M_PI / 180;
        // Scaled or turned elements turn about their centre.
        bool centred = e.attribute("at") && (e.attribute("ascale") || e.attribute("arotate"));
        double px = centred ? w / 2 : 0, py = centred ? h / 2 : 0;
        // The pivot is given in the element's own space, whose origin lies at (ox, oy) of the box.
        auto placeAt = [=](pugi::xml_node el, double ox, double oy) {
            // The pivot is put at its place in the parent and then named in the element's own
            // space. A tweened 100 wide picture at x="10" gets x = 60 and, with its margin m
            // starting at ox = -m, centerPointX = 50 + m. Without centring, x stays 10 and the
            // pivot is m, so the margin hangs over the left edge.
            el.append_attribute("x") = num(x + px + p.dx).c_str();
            el.append_attribute("y") = num(y + py + p.dy).c_str();
            el.append_attribute("centerPointX") = num(px - ox).c_str();
            el.append_attribute("centerPointY") = num(py - oy).c_str();
            el.append_attribute("scaleX") = num(scale).c_str();
            el.append_attribute("scaleY") = num(scale).c_str();
            el.append_attribute("alpha") = num(alpha).c_str();
            el.append_attribute("rotate") = num(rotate).c_str();
            if (p.tweenStart) el.append_attribute("tweenStart") = 1;
            if (p.tweenEnd) el.append_attribute("tweenEnd") = 1;
        };

        if (tag == "text") {
            auto t = text(e, w, h);
            // The writer runs later, after this function has returned, and perhaps for two
            // keyframes, so it captures copies.
            return [=](pugi::xml_node k) {
                pugi::xml_node el = k.append_child("textfield");
                el.append_attribute("instanceName") = t.name.c_str();
                // With its origin at t.dy the field gets a pivot of -t.dy when not centred, which
                // pushes it down by that much.
                placeAt(el, 0, t.dy);
                for (auto& [a, v] : t.attrs) el.append_attribute(a.c_str()) = v.c_str();
            };
        }
        if (isArtKind(tag)) {
            // Drawn here, once, and not in the writer: however many keyframes show it, they refer
            // to the same picture by name.
            std::string pic = picture(e, tag, int(std::lround(w)), int(std::lround(h)));
            const int m = artMargin(tag);
            std::string name = attr(e, "name");
            // Without a name, or with one ending in ".png", the picture goes straight into the
            // keyframe. A ".png" name is the name of the picture itself, not that of a part.
            if (name.empty() || endsWith(name, ".png")) {
                return [=](pugi::xml_node k) {
                    pugi::xml_node el = k.append_child("bitmap");
                    el.append_attribute("instanceName") = pic.c_str();
                    placeAt(el, -m, -m);
                };
            }
            // A named picture is a one-frame clip, so that the code can bind it like any part.
            Proto pr = proto(e, [&](const std::string& protoName) {
                pugi::xml_node clip = root_.append_child("clip");
                clip.append_attribute("name") = protoName.c_str();
                pugi::xml_node el = clip.append_child("layer").append_child("keyframe");
                el.append_attribute("number") = 1;
                el = el.append_child("bitmap");
                el.append_attribute("instanceName") = pic.c_str();
                // The margin is taken off inside the wrapping clip, so its origin is the corner of
                // the element's box and movieclip() can place it with an origin of 0.
                el.append_attribute("x") = -m;
                el.append_attribute("y") = -m;
            });
            return movieclip(pr, placeAt);
        }
        if (tag == "clip") {
            // Children count their positions from this clip's corner, and the clip's w and h
            // become the box that their default sizes are taken from.
            int frames = int(number(e, "frames", 1, where_));
            Proto pr = proto(e, [&](const std::string& protoName) { buildClip(e, protoName, frames, Box{w, h}); });
            return movieclip(pr, placeAt);
        }
        if (tag == "button") {
            Proto pr = proto(e, [&](const std::string& protoName) { buildButton(e, protoName, w, h); });
            return movieclip(pr, placeAt);
        }
        fail(where_ + ": unknown element <" + tag + ">");
    }

    // A template because placeAt is a lambda, whose type has no name; the returned writer keeps a
    // copy of it and of pr.
    template <class PlaceAt>
    std::function<void(pugi::xml_node)> movieclip(const Proto& pr, PlaceAt placeAt) {
        return [=](pugi::xml_node k) {
            pugi::xml_node el = k.append_child("movieclip");
            el.append_attribute("instanceName") = pr.instance.c_str();
            el.append_attribute("prototypeName") = pr.proto.c_str();
            el.append_attribute("linkage") = "0";
            placeAt(el, 0, 0);
        };
    }

    // One prototype per source element, however many keyframes show it; unnamed clips get a
    // name of their own so that each stays one object in its layer.
    Proto proto(pugi::xml_node e, const std::function<void(const std::string&)>& build) {
        // The node's address identifies a source element, so the keys of an animation, which call
        // emitter() once for each, all get the same prototype and instance name. That lets the
        // tween move one object.
        auto it = cache_.find(e.internal_object());
        if (it != cache_.end()) return it->second;
        std::string instance = attr(e, "name");
        // The counter runs on through the whole pack and the leading underscore sets such names
        // apart: the seventh unnamed part or text bears the number 7, as in "_part7".
        if (instance.empty()) instance = "_part" + std::to_string(++unnamed_);
        Proto pr{uniqueProto(menu_ + "/" + instance), instance};
        cache_[e.internal_object()] = pr;
        build(pr.proto);
        return pr;
    }

    // A button: frame 1 up, frame 2 pressed. Its label and children sit in a caption clip that
    // stays one object over both frames (so a text the code writes survives a press) and moves
    // down with the pressed face.
    void buildButton(pugi::xml_node e, const std::string& protoName, double w, double h) {
        std::string style = attr(e, "style", "green"), shape = attr(e, "shape", "pill"), glyph = attr(e, "glyph");
        auto face = [&](bool pressed) {
            ArtRequest r{"face",
                         int(std::lround(w)),
                         int(std::lround(h)),
                         {{"style", style}, {"shape", shape}, {"glyph", glyph}}};
            bool captioned = bool(e.attribute("label"));
            for (pugi::xml_node c : e.children()) captioned |= c.type() == pugi::node_element;
            // The glyph moves aside just when a caption shares the face with it; a button with
            // nothing but a glyph passes no glyphAt. A child element counts as a caption as much
            // as a label does.
            if (captioned && !glyph.empty()) r.attrs["glyphAt"] = "left";
            if (pressed) r.attrs["pressed"] = "1";
            // With no name wanted, buttons of the same look and size share their face pictures.
            return pictureFor(r, "");
        };
        std::string up = face(false), down = face(true);
        bool hasCaption = bool(e.attribute("label"));
        for (pugi::xml_node c : e.children()) hasCaption |= c.type() == pugi::node_element;
        Proto caption;
        if (hasCaption) {
            // The caption is written as if it were a source element and then built by buildClip()
            // like any other clip, so label texts go through the same localisation and fitting.
            // Without a holder attribute its name is empty and proto() gives it a numbered one.
            pugi::xml_node holder = buttonHolders_.append_child("clip");
            holder.append_attribute("name") = attr(e, "holder").c_str();
            if (e.attribute("label")) {
                pugi::xml_node t = holder.append_child("text");
                t.append_attribute("name") = attr(e, "labelName", "label_txt").c_str();
                t.append_attribute("text") = attr(e, "label").c_str();
                t.append_attribute("style") = attr(e, "textStyle", "label").c_str();
                // Copied just when set, so that otherwise the size of the text style holds.
                if (e.attribute("size")) t.append_attribute("size") = attr(e, "size").c_str();
                t.append_attribute("valign") = "center";
                // The sides stay clear by a third of the height, since the ends of the shape are
                // curved, and a glyph takes more on the left. For 240 x 90 with a glyph, pad is 30
                // and inset 54, so the label starts at 84 and is 126 wide, ending 30 short of the
                // right edge.
                double pad = shape == "round" ? 0 : h / 3;
                double inset = e.attribute("glyph") ? std::min(w, h) * 0.6 : 0;
                t.append_attribute("x") = num(pad + inset).c_str();
                t.append_attribute("w") = num(w - 2 * pad - inset).c_str();
                // The three pixels left out are those by which the caption sinks in the pressed
                // frame, so its box still ends within the button: 87 + 3 = 90. Change both
                // together.
                t.append_attribute("h") = num(h - 3).c_str();
            }
            // Child elements come after the label and so are drawn above it; their positions count
            // from the button's corner.
            for (pugi::xml_node c : e.children())
                if (c.type() == pugi::node_element) holder.append_copy(c);
            int holderFrames = int(number(e, "holderFrames", 1, where_));
            caption = proto(holder, [&](const std::string& name) { buildClip(holder, name, holderFrames, Box{w, h}); });
        }
        pugi::xml_node clip = root_.append_child("clip");
        clip.append_attribute("name") = protoName.c_str();
        // Written ahead of the face because the first layer is the top one; the other way round
        // the face would cover the caption.
        if (hasCaption) {
            pugi::xml_node layer = clip.append_child("layer");
            for (int f = 1; f <= 2; ++f) {
                pugi::xml_node k = layer.append_child("keyframe");
                k.append_attribute("number") = f;
                pugi::xml_node el = k.append_child("movieclip");
                el.append_attribute("instanceName") = caption.instance.c_str();
                el.append_attribute("prototypeName") = caption.proto.c_str();
                el.append_attribute("linkage") = "0";
                el.append_attribute("y") = f == 2 ? 3 : 0;
            }
        }
        // The face does change its object between the frames: up and pressed are two pictures,
        // both moved out by the margin they are drawn with.
        pugi::xml_node layer = clip.append_child("layer");
        for (int f = 1; f <= 2; ++f) {
            pugi::xml_node k = layer.append_child("keyframe");
            k.append_attribute("number") = f;
            pugi::xml_node el = k.append_child("bitmap");
            el.append_attribute("instanceName") = (f == 1 ? up : down).c_str();
            el.append_attribute("x") = -kArtMargin;
            el.append_attribute("y") = -kArtMargin;
        }
    }

    // A finished text: dy is how far the field moves down inside its element's box, and attrs are
    // written out in the order they were added.
    struct TextOut {
        std::string name;
        double dy = 0;
        std::vector<std::pair<std::string, std::string>> attrs;
    };

    // Settles what a text shows and how large its field is. The table gives the wording, the box
    // may shrink for centring, and the texts named by fits are then tried against that final box.
    // One that does not fit fails the build.
    TextOut text(pugi::xml_node e, double w, double h) {
        TextOut t;
        t.name = attr(e, "name");
        if (t.name.empty()) t.name = "_text" + std::to_string(++unnamed_);
        TextStyle st = textStyle(attr(e, "style", "body"), where_);
        double size = number(e, "size", st.size, where_);
        std::string value = attr(e, "text");
        // "$id" is a text of the table; a "$" before a digit is a price.
        if (value.size() > 1 && value[0] == '$' && !std::isdigit(static_cast<unsigned char>(value[1]))) {
            // Asked first so that the error can name the menu and the field; english() by itself
            // would throw with nothing but the id.
            if (!loc_.has(value))
                fail(where_ + ": text " + t.name + " uses " + value + ", which the localisation table lacks");
            value = loc_.english(value);
        }
        bool bold = attr(e, "bold", "1") != "0";
        std::string font = attr(e, "font", kFont);
        // fits="$id $prefix*" names the texts the code writes into this field; each must fit too.
        std::vector<std::string> alts;
        for (auto& id : words(attr(e, "fits"))) {
            std::vector<std::string> ids;
            // "$tip_*" stands for the ids in the table that begin with "$tip_"; a word without the
            // star is one id.
            if (id.back() == '*')
                ids = loc_.withPrefix(id.substr(0, id.size() - 1));
            else
                ids.push_back(id);
            // Looking at the first id is enough: the list holds either the single id as written or
            // ids that came out of the table. An empty list means that the prefix matched nothing.
            if (ids.empty() || !loc_.has(ids[0]))
                fail(where_ + ": text " + t.name + " fits " + id + ", which the localisation table lacks");
            alts.insert(alts.end(), ids.begin(), ids.end());
        }
        // Lets the alternatives be tried at another size than the one the field is built with, for
        // code that sets a smaller size along with a long text.
        double fitSize = number(e, "fitsSize", size, where_);
        // Timeline texts are top-aligned; a centred one gets a box of its own lines, moved down.
        if (attr(e, "valign") == "center") {
            auto& fonts = platform::FontRegistry::instance();
            int px = int(std::lround(size));
            double lineH = fonts.lineHeight(font, px, bold);
            auto measure = [&](std::string_view s) { return fonts.measure(font, px, bold, s); };
            // The box is made for the longest wording in lines, so a field whose alternatives take
            // two lines keeps room for two, even while its own text takes one.
            size_t lines = 1;
            // Alternatives are ids and have to be looked up, whereas the field's own value is
            // already wording; the same test below tells the two cases apart.
            for (auto& candidate : alts.empty() ? std::vector<std::string>{value} : alts) {
                const std::string& shown = alts.empty() ? candidate : loc_.english(candidate);
                auto lay = platform::TextLayout::layout(shown, w, h, lineH, measure, platform::HAlign::Left,
                                                        platform::VAlign::Top);
                lines = std::max(lines, lay.lines.size());
            }
            // The field's own text need not be among the alternatives, so its lines are counted
            // separately.
            auto own = platform::TextLayout::layout(value, w, h, lineH, measure, platform::HAlign::Left,
                                                    platform::VAlign::Top);
            lines = std::max(lines, own.lines.size());
            double need = double(lines) * lineH + 2 * platform::TextLayout::kGutter + 2;
            if (need < h) {
                // Rounding keeps whole pixels without cutting the text: with h = 90 and need =
                // 36.4 the field moves down by 26 and becomes 37 high. If the need fills the box
                // or more, nothing moves and the text starts at the top.
                t.dy = std::floor((h - need) / 2);
                h = std::ceil(need);
            }
        }
        // Comes after the centring, so the reduced height is the one tested, and with the same
        // rounding down as the width and height written below. The field's own text is not tried
        // here; checkTexts() does that on the built pack.
        for (auto& one : alts)
            if (!fitsBox(loc_.english(one), font, fitSize, bold, std::floor(w), std::floor(h)))
                fail(where_ + ": text " + t.name + " is too small for " + one + " (\"" + loc_.english(one) + "\")");
        t.attrs = {{"width", num(std::floor(w))},
                   {"height", num(std::floor(h))},
                   {"text", value},
                   {"fontName", font},
                   {"fontSize", num(size)},
                   {"color", attr(e, "color", st.color)},
                   {"bold", bold ? "1" : "0"},
                   {"filters", attr(e, "filters", st.filters)},
                   {"hAlign", attr(e, "align", "center")}};
        return t;
    }

    // The length is compared first, because the subtraction is unsigned and would wrap round for a
    // tail longer than s.
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }

    // Passes on the element's attributes wholesale, so an art kind can take new ones without a
    // change here; pictureFor() removes those that concern the placement.
    std::string picture(pugi::xml_node e, const std::string& kind, int w, int h) {
        ArtRequest r{kind, w, h, {}};
        for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) r.attrs[a.name()] = a.value();
        std::string name = attr(e, "name");
        return pictureFor(r, endsWith(name, ".png") ? name : "");
    }

    // Draws a picture once per distinct drawing; the same drawing asked again is shared.
    std::string pictureFor(ArtRequest r, const std::string& wantedName) {
        // Position, scale and animation belong to the timeline and not to the drawing. With them
        // gone, two elements that look alike but stand in different places yield the same SVG and
        // share a picture.
        for (const char* placement :
             {"x", "y", "w", "h", "name", "scale", "alpha", "rotate", "at", "ax", "ay", "ascale", "aalpha", "arotate"})
            r.attrs.erase(placement);
        std::string svg;
        try {
            // The SVG is made even for a drawing that already exists, because its text is the key
            // by which equal drawings are recognised; turning it into pixels is spared.
            svg = artSvg(r);
        } catch (const std::exception& ex) {
            fail(where_ + ": " + ex.what());
        }
        // A caller without a wish gets whatever name the drawing already has. One that wants a
        // different name cannot be given the known picture, so the drawing goes on to be stored
        // under that name as well.
        auto known = bySvg_.find(svg);
        if (known != bySvg_.end() && (wantedName.empty() || wantedName == known->second)) return known->second;
        std::string name = wantedName;
        if (name.empty()) {
            // Built from kind, size and up to six digits of the SVG's hash, as in "face_240x90_"
            // and the digits. Different drawings may agree in all of these, so the loop adds "_2",
            // "_3" until the name is free.
            std::string base = r.kind + "_" + std::to_string(r.width) + "x" + std::to_string(r.height) + "_" +
                               std::to_string(std::hash<std::string>{}(svg) % 1000000);
            name = base;
            for (int k = 2; pictures_.count(name); ++k) name = base + "_" + std::to_string(k);
        } else if (pictures_.count(name)) {
            fail(where_ + ": the picture name " + name + " is given to two different drawings");
        }
        try {
            const int m = artMargin(r.kind);
            // The bitmap is larger than the element by the margin on all four sides, which is why
            // the places that show it move it by -m.
            pictures_[name] = toBitmap(renderSvg(svg, r.width + 2 * m, r.height + 2 * m));
        } catch (const std::exception& ex) {
            fail(where_ + ": " + r.kind + " cannot be drawn: " + ex.what());
        }
        // emplace leaves an existing entry alone, so a drawing keeps the first name it was stored
        // under for later sharing.
        bySvg_.emplace(svg, name);
        return name;
    }

    // Held by reference, so the table has to outlive the builder.
    const LocTable& loc_;
    pugi::xml_document out_;
    // A handle into out_ and not a tree of its own; it stays valid as long as out_ does.
    pugi::xml_node root_;
    // Keeps the made-up caption elements for the builder's lifetime. Their addresses serve as keys
    // in cache_, so a document local to buildButton() could free one and let a later caption get
    // the same address.
    pugi::xml_document buttonHolders_;
    std::string menu_, where_;
    // From the address of a source node to its prototype; emptied after each menu.
    std::map<void*, Proto> cache_;
    std::set<std::string> protos_;
    std::map<std::string, platform::Bitmap> pictures_;
    // From SVG text to the name of the picture first stored for it.
    std::map<std::string, std::string> bySvg_;
    int unnamed_ = 0;
};

// ---- checking a built pack through the framework ---------------------------------------------

const char* kindName(Requirement::Kind k) {
    switch (k) {
    case Requirement::Kind::Button: return "button";
    case Requirement::Kind::Clip: return "clip";
    case Requirement::Kind::Text: return "text";
    case Requirement::Kind::Bitmap: return "bitmap";
    // Covers Kind::Any, which asks merely that something of that name exists.
    default: return "part";
    }
}

// Walks the path in the clip; empty when found as asked, else what is wrong.
std::string lookUp(pellix::VffClip& root, const Requirement& r) {
    // For "lid@2/button_ok" it finds lid, moves it to frame 2 and looks for button_ok there, since
    // a part may exist on certain frames alone. This leaves clips on other frames than before, so
    // the caller passes an instance it does not use for anything else.
    pellix::VffClip* clip = &root;
    std::shared_ptr<platform::DisplayObject> found;
    std::string walked;
    std::istringstream steps(r.path);
    std::vector<std::string> parts;
    for (std::string s; std::getline(steps, s, '/');) parts.push_back(s);
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        int frame = 0;
        auto at = name.find('@');
        if (at != std::string::npos) {
            frame = std::atoi(name.c_str() + at + 1);
            name.resize(at);
        }
        // The step before found something that is not a clip, so there is nothing to search in.
        if (!clip) return "'" + walked + "' is no clip, so it has no part " + name;
        found = clip->getProperty(name);
        // Grows without the "@" parts and step by step, so a message names exactly how far the
        // path led.
        walked += (walked.empty() ? "" : "/") + name;
        if (!found) return "there is no '" + walked + "'";
        auto asClip = std::dynamic_pointer_cast<pellix::VffClip>(found);
        if (frame > 0) {
            if (!asClip) return "'" + walked + "' is no clip, so it has no frame " + std::to_string(frame);
            if (asClip->totalFrames() < frame) return "'" + walked + "' has no frame " + std::to_string(frame);
            asClip->gotoAndStop(frame);
        }
        // A bare pointer, null for parts that are no clips; found keeps the object alive until the
        // next step has been looked up.
        clip = asClip.get();
    }
    auto asClip = std::dynamic_pointer_cast<pellix::VffClip>(found);
    switch (r.kind) {
    case Requirement::Kind::Button:
    case Requirement::Kind::Clip:
        if (!asClip) return "'" + r.path + "' is not a clip";
        if (asClip->totalFrames() < r.minFrames)
            return "'" + r.path + "' has " + std::to_string(asClip->totalFrames()) + " frames, not " +
                   std::to_string(r.minFrames);
        // rfind with position 0 can match just at the start, so this asks that the part's own name
        // begins with "button", wherever the part sits.
        if (r.kind == Requirement::Kind::Button && parts.back().rfind("button", 0) != 0)
            return "'" + r.path + "' is no button name";
        break;
    case Requirement::Kind::Text:
        if (!std::dynamic_pointer_cast<pellix::TextField>(found)) return "'" + r.path + "' is not a text field";
        break;
    case Requirement::Kind::Bitmap:
        if (!std::dynamic_pointer_cast<platform::Image>(found)) return "'" + r.path + "' is not a picture";
        break;
    default: break;
    }
    return {};
}

// Every text on show, on every frame of every clip it sits in, must fit its box.
void checkTexts(platform::DisplayObject& obj, const std::string& path, const std::string& where,
                std::vector<std::string>& problems, std::set<std::string>& seen) {
    if (auto* tf = dynamic_cast<pellix::TextField*>(&obj)) {
        const auto& in = *tf->inner();
        // The key joins place and wording: a text that stays over many frames is judged once,
        // while another wording in the same place is judged anew.
        std::string key = path + "|" + in.text();
        if (!seen.insert(key).second || in.text().empty()) return;
        if (!fitsBox(in.text(), in.fontName(), in.fontSize(), in.bold(), in.boxWidth(), in.boxHeight()))
            problems.push_back(where + ": text '" + path + "' (\"" + in.text() + "\") does not fit its " +
                               num(in.boxWidth()) + " x " + num(in.boxHeight()) + " box");
        return;
    }
    auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&obj);
    if (!container) return;
    auto* clip = dynamic_cast<pellix::VffClip*>(&obj);
    // Looks at no more than the first 12 frames of a clip. Frames of nested clips multiply, so
    // three levels of 12 already mean 1728 visits.
    int frames = clip ? std::min(clip->totalFrames(), 12) : 1;
    for (int f = 1; f <= frames; ++f) {
        if (clip && frames > 1) clip->gotoAndStop(f);
        auto kids = container->children();
        for (auto& k : kids) {
            if (!k) continue;
            // Layers are the clip's own machinery, not parts.
            std::string sub = path;
            // The path thus reads as the game code would write it, with "?" for a part without a
            // name.
            if (!dynamic_cast<pellix::Layer*>(k.get()))
                sub = (path.empty() ? "" : path + "/") + (k->name().empty() ? "?" : k->name());
            checkTexts(*k, sub, where, problems, seen);
        }
    }
    // Leaves the clip on its first frame again, whichever frames were looked at.
    if (clip && frames > 1) clip->gotoAndStop(1);
}

} // namespace

// ---- public ----------------------------------------------------------------------------------

LocTable LocTable::parse(const std::string& xmlText, const std::string& source) {
    // Accepts a <localization> root with <item id="$..." English="..."> children and stops at the
    // first thing that differs, so a table that is returned is complete.
    pugi::xml_document doc;
    auto ok = doc.load_string(xmlText.c_str());
    if (!ok) fail(source + ": cannot be read as XML: " + ok.description());
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "localization") fail(source + ": the root element must be <localization>");
    LocTable t;
    for (pugi::xml_node item : root.children()) {
        if (item.type() != pugi::node_element) continue;
        if (std::string(item.name()) != "item")
            fail(source + ": unexpected <" + std::string(item.name()) + "> (only <item>)");
        std::string id = attr(item, "id");
        // The length test refuses a lone "$", which names nothing.
        if (id.size() < 2 || id[0] != '$') fail(source + ": the id '" + id + "' does not begin with $");
        // Asks for the attribute, not for content: English="" passes as an empty text.
        if (!item.attribute("English")) fail(source + ": " + id + " has no English text");
        // emplace does not overwrite and tells whether it inserted, which is how a repeated id is
        // noticed.
        if (!t.english_.emplace(id, attr(item, "English")).second) fail(source + ": " + id + " is given twice");
    }
    return t;
}

LocTable LocTable::read(const std::string& path) { return parse(readText(path), path); }

// Ids with a common prefix lie next to each other in the sorted table, so the walk starts at the
// first one not below the prefix and stops at the first without it: "$tip_" yields "$tip_1" and
// "$tip_2" and ends at "$title". No match gives an empty list.
std::vector<std::string> LocTable::withPrefix(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto it = english_.lower_bound(prefix); it != english_.end() && it->first.rfind(prefix, 0) == 0; ++it)
        out.push_back(it->first);
    return out;
}

// Returns a reference into the table, valid as long as the table is. An unknown id throws, so
// callers with a better message to give ask has() first.
const std::string& LocTable::english(const std::string& id) const {
    auto it = english_.find(id);
    if (it == english_.end()) throw std::out_of_range("no text " + id);
    return it->second;
}

// Reads the head of a menu and its requirements, and keeps the whole text for addMenu() to parse
// and expand later. Errors inside the menu's elements therefore show up when a pack is built, not
// here.
MenuSource parseMenuSource(const std::string& xmlText, const std::string& file) {
    pugi::xml_document doc;
    auto ok = doc.load_string(xmlText.c_str());
    if (!ok) fail(file + ": cannot be read as XML: " + ok.description());
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "menu") fail(file + ": the root element must be <menu>");
    MenuSource m;
    m.file = file;
    m.text = xmlText;
    m.name = attr(root, "name");
    m.packs = words(attr(root, "pack"));
    // The first pack named stands as the main one; inPack() looks at the whole list, so a menu may
    // go into several packs.
    m.pack = m.packs.empty() ? std::string() : m.packs[0];
    m.background = attr(root, "background");
    m.previewHide = attr(root, "previewHide");
    m.previewOver = attr(root, "previewOver");
    if (m.name.empty()) fail(file + ": <menu> has no name");
    if (m.packs.empty()) fail(file + ": menu " + m.name + " names no pack");
    for (auto& wanted : m.packs) {
        // Compared with the fixed list in packFiles(), so a misspelt pack is refused here and the
        // menu cannot silently be left out of all packs.
        bool known = false;
        for (auto& p : packFiles()) known |= p.pack == wanted;
        if (!known) fail(file + ": menu " + m.name + " names the unknown pack '" + wanted + "'");
    }
    m.required = readRequirements(root, file + " (menu " + m.name + ")");
    return m;
}

bool MenuSource::inPack(const std::string& p) const { return std::find(packs.begin(), packs.end(), p) != packs.end(); }

MenuSource readMenuSource(const std::string& path) { return parseMenuSource(readText(path), path); }

const std::vector<PackFiles>& packFiles() {
    // Made on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<PackFiles> files = {
        {"sharedMenus", "assets/sharedMenus.vsa", "assets/shared256.vsa"},
        {"outGameMenus", "assets/outGameMenus.vsa", "assets/outGameMenus.vsa"},
        {"inGameMenu", "assets/inGameMenu.vsa", "assets/inGame256.vsa"},
        {"slotMachineRewardAnimation", "assets/slotMachineRewardAnimation.vsa",
         "assets/slotMachineRewardAnimation256.vsa"},
        {"monkeyLogo", "assets/logoMonkey.vsa", "assets/logoMonkey256.vsa"},
        // Listed among the game's timelines though no scene loads it: the loading screen alone.
        {"gameLoading", "assets/gameLoading.vsa", "assets/gameLoading.vsa"},
    };
    return files;
}

// Builds from scratch the menus that name this pack; one that names two packs is built once in
// each. The first error ends the whole pack.
std::string buildPack(const std::string& pack, const std::vector<MenuSource>& menus, const LocTable& loc) {
    PackBuilder b(loc);
    std::set<std::string> names;
    for (auto& m : menus) {
        if (!m.inPack(pack)) continue;
        // Clips are found by menu name, so two sources of the same name in one pack would compete
        // for one clip.
        if (!names.insert(m.name).second) fail(m.file + ": menu " + m.name + " is made by two sources");
        b.addMenu(m);
    }
    // A pack without menus is an error and not an empty container.
    if (names.empty()) fail("no menu source goes into the pack " + pack);
    return b.container(pack);
}

std::vector<std::string> checkPack(const std::string& pack, const std::string& container,
                                   const std::vector<MenuSource>& menus) {
    std::vector<std::string> problems;
    pellix::VffResource res("assets/" + pack + ".vsa");
    std::string why;
    // Without a loaded pack nothing further can be tested, so this is then the one problem
    // reported.
    if (!res.loadFromBytes(pack + ".vsa", container, &why)) return {"pack " + pack + " does not load: " + why};
    for (auto& m : menus) {
        if (!m.inPack(pack)) continue;
        std::string where = "menu " + m.name + " (" + m.file + ")";
        auto clip = res.getInstance(m.name);
        if (!clip) {
            problems.push_back(where + ": the pack has no clip of that name");
            continue;
        }
        for (auto& r : m.required) {
            // A new instance for each requirement, because lookUp() moves clips to the frames a
            // path asks for, and an "@2" in one would otherwise change what the next one finds.
            auto fresh = res.getInstance(m.name);
            std::string wrong = lookUp(*fresh, r);
            if (!wrong.empty())
                problems.push_back(where + ": required " + kindName(r.kind) + " " + r.path + ": " + wrong);
            fresh->dispose();
        }
        // Begins empty for each menu, since paths count from the menu's root and would clash
        // between menus.
        std::set<std::string> seen;
        checkTexts(*clip, "", where, problems, seen);
        clip->dispose();
    }
    return problems;
}

// Returns null when the first resource is missing or has no clip of that name. The menu itself is
// taken from the first resource; the clips drawn below and above it may come from any of them.
std::unique_ptr<platform::Bitmap> renderFirstFrame(const std::vector<pellix::VffResource*>& resources,
                                                   const std::string& clipName, const std::string& background,
                                                   const std::string& hide, const std::string& over) {
    if (resources.empty() || !resources[0]) return nullptr;
    auto clip = resources[0]->getInstance(clipName);
    if (!clip) return nullptr;
    // Parts the code hides before the menu is first seen are hidden here too.
    for (auto& path : words(hide)) {
        // Goes down the path step by step, like lookUp() but without frames. If nothing is found
        // at a step, found ends up null and the path is passed over without an error.
        pellix::VffClip* at = clip.get();
        std::shared_ptr<platform::DisplayObject> found;
        std::istringstream steps(path);
        for (std::string s; at && std::getline(steps, s, '/');) {
            found = at->getProperty(s);
            at = dynamic_cast<pellix::VffClip*>(found.get());
        }
        if (found) found->setVisible(false);
    }
    // The order of the resources decides: the first that has the clip supplies it. A name that
    // none of them has is left out.
    auto clips = [&](const std::string& names) {
        std::vector<std::shared_ptr<pellix::VffClip>> out;
        for (auto& name : words(names)) {
            for (auto* r : resources) {
                if (r && r->hasClip(name)) {
                    out.push_back(r->getInstance(name));
                    break;
                }
            }
        }
        return out;
    };
    auto below = clips(background), above = clips(over);
    platform::SdlPainter painter(640, 960);
    painter.beginFrame(0xFF2F7A3A);
    // Later calls paint over earlier ones, so the background goes first and the overlays last.
    for (auto& b : below) b->renderTree(painter, platform::Matrix(), 1.0f);
    clip->renderTree(painter, platform::Matrix(), 1.0f);
    for (auto& a : above) a->renderTree(painter, platform::Matrix(), 1.0f);
    painter.endFrame();
    // The caller gets a bitmap of its own, as the painter ends with this function.
    auto out = std::make_unique<platform::Bitmap>(painter.frame());
    clip->dispose();
    for (auto& b : below) b->dispose();
    for (auto& a : above) a->dispose();
    return out;
}

} // namespace content::menus
