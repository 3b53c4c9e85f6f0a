// `menus`: the menu timeline packs, built from content/menus/*.xml; `text`: the localisation
// table and the tutorial script, checked and put where the game reads them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>

#include <pugixml.hpp>

#include "Command.h"
#include "Menus.h"
#include "Raster.h"
#include "pellix/resource/VffResource.h"

namespace content {

namespace fs = std::filesystem;
using namespace content::menus;

namespace {

// Turns the menu sources and text files of the content directory into game files, holding each
// output back until its checks are done. runMenus builds its packs in memory, gathers what
// checkPack finds in them, and writes packs and previews only when nothing was found. runText
// validates the localisation table, the tutorial script and the text ids named in the data files,
// then passes the first two on as they were read. Faults from checkPack are printed and give exit
// code 1, while runText reports content faults by throwing std::runtime_error.
std::vector<MenuSource> readMenus(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // A directory that cannot be opened sets ec and yields no entries, so the test after the loop
    // is what reports it.
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".xml") files.push_back(e.path().string());
    if (ec) throw std::runtime_error(dir + " cannot be read: " + ec.message());
    // Directory order is unspecified. Sorting hands buildPack the menus in a stable order and
    // makes the first bad source to be reported the same one on each run.
    std::sort(files.begin(), files.end());
    std::vector<MenuSource> menus;
    for (auto& f : files) menus.push_back(readMenuSource(f));
    return menus;
}

// Clip names may hold slashes, which would otherwise become folders in the preview path:
// "shop/main" gives "shop_main.png".
std::string fileName(std::string clip) {
    std::replace(clip.begin(), clip.end(), '/', '_');
    return clip + ".png";
}

} // namespace

// Returns 2 for a bad argument or an unknown pack name, 1 when a built pack has problems and 0 on
// success. Unreadable sources and build faults leave as exceptions.
int runMenus(const CommandContext& ctx) {
    std::string preview, only;
    for (size_t i = 0; i < ctx.args.size(); ++i) {
        // The bound on i + 1 makes an option given last, without its value, fall through to the
        // unknown-argument error.
        if (ctx.args[i] == "--preview" && i + 1 < ctx.args.size())
            preview = ctx.args[++i];
        else if (ctx.args[i] == "--only" && i + 1 < ctx.args.size())
            only = ctx.args[++i];
        else {
            std::fprintf(stderr, "pondaro-content menus: unknown argument '%s'\n", ctx.args[i].c_str());
            return 2;
        }
    }
    LocTable loc = LocTable::read(ctx.contentDir + "/text/loc_language.xml");
    auto menus = readMenus(ctx.contentDir + "/menus");

    std::vector<PackFiles> packs;
    for (auto& p : packFiles())
        if (only.empty() || p.pack == only) packs.push_back(p);
    if (packs.empty()) {
        std::fprintf(stderr, "pondaro-content menus: there is no pack '%s'\n", only.c_str());
        return 2;
    }
    // Holds each container by pack name until all have been checked, so one bad pack keeps every
    // pack of the run from being written.
    std::map<std::string, std::string> built;
    std::vector<std::string> problems;
    for (auto& p : packs) {
        built[p.pack] = buildPack(p.pack, menus, loc);
        auto found = checkPack(p.pack, built[p.pack], menus);
        // Problems add up across packs, so a single run lists them all.
        problems.insert(problems.end(), found.begin(), found.end());
    }
    if (!problems.empty()) {
        for (auto& p : problems) std::fprintf(stderr, "pondaro-content menus: %s\n", p.c_str());
        return 1;
    }
    for (auto& p : packs) {
        writeOutput(outputPath(ctx, p.normal), built[p.pack]);
        if (p.weak != p.normal) writeOutput(outputPath(ctx, p.weak), built[p.pack]);
    }

    if (!preview.empty()) {
        // Every menu's first frame, over its menu background, as the game draws it.
        std::map<std::string, std::unique_ptr<pellix::VffResource>> loaded;
        for (auto& p : packs) {
            // Previews load the bytes just built rather than the written file; the path only
            // serves to name the resource.
            auto r = std::make_unique<pellix::VffResource>(p.normal);
            std::string why;
            if (!r->loadFromBytes(p.normal, built[p.pack], &why)) throw std::runtime_error(why);
            loaded[p.pack] = std::move(r);
        }
        for (auto& m : menus) {
            // With --only, a menu whose first pack was not built in this run gets no preview.
            if (!loaded.count(m.pack)) continue;
            // The menu's own pack must come first, because renderFirstFrame looks for the clip in
            // the first resource alone. The others follow so that background and overlay clips can
            // be found in them.
            std::vector<pellix::VffResource*> order = {loaded[m.pack].get()};
            for (auto& [pack, r] : loaded)
                if (pack != m.pack) order.push_back(r.get());
            auto frame = renderFirstFrame(order, m.name, m.background, m.previewHide, m.previewOver);
            if (frame) writePng(preview + "/" + m.pack + "/" + fileName(m.name), *frame);
        }
    }
    std::printf("menus: %zu menus in %zu packs\n", menus.size(), packs.size());
    return 0;
}

// Stops at the first fault by throwing. Both outputs are written at the very end, so a fault in
// either text, or in a data file, leaves the earlier outputs untouched.
int runText(const CommandContext& ctx) {
    const std::string locPath = ctx.contentDir + "/text/loc_language.xml";
    const std::string ftuePath = ctx.contentDir + "/text/FTUE.xml";
    // The text is read once and then parsed, so the table that is checked and the bytes written at
    // the end are the same.
    std::string locText = readText(locPath);
    LocTable loc = LocTable::parse(locText, locPath);

    // The tutorial script: every step of a known type with the words the game raises.
    std::string ftueText = readText(ftuePath);
    pugi::xml_document doc;
    auto ok = doc.load_string(ftueText.c_str());
    if (!ok) throw std::runtime_error(ftuePath + ": cannot be read as XML: " + ok.description());
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "FTUES") throw std::runtime_error(ftuePath + ": the root element must be <FTUES>");
    // These words are compared exactly, capitals and blanks included; a new word in the script
    // must be added to its set here before it passes.
    const std::set<std::string> types = {"DialogMenu", "Arrow", "RotationArrow", "Board"};
    const std::set<std::string> triggers = {"AutoStart", "CloseMenu", "EarnFirstStar", "On Fire", "InterAcitveStart"};
    const std::set<std::string> dismisses = {"TimeCountDismiss", "InteractiveAiming", "InteractiveShooting"};
    const std::set<std::string> pages = {"How to play", "Humming Birds", "On Fire Mode", "Bubble from friends",
                                         "Out Of Content"};
    // Catches repeated level names and also supplies the count printed at the end.
    std::set<std::string> levels;
    for (pugi::xml_node level : root.children("LEVEL")) {
        std::string name = level.child_value("Name");
        std::string where = ftuePath + ": level '" + name + "'";
        if (name.empty() || !levels.insert(name).second)
            throw std::runtime_error(where + " has no name or comes twice");
        for (pugi::xml_node step : level.children("FTUE")) {
            // pugixml gives an empty string for an absent child, so a missing element and an empty
            // one are treated alike. Trigger and Dismiss may therefore be left out, whereas a
            // DialogMenu step without MenuContent is refused.
            auto val = [&](const char* k) { return std::string(step.child_value(k)); };
            std::string type = val("Type");
            if (!types.count(type)) throw std::runtime_error(where + ": unknown step type '" + type + "'");
            if (!val("Trigger").empty() && !triggers.count(val("Trigger")))
                throw std::runtime_error(where + ": nothing raises the trigger '" + val("Trigger") + "'");
            if (!val("Dismiss").empty() && !dismisses.count(val("Dismiss")))
                throw std::runtime_error(where + ": unknown dismiss word '" + val("Dismiss") + "'");
            if (type == "DialogMenu" && !pages.count(val("MenuContent")))
                throw std::runtime_error(where + ": the dialog has no page '" + val("MenuContent") + "'");
            if (type == "Board" && !loc.has(val("BoardString")))
                throw std::runtime_error(where + ": the board text " + val("BoardString") +
                                         " is not in the localisation table");
            // The board's text field: 153 x 108, bold, size 16.
            if (type == "Board" &&
                !fitsBox(loc.english(val("BoardString")), "Arial Rounded MT Bold", 16, true, 153, 108))
                throw std::runtime_error(where + ": the board text " + val("BoardString") + " does not fit the board");
            // An Arrow takes compass words and a RotationArrow takes left or right, so "left" on
            // an Arrow is an error. Other step types never have their direction tested.
            std::set<std::string> dirs = type == "Arrow" ? std::set<std::string>{"north", "south", "west", "east"}
                                                         : std::set<std::string>{"left", "right"};
            if ((type == "Arrow" || type == "RotationArrow") && !dirs.count(val("Direction")))
                throw std::runtime_error(where + ": an arrow cannot point '" + val("Direction") + "'");
        }
    }
    // Texts the game shows in fields of its own making, with the size it gives them.
    struct Field {
        const char* id;
        const char* font;
        double size, w, h;
    };
    for (const Field& f :
         {Field{"$5BubblesLeft", "Tiki-Island", 70, 300, 200}, Field{"$bonusFruits", "Tiki-Island", 70, 300, 200},
          Field{"$3starsBonus", "Tiki-Island", 70, 300, 200}}) {
        // Presence is tested first so that a missing id is reported as such, before english() is
        // asked for it.
        if (!loc.has(f.id)) throw std::runtime_error(locPath + " lacks " + f.id);
        if (!fitsBox(loc.english(f.id), f.font, f.size, true, f.w, f.h))
            throw std::runtime_error(locPath + ": " + f.id + " (\"" + loc.english(f.id) +
                                     "\") does not fit the game's field for it");
    }
    // Texts that the data files name (the regions' names) must be in the table too.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(ctx.contentDir + "/data", ec)) {
        if (e.path().extension() != ".json") continue;
        std::string text = readText(e.path().string());
        // Scans the raw text for quoted strings that start with "$" instead of parsing the JSON.
        // With the quote at p = 10, "$abc" closes at end = 15, and substr(11, 4) gives the id
        // $abc.
        for (size_t p = text.find("\"$"); p != std::string::npos; p = text.find("\"$", p + 1)) {
            size_t end = text.find('"', p + 1);
            std::string id = text.substr(p + 1, end - p - 1);
            // Strings with something other than a letter after the "$", such as "$5", are not
            // taken for text ids. The cast is needed because isalpha is undefined for negative
            // char values.
            if (id.size() > 1 && std::isalpha(static_cast<unsigned char>(id[1])) && !loc.has(id))
                throw std::runtime_error(e.path().string() + " names the text " + id + ", which " + locPath + " lacks");
        }
    }
    writeOutput(outputPath(ctx, "data/loc_language.xml"), locText);
    writeOutput(outputPath(ctx, "assets/FTUE.xml"), ftueText);
    std::printf("text: %zu texts, %zu tutorial levels\n", loc.size(), levels.size());
    return 0;
}

} // namespace content
