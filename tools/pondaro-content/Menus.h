#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"

namespace pellix {
class VffResource;
}

namespace content::menus {

// The English column of the localisation table, by text id.
class LocTable {
public:
    // Throws std::runtime_error naming the file and the fault (unreadable, not the table's
    // form, an id without "$", an id given twice).
    static LocTable read(const std::string& path);
    static LocTable parse(const std::string& xmlText, const std::string& source);
    bool has(const std::string& id) const { return english_.count(id) != 0; }
    const std::string& english(const std::string& id) const;
    // Every id that begins with the prefix, in id order.
    std::vector<std::string> withPrefix(const std::string& prefix) const;
    size_t size() const { return english_.size(); }

private:
    std::map<std::string, std::string> english_;
};

// True when the text, laid out as the game's text fields lay it out (word wrap, top-aligned,
// cut at the box), shows whole in a box of w x h.
bool fitsBox(const std::string& text, const std::string& font, double size, bool bold, double w, double h);

// A name the game's code reaches in a menu: a path of instance names from the menu's clip
// ("button_buy/cash_coin/txt_cash_coin"), each step taken on frame 1 unless it says
// "name@F" (that clip is put on frame F before the next step is looked up).
struct Requirement {
    enum class Kind { Button, Clip, Text, Bitmap, Any };
    Kind kind = Kind::Any;
    std::string path;
    int minFrames = 1; // clips: "path:N" asks for at least N frames
};

// One menu source (content/menus/NAME.xml): the clip it makes, the pack it goes into, what the
// code needs of it, and the source itself.
struct MenuSource {
    std::string file;
    std::string name;
    std::string pack;               // the first of packs
    std::vector<std::string> packs; // every pack the menu goes into
    bool inPack(const std::string& p) const;
    std::string background;  // clips the game puts behind it (blank-separated), for previews
    std::string previewHide; // parts the code hides before the menu is first seen
    std::string previewOver; // clips the game puts in front of it, for previews
    std::vector<Requirement> required;
    std::string text;
};

// Reads and checks the head of a source (name, pack, requirements). Throws std::runtime_error
// naming the file.
MenuSource readMenuSource(const std::string& path);
MenuSource parseMenuSource(const std::string& xmlText, const std::string& file);

// The packs and the files the game loads them from (both names; equal paths are written once).
struct PackFiles {
    std::string pack;   // "sharedMenus"
    std::string normal; // "assets/sharedMenus.vsa"
    std::string weak;   // "assets/shared256.vsa"
};
const std::vector<PackFiles>& packFiles();

// Builds one pack from its menus: draws every picture, lays out the clips, and packs the
// container with the library's packer. Throws std::runtime_error naming the menu and the fault.
std::string buildPack(const std::string& pack, const std::vector<MenuSource>& menus, const LocTable& loc);

// Loads a built pack through the framework and looks up, in a fresh clip of every menu, each
// name its source requires; also checks that every text of every menu fits its box. Answers
// one line per fault, naming the menu, its source and the missing or bad name.
std::vector<std::string> checkPack(const std::string& pack, const std::string& container,
                                   const std::vector<MenuSource>& menus);

// The first frame of a menu as the game draws it (640 x 960), over a plain jungle green and the
// clips named in background (blank-separated, drawn first to last, each from the first resource
// that holds it), with the parts named in
// hide (paths, blank-separated) hidden and the clips named in over drawn in front. Null when the clip is not in the
// first resource.
std::unique_ptr<platform::Bitmap> renderFirstFrame(const std::vector<pellix::VffResource*>& resources,
                                                   const std::string& clip, const std::string& background = {},
                                                   const std::string& hide = {}, const std::string& over = {});

} // namespace content::menus
