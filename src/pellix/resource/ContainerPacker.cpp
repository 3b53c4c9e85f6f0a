/*
 * Turns a readable XML source and the pictures it names into one packed container. packFile picks
 * packAnimations or packTimelines by the root element; both parse the text, gather picture names
 * in a PictureSet, build a complete output document and have ContainerCheck examine it before any
 * picture file is read. They then number the pictures that belong together and pass everything to
 * writeContainer, which loads the files, lays out the atlas pages and serialises them with the
 * main XML. A failing step ends the work with false and a text in error, and container is assigned
 * only when all steps have succeeded.
 */
#include "pellix/resource/ContainerPacker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include <pugixml.hpp>

#include "pellix/resource/ContainerAtlasPacker.h"
#include "pellix/resource/ContainerCheck.h"
#include "pellix/resource/ContainerWriter.h"
#include "platform/ScriptValue.h"
#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "platform/display/BitmapIO.h"

namespace fs = std::filesystem;

namespace pellix {

namespace {

// Gives back false so that a caller can report and leave in one statement. With a null error the
// text is dropped and the call still counts as a failure.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::vector<pugi::xml_node> elements(pugi::xml_node node, const char* name = nullptr) {
    return platform::xml::children(node, name);
}

// A picture path from a source: relative, no step up out of the source's folder.
bool safeRelative(const std::string& path) {
    // The colon test refuses drive prefixes such as "C:a.png" on every platform, so a file name
    // with a colon in it cannot be used either.
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    // Whole path parts are compared: "a/../b.png" is refused, while "a..b.png" passes because its
    // dots are part of a longer name.
    for (auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// The pictures a source names, by sub-texture name.
class PictureSet {
public:
    // The reader is kept by reference and must outlive the set. Both callers pass the packer's own
    // reader_ and keep the set as a local variable.
    PictureSet(const ContainerPacker::PictureReader& reader, std::string baseDir, std::string source)
        : reader_(reader), base_(std::move(baseDir)), source_(std::move(source)) {}

    // Ties one name to one file. Giving the same pair again succeeds, so several frames can bring
    // the same picture; the same name with another file is an error, because a name must lead to a
    // single picture on the atlas.
    bool add(const std::string& name, const std::string& file, std::string* error) {
        if (name.empty()) return fail(error, source_ + ": a picture has no name");
        if (!safeRelative(file))
            return fail(error, source_ + ": picture " + platform::text::quoted(file) +
                                   " must be a relative path inside the source's folder");
        auto it = files_.find(name);
        if (it != files_.end()) {
            if (it->second == file) return true;
            return fail(error, source_ + ": the name " + platform::text::quoted(name) + " is given to " +
                                   platform::text::quoted(it->second) + " and to " + platform::text::quoted(file));
        }
        files_[name] = file;
        return true;
    }
    // Every PNG below dir (relative to the source), in name order, named by their path below
    // dir, or by the path as written from the source's folder.
    bool addFolder(const std::string& dir, bool nameBelowDir, std::vector<std::string>* names, std::string* error) {
        if (!safeRelative(dir))
            return fail(error, source_ + ": folder " + platform::text::quoted(dir) +
                                   " must be a relative path inside the source's folder");
        fs::path root = fs::path(base_) / dir;
        std::error_code ec;
        if (!fs::is_directory(root, ec))
            return fail(error, source_ + ": folder " + platform::text::quoted(dir) + " does not exist");
        std::vector<std::string> found;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string ext = it->path().extension().string();
            // The ending is compared in lower case, so "A.PNG" is taken too, while the stored name
            // keeps its own spelling.
            ext = platform::text::toLower(ext);
            if (ext != ".png") continue;
            // generic_string writes forward slashes on every platform, so the names match those
            // written in a source.
            found.push_back(fs::relative(it->path(), root).generic_string());
        }
        // A directory walk has no defined order. Sorting gives the same names in the same order on
        // each run, which matters because packAnimations numbers frames by this order. It compares
        // characters, not numbers: "10.png" comes before "2.png", so numbered files need leading
        // zeros.
        std::sort(found.begin(), found.end());
        for (auto& rel : found) {
            std::string file = (fs::path(dir) / rel).generic_string();
            // For dir "ui" and the file ui/a/b.png, the name is "a/b.png" when taken below the
            // folder and "ui/a/b.png" otherwise.
            std::string name = nameBelowDir ? rel : file;
            if (!add(name, file, error)) return false;
            if (names) names->push_back(name);
        }
        return true;
    }
    bool has(const std::string& name) const { return files_.count(name) != 0; }

    // `groups` numbers the pictures drawn together (the others come last).
    bool read(std::vector<ContainerAtlasPacker::Picture>& out, const std::map<std::string, int>& groups,
              std::string* error) const {
        // files_ is an ordered map, so the pictures go out in name order, whatever their order in
        // the source.
        for (auto& [name, file] : files_) {
            std::string path = (fs::path(base_) / file).string();
            try {
                auto g = groups.find(name);
                // Group numbers count up from 0, so INT_MAX puts a picture that nothing groups
                // behind them.
                out.push_back({name, reader_(path), g == groups.end() ? INT_MAX : g->second});
            } catch (const std::exception& e) {
                // Readers report by throwing. The exception is turned into the false-and-text form
                // here, so it does not leave the packer.
                return fail(error, source_ + ": " + e.what());
            }
        }
        return true;
    }

private:
    const ContainerPacker::PictureReader& reader_;
    std::string base_, source_;
    std::map<std::string, std::string> files_;
};

// Reads the pictures, lays them out on pages and writes the container with the main XML.
bool writeContainer(const PictureSet& pictureSet, const std::map<std::string, int>& groups,
                    const pugi::xml_document& mainXml, const ContainerPacker::Options& options,
                    const std::string& source, std::string& container, std::string* error) {
    std::vector<ContainerAtlasPacker::Picture> pictures;
    if (!pictureSet.read(pictures, groups, error)) return false;
    ContainerAtlasPacker packer(options.maxPageSide, options.padding);
    std::vector<ContainerAtlasPacker::Page> pages;
    std::string why;
    // The pictures are moved in, so the local vector must not be used after this call.
    if (!packer.pack(std::move(pictures), pages, &why)) return fail(error, source + ": " + why);
    ContainerWriter writer;
    // The page's index gives the image name its atlas XML refers to: "atlas0.png" for the first
    // page, "atlas1.png" for the second.
    for (size_t k = 0; k < pages.size(); ++k)
        writer.addPage(pages[k].bitmap, pages[k].atlasXml("atlas" + std::to_string(k) + ".png"));
    writer.setMainXml(platform::xml::toText(mainXml));
    container = writer.write(options.compression);
    return true;
}

// The parsed source, or nullptr with the parser's message naming it.
std::shared_ptr<platform::XmlDocument> parseSource(const std::string& text, const std::string& source,
                                                   std::string* error) {
    std::string why;
    auto doc = platform::XmlDocument::parse(text, source, &why);
    if (!doc) fail(error, why);
    return doc;
}

// An attribute that is absent in the source stays absent in the output instead of turning into an
// empty one, so later checks can still tell the two apart.
void copyAttribute(pugi::xml_node from, pugi::xml_node to, const char* name) {
    if (auto a = from.attribute(name)) to.append_attribute(name) = a.value();
}

} // namespace

ContainerPacker::ContainerPacker() : ContainerPacker(Options{}) {}

// An empty reader is replaced by BitmapIO::load, so reader_ can be called without a test.
ContainerPacker::ContainerPacker(Options options, PictureReader reader)
    : options_(options),
      reader_(reader ? std::move(reader)
                     : PictureReader([](const std::string& p) { return platform::BitmapIO::load(p); })) {}

// The text is parsed here just to learn its root element. The chosen method parses it again, since
// it takes text and can also be called directly.
bool ContainerPacker::packFile(const std::string& sourcePath, std::string& container, std::string* error) const {
    std::string why;
    auto text = platform::Storage::readFile(sourcePath, &why);
    if (!text) return fail(error, sourcePath + ": cannot be read (" + why + ")");
    std::string base = fs::path(sourcePath).parent_path().string();
    // A bare name such as "a.xml" has no parent path; "." makes its pictures count from the
    // current folder.
    if (base.empty()) base = ".";
    auto doc = parseSource(*text, sourcePath, error);
    if (!doc) return false;
    std::string root = doc->root().name();
    if (root == "animations") return packAnimations(*text, base, sourcePath, container, error);
    if (root == "timelines") return packTimelines(*text, base, sourcePath, container, error);
    return fail(error, sourcePath + ": the root element is <" + root + ">; a source is <animations> or <timelines>");
}

// Works in passes: first each animation is copied with its shorthand expanded into numbered
// frames, then the textures are compared with the finished picture set. A frame may therefore use
// a picture that a later frame or animation brings.
bool ContainerPacker::packAnimations(const std::string& xmlText, const std::string& baseDir, const std::string& source,
                                     std::string& container, std::string* error) const {
    auto doc = parseSource(xmlText, source, error);
    if (!doc) return false;
    pugi::xml_node root = doc->root();
    PictureSet pictures(reader_, baseDir, source);

    pugi::xml_document out;
    auto outRoot = out.append_child("animations");
    std::set<std::string> seen;
    for (pugi::xml_node anim : elements(root, "animation")) {
        std::string name = anim.attribute("name").value();
        std::string where = source + ": animation " + platform::text::quoted(name);
        if (name.empty()) return fail(error, source + ": an animation has no name");
        if (!seen.insert(name).second)
            return fail(error, source + ": two animations are named " + platform::text::quoted(name));
        auto a = outRoot.append_child("animation");
        a.append_attribute("name") = name.c_str();
        // The animation's own rate goes before the root's. If neither has one, the attribute is
        // written empty and passes to checkAnimations like that.
        std::string rate =
            anim.attribute("frameRate") ? anim.attribute("frameRate").value() : root.attribute("frameRate").value();
        a.append_attribute("frameRate") = rate.c_str();
        for (const char* k : {"pivotX", "pivotY", "scaleX", "scaleY"}) copyAttribute(anim, a, k);

        // The last number given out in this animation; a frame without a number gets the next one.
        // The first such frame is 1, and after number="10" comes 11. It is a double because
        // intAttr marks a value that is not a whole number with NaN.
        double number = 0;
        auto addFrame = [&](double n, const std::string& texture) {
            auto f = a.append_child("frame");
            f.append_attribute("number") = platform::script::numberToString(n).c_str();
            f.append_child(pugi::node_pcdata).set_value(texture.c_str());
        };
        for (pugi::xml_node frame : elements(anim)) {
            std::string kind = frame.name();
            if (kind == "frame") {
                double n = frame.attribute("number") ? ContainerCheck::intAttr(frame, "number") : number + 1;
                if (std::isnan(n)) return fail(error, where + ": a frame number is not a whole number");
                std::string image = frame.attribute("image").value();
                // image names the file and texture the name it gets on the atlas. Without texture,
                // the image path serves as both.
                std::string texture = frame.attribute("texture") ? frame.attribute("texture").value() : image;
                if (texture.empty())
                    return fail(error, where + ": frame " + platform::script::numberToString(n) + " names no picture");
                // A frame without an image uses a picture another frame brings (checked below).
                if (!image.empty() && !pictures.add(texture, image, error)) return false;
                addFrame(n, texture);
                number = n;
            } else if (kind == "frames") {
                std::vector<std::string> names;
                // Passing false names the pictures by their path from the source's folder, as a
                // <frame> with only an image does, so a picture brought both ways with the same
                // spelling stays one entry.
                if (!pictures.addFolder(frame.attribute("dir").value(), false, &names, error)) return false;
                double n = frame.attribute("first") ? ContainerCheck::intAttr(frame, "first") : number + 1;
                double step = frame.attribute("step") ? ContainerCheck::intAttr(frame, "step") : 1;
                // A step of at least 1 keeps the numbers rising inside the folder, so two files
                // cannot land on the same frame.
                if (std::isnan(n) || std::isnan(step) || step < 1)
                    return fail(error, where + ": <frames> needs whole numbers for first and step (step at least 1)");
                if (names.empty())
                    return fail(error, where + ": folder " + platform::text::quoted(frame.attribute("dir").value()) +
                                           " holds no PNG file");
                for (auto& t : names) {
                    addFrame(n, t);
                    // This holds the last number used, not the next one due. Three files with
                    // first 5 and step 2 become frames 5, 7 and 9, and a following frame without a
                    // number gets 10, not 11.
                    number = n;
                    n += step;
                }
            } else {
                return fail(error, where + ": unknown element <" + kind + ">");
            }
        }
        // Attributes are not children, so this holds exactly when no frame was appended.
        if (!a.first_child()) return fail(error, where + " has no frames");
    }
    // Every frame's picture must be in the file.
    for (pugi::xml_node a : elements(outRoot))
        for (pugi::xml_node f : elements(a)) {
            std::string t = platform::xml::text(f);
            if (!pictures.has(t))
                return fail(error, source + ": animation " + platform::text::quoted(a.attribute("name").value()) +
                                       " names the picture " + platform::text::quoted(t) + ", which no frame brings");
        }
    // The check runs on the expanded output rather than the source, so it sees the numbers and
    // names that will be written.
    if (!ContainerCheck::checkAnimations(outRoot, source, error)) return false;

    // The frames of one animation are drawn together.
    std::map<std::string, int> groups;
    int group = 0;
    for (pugi::xml_node a : elements(outRoot)) {
        // emplace leaves an existing entry alone: a picture used by two animations stays in the
        // group of the first.
        for (pugi::xml_node f : elements(a)) groups.emplace(platform::xml::text(f), group);
        ++group;
    }
    return writeContainer(pictures, groups, out, options_, source, container, error);
}

// Gathers all pictures before looking at clips, so <images> and <image> may stand anywhere at the
// top level, even after the clips that show them. The clips are then copied with their placements
// filled in, and that copy is checked and written.
bool ContainerPacker::packTimelines(const std::string& xmlText, const std::string& baseDir, const std::string& source,
                                    std::string& container, std::string* error) const {
    auto doc = parseSource(xmlText, source, error);
    if (!doc) return false;
    pugi::xml_node root = doc->root();
    PictureSet pictures(reader_, baseDir, source);
    for (pugi::xml_node n : elements(root, "images"))
        if (!pictures.addFolder(n.attribute("dir").value(), true, nullptr, error)) return false;
    for (pugi::xml_node n : elements(root, "image"))
        if (!pictures.add(n.attribute("name").value(), n.attribute("file").value(), error)) return false;

    pugi::xml_document out;
    auto outRoot = out.append_child("timelines");
    for (pugi::xml_node clip : elements(root)) {
        std::string tag = clip.name();
        // These were taken in by the two loops above and do not go into the main XML.
        if (tag == "images" || tag == "image") continue;
        std::string clipName = clip.attribute("name").value();
        if (tag != "clip") return fail(error, source + ": unknown element <" + tag + "> at the top level");
        if (clipName.empty()) return fail(error, source + ": a clip has no name");
        auto c = outRoot.append_child("clip");
        c.append_attribute("name") = clipName.c_str();
        for (pugi::xml_node layer : elements(clip)) {
            auto l = c.append_child("layer");
            copyAttribute(layer, l, "name");
            for (pugi::xml_node keyframe : elements(layer)) {
                auto k = l.append_child("keyframe");
                for (const char* a : {"number", "label", "script"}) copyAttribute(keyframe, k, a);
                if (!keyframe.attribute("number"))
                    return fail(error, source + ": clip " + platform::text::quoted(clipName) +
                                           " has a keyframe without a number");
                int depth = 0;
                for (pugi::xml_node element : elements(keyframe)) {
                    auto e = k.append_child("element");
                    // Two spellings are accepted: <element type="bitmap"> and the short <bitmap>.
                    // Both come out as an element with type "bitmap".
                    std::string type =
                        std::string(element.name()) == "element" ? element.attribute("type").value() : element.name();
                    e.append_attribute("type") = type.c_str();
                    // type is already written, and copying it again would give the element two
                    // attributes of that name. The others must be copied before the defaults
                    // below, which are added only where the source gave nothing.
                    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
                        if (std::string(a.name()) != "type") e.append_attribute(a.name()) = a.value();
                    // The player reads an absent placement as 0, which would hide the element.
                    for (const char* a : {"x", "y", "centerPointX", "centerPointY", "rotate"})
                        if (!e.attribute(a)) e.append_attribute(a) = "0";
                    // For these the neutral value is 1, not 0: natural size and full opacity.
                    for (const char* a : {"scaleX", "scaleY", "alpha"})
                        if (!e.attribute(a)) e.append_attribute(a) = "1";
                    // The default depth is the element's position in its keyframe. The counter
                    // also moves past elements with their own depth: if the first has depth 9 and
                    // the second none, the second gets 1.
                    if (!e.attribute("depth")) e.append_attribute("depth") = depth;
                    ++depth;
                }
            }
        }
    }
    ContainerCheck::TimelineRules rules;
    rules.strict = true;
    // The lambda refers to the local picture set, so rules must not be kept beyond this call.
    rules.hasTexture = [&](const std::string& name) { return pictures.has(name); };
    if (!ContainerCheck::checkTimelines(outRoot, source, error, rules)) return false;

    // The pictures of one menu are drawn together: a clip named "menu/name/part..." belongs to
    // the menu "menu/name", and a picture to the menu of the first clip that shows it.
    std::map<std::string, int> groups;
    std::map<std::string, int> menus;
    for (pugi::xml_node clip : elements(outRoot)) {
        const std::string name = clip.attribute("name").value();
        const auto first = name.find('/');
        // For "menu/shop/button" this finds the slash before "button", and the key below becomes
        // "menu/shop". With fewer than two slashes it is npos, and substr then takes the whole
        // name.
        const auto second = first == std::string::npos ? first : name.find('/', first + 1);
        // The size is read before the insertion, so a new menu gets the next number from 0. For a
        // known menu emplace inserts nothing and hands back the number it already has.
        const int menu = menus.emplace(name.substr(0, second), int(menus.size())).first->second;
        for (pugi::xml_node layer : elements(clip))
            for (pugi::xml_node keyframe : elements(layer))
                for (pugi::xml_node element : elements(keyframe))
                    if (std::string(element.attribute("type").value()) == "bitmap")
                        groups.emplace(element.attribute("instanceName").value(), menu);
    }
    return writeContainer(pictures, groups, out, options_, source, container, error);
}

} // namespace pellix
