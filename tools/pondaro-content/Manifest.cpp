/*
 * Reads a pack's XML source together with the shared palette and expands it into a flat list of
 * pictures, each with every frame's template, size and parameters worked out. loadPack crosses the
 * colours of a picture with its `each` values, then calls frameParams for every frame of each
 * combination. Parameters are layered, and a later layer overrides an earlier one: palette
 * globals, the picture's params, the colour, the `each` variable, then the frame's own. Broken
 * rules are reported by throwing, which ends the load.
 */
#include "Manifest.h"

#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Raster.h"
#include "platform/Xml.h"

namespace content {

namespace {

using platform::xml::attr;
using platform::xml::children;

struct Palette {
    Params globals;                        // shared parameters of every template
    std::vector<std::string> order;        // colour names in palette order
    std::map<std::string, Params> colours; // colour name -> its parameters
};

// Splits at any run of whitespace, so no word is empty and blank text gives an empty list.
std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Replaces each {name} that vars knows; with k = 3, "mark_{k}" becomes "mark_3". Unknown
// placeholders stay as they are.
std::string replaceVars(std::string text, const Params& vars) {
    for (const auto& [k, v] : vars) {
        const std::string key = "{" + k + "}";
        for (std::size_t p; (p = text.find(key)) != std::string::npos;) text.replace(p, key.size(), v);
    }
    return text;
}

int readInt(const std::string& where, const std::string& text, int lo, int hi) {
    try {
        std::size_t used = 0;
        int v = std::stoi(text, &used);
        // Comparing the used length rejects text such as "12px", which stoi alone would read as
        // 12. Empty, non-numeric and overflowing text makes stoi throw; that is caught so that
        // every failure ends in the one message below.
        if (used == text.size() && v >= lo && v <= hi) return v;
    } catch (const std::exception&) {}
    throw std::runtime_error(where + ": '" + text + "' is not a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi));
}

// A single number means a square: "64" gives 64x64, "64x32" gives width 64 and height 32. Empty
// text is refused by readInt, which makes the size attribute compulsory.
void readSize(const std::string& where, const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        w = h = readInt(where, text, 1, 4096);
    } else {
        w = readInt(where, text.substr(0, x), 1, 4096);
        h = readInt(where, text.substr(x + 1), 1, 4096);
    }
}

Palette loadPalette(const std::string& contentDir) {
    const std::string path = contentDir + "/palette.xml";
    std::string why;
    auto doc = platform::XmlDocument::parse(readText(path), path, &why);
    if (!doc) throw std::runtime_error(why);
    Palette p;
    for (auto n : children(doc->root(), "param")) p.globals[attr(n, "name", "")] = attr(n, "value", "");
    for (auto n : children(doc->root(), "colour")) {
        std::string name = attr(n, "name", "");
        if (name.empty()) throw std::runtime_error(path + ": a colour has no name");
        Params& c = p.colours[name];
        // Every attribute of a colour becomes a parameter, its name included, so new ones can be
        // added in palette.xml without touching this code.
        for (auto a : n.attributes()) c[a.name()] = a.value();
        // Set after the copy, so it wins over an attribute that is itself called colour.
        c["colour"] = name;
        p.order.push_back(name);
    }
    return p;
}

// Parameters of frame i of n, from the <param> children of a picture.
void frameParams(const std::string& where, pugi::xml_node picture, int i, int n, Params& out) {
    // t stops short of 1 and suits loops, while u reaches 1 on the last frame and suits one-way
    // motion. For n = 4, t runs 0, 0.25, 0.5, 0.75 and u runs 0, 1/3, 2/3, 1. A single frame has u
    // = 0.
    out["i"] = std::to_string(i);
    out["n"] = std::to_string(n);
    out["t"] = formatNumber(double(i) / n);
    out["u"] = formatNumber(n > 1 ? double(i) / (n - 1) : 0.0);
    // Order matters: results go into the same map that evaluate reads, so an expression can use
    // the params above it. If a param has several of these attributes, the first one tested here
    // wins.
    for (auto p : children(picture, "param")) {
        std::string name = attr(p, "name", "");
        if (name.empty()) throw std::runtime_error(where + ": a <param> has no name");
        if (auto v = attr(p, "values")) {
            auto list = words(*v);
            if (list.empty()) throw std::runtime_error(where + ": param " + name + " has no values");
            // The list repeats when it is shorter than the animation: three values over five
            // frames give a, b, c, a, b.
            out[name] = list[std::size_t(i) % list.size()];
        } else if (auto from = attr(p, "from")) {
            // Without `to` the value stays at `from`. From 0 to 10 over five frames, frame 2 has u
            // = 0.5 and gets 5.
            double a = evaluate(*from, out), b = evaluate(attr(p, "to", *from), out);
            double u = n > 1 ? double(i) / (n - 1) : 0.0;
            out[name] = formatNumber(a + (b - a) * u);
        } else if (auto wave = attr(p, "wave")) {
            auto list = words(*wave); // mid amplitude [cycles [phase in degrees]]
            if (list.size() < 2)
                throw std::runtime_error(where + ": param " + name + " wave needs a middle and an amplitude");
            double mid = evaluate(list[0], out), amp = evaluate(list[1], out);
            double cycles = list.size() > 2 ? evaluate(list[2], out) : 1.0;
            double phase = list.size() > 3 ? evaluate(list[3], out) : 0.0;
            // Dividing by n, not n - 1, lets whole cycles loop without showing the first frame
            // twice. With middle 10, amplitude 4 and 8 frames, frame 2 is at 90 degrees and gets
            // 14, frame 6 is at 270 and gets 6.
            out[name] = formatNumber(mid + amp * std::sin((360.0 * cycles * i / n + phase) * 3.14159265358979 / 180));
        } else if (auto e = attr(p, "expr")) {
            out[name] = formatNumber(evaluate(*e, out));
        } else {
            // Kept as plain text and not evaluated, which lets it hold a colour or a word.
            out[name] = attr(p, "value", "");
        }
    }
}

} // namespace

std::vector<std::string> readNameList(const std::string& path) {
    std::istringstream in(readText(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // The comment goes first, so that blanks in front of the '#' are trimmed as well: "  hero
        // # main" yields "hero". Lines with nothing left are dropped, and no name can contain a
        // '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        std::size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
        if (start < line.size()) out.push_back(line.substr(start));
    }
    return out;
}

PackDef loadPack(const std::string& contentDir, const std::string& packFile) {
    const std::string path = contentDir + "/" + packFile;
    std::string why;
    auto doc = platform::XmlDocument::parse(readText(path), path, &why);
    if (!doc) throw std::runtime_error(why);
    const Palette palette = loadPalette(contentDir);
    auto root = doc->root();
    if (std::string(root.name()) != "pack") throw std::runtime_error(path + ": the root element must be <pack>");

    PackDef pack;
    pack.name = attr(root, "name", "");
    pack.kind = attr(root, "kind", "animations");
    pack.file = attr(root, "file", "");
    pack.weakFile = attr(root, "weakFile", "");
    pack.weakSuffix = attr(root, "weakSuffix", "");
    pack.weakScale = std::stod(attr(root, "weakScale", "0.5"));
    // Also the default fps of each picture below.
    pack.frameRate = readInt(path + " frameRate", attr(root, "frameRate", "24"), 1, 120);
    pack.required = attr(root, "required", "");
    if (pack.name.empty() || pack.file.empty()) throw std::runtime_error(path + ": <pack> needs a name and a file");
    if (pack.kind != "animations" && pack.kind != "atlas" && pack.kind != "atlas-each" && pack.kind != "pictures")
        throw std::runtime_error(path + ": unknown kind '" + pack.kind + "'");

    // Shared by pictures and fonts, since a font's page becomes an animation of the same pack.
    std::set<std::string> seen;
    for (auto pic : children(root, "picture")) {
        const std::string where = path + ": picture " + attr(pic, "name", "?");
        const std::string nameTemplate = attr(pic, "name", "");
        const std::string tmpl = attr(pic, "template", "");
        if (nameTemplate.empty() || tmpl.empty()) throw std::runtime_error(where + ": needs a name and a template");
        int w = 0, h = 0;
        readSize(where + " size", attr(pic, "size", ""), w, h);
        const int frames = readInt(where + " frames", attr(pic, "frames", "1"), 1, 240);
        const int fps = readInt(where + " fps", attr(pic, "fps", std::to_string(pack.frameRate)), 1, 120);

        // Loops: the colours, and one `each="var: v1 v2 ..."`.
        std::vector<std::string> colourList{""};
        // The single empty entry above makes the loop run once without a colour. "all" takes the
        // first six colours in palette order, so palette.xml needs at least six and their order
        // matters.
        if (auto c = attr(pic, "colours")) {
            colourList =
                *c == "all" ? std::vector<std::string>(palette.order.begin(), palette.order.begin() + 6) : words(*c);
            for (auto& name : colourList)
                if (!palette.colours.count(name)) throw std::runtime_error(where + ": unknown colour '" + name + "'");
        }
        std::string eachVar;
        std::vector<std::string> eachValues{""};
        // "k: 1 2 3" makes three pictures with k set to 1, 2 and 3. The variable's name is
        // everything before the colon, blanks included.
        if (auto e = attr(pic, "each")) {
            auto colon = e->find(':');
            if (colon == std::string::npos) throw std::runtime_error(where + ": each must read 'name: values'");
            eachVar = e->substr(0, colon);
            eachValues = words(e->substr(colon + 1));
        }
        Params fixed = palette.globals;
        // Entries are separated by blanks, so a value cannot contain one. Only the first '='
        // splits, and a later one belongs to the value.
        for (auto& kv : words(attr(pic, "params", ""))) {
            auto eq = kv.find('=');
            if (eq == std::string::npos) throw std::runtime_error(where + ": params entry '" + kv + "' has no '='");
            fixed[kv.substr(0, eq)] = kv.substr(eq + 1);
        }

        for (const auto& colour : colourList) {
            for (const auto& value : eachValues) {
                // vars holds just the loop variables, which may appear in names, templates and
                // parameter text; base is the full set that the template receives.
                Params vars;
                Params base = fixed;
                if (!colour.empty()) {
                    for (const auto& kv : palette.colours.at(colour)) base[kv.first] = vars[kv.first] = kv.second;
                    vars["colour"] = colour;
                }
                if (!eachVar.empty()) {
                    vars[eachVar] = value;
                    base[eachVar] = value;
                }
                // Parameters given as text may name the loop variables too: mark={k}.
                for (auto& kv : base) kv.second = replaceVars(kv.second, vars);
                PictureDef def;
                // The name "gem_{colour}_{k}" becomes, for example, "gem_red_2".
                def.name = replaceVars(nameTemplate, vars);
                def.fps = fps;
                // This also catches a looped picture whose name lacks the loop variable, because
                // its second round repeats the first name.
                if (!seen.insert(def.name).second)
                    throw std::runtime_error(path + ": picture '" + def.name + "' is given twice");
                for (int i = 0; i < frames; ++i) {
                    // Each frame starts from its own copy of base, so values computed for one
                    // frame cannot leak into the next.
                    FrameJob job{replaceVars(tmpl, vars), base, w, h};
                    frameParams(where, pic, i, frames, job.params);
                    def.frames.push_back(std::move(job));
                }
                pack.pictures.push_back(std::move(def));
            }
        }
    }
    for (auto f : children(root, "font")) {
        FontDef def;
        def.picture = attr(f, "picture", "");
        const std::string where = path + ": font " + def.picture;
        def.ttf = attr(f, "ttf", "");
        def.size = readInt(where + " size", attr(f, "size", "32"), 4, 200);
        def.top = attr(f, "top", "#ffffff");
        def.bottom = attr(f, "bottom", "#ffffff");
        def.outline = attr(f, "outline", "#000000");
        def.outlineWidth = readInt(where + " outlineWidth", attr(f, "outlineWidth", "2"), 0, 8);
        def.firstChar = readInt(where + " firstChar", attr(f, "firstChar", "32"), 32, 126);
        // Using firstChar as the lower limit keeps the range from being empty, and the cap of 126
        // keeps it within printable ASCII, one byte for each character.
        def.lastChar = readInt(where + " lastChar", attr(f, "lastChar", "126"), def.firstChar, 126);
        for (auto& d : words(attr(f, "descriptors", ""))) {
            auto colon = d.find(':');
            if (colon == std::string::npos)
                throw std::runtime_error(where + ": descriptor '" + d + "' must read FILE:FACE");
            // Splits at the first colon into output path and face name. As entries are separated
            // by blanks, neither part can contain one.
            def.descriptors.emplace_back(d.substr(0, colon), d.substr(colon + 1));
        }
        if (def.picture.empty() || def.ttf.empty() || def.descriptors.empty())
            throw std::runtime_error(where + ": a font needs picture, ttf and descriptors");
        if (!seen.insert(def.picture).second)
            throw std::runtime_error(path + ": picture '" + def.picture + "' is given twice");
        pack.fonts.push_back(std::move(def));
    }
    if (pack.kind != "animations" && !pack.fonts.empty())
        throw std::runtime_error(path + ": fonts belong in an animation pack");
    // Fonts alone are not enough; at least one picture must come out of the loops.
    if (pack.pictures.empty()) throw std::runtime_error(path + ": the pack has no pictures");
    return pack;
}

} // namespace content
