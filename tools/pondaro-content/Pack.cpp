// `pack`: renders the pictures of one pack source and writes the pack the game loads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <pugixml.hpp>

#include "Command.h"
#include "Fonts.h"
#include "Manifest.h"
#include "Raster.h"
#include "pellix/resource/ContainerAtlasPacker.h"
#include "pellix/resource/ContainerPacker.h"
#include "platform/Xml.h"

namespace content {

namespace {

// Renders the pictures of each named pack source and writes them in the form its kind calls for:
// an animation container, plain PNGs, one shared atlas or an atlas per picture. runPack drives it:
// it loads the definition, checks the required names, has renderAll draw the frames on several
// threads, and hands the bitmaps to packAnimations, writePng or writeAtlas. The rendered frames
// are matched to their pictures by index, so both lists must keep the same order. Reduced variants
// are rendered afresh from the templates at the pack's weak scale, not shrunk from the full-size
// bitmaps.
int workerCount() {
    // The environment setting wins and is not capped; zero, negative or non-numeric values are
    // ignored.
    if (const char* env = std::getenv("PONDARO_CONTENT_THREADS"); env && std::atoi(env) > 0) return std::atoi(env);
    unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency may answer 0 when the count is unknown, which the clamp raises to one
    // worker; a 16-thread machine gets four.
    return int(std::clamp(hw, 1u, 4u));
}

// Renders every frame of the pack at the given scale; frames[k][f] is picture k's frame f.
std::vector<std::vector<platform::Bitmap>> renderAll(const std::string& contentDir, const PackDef& pack, double scale) {
    struct Job {
        std::size_t picture, frame;
    };
    std::vector<Job> jobs;
    // Given its full size before the threads start. Each job then writes an element of its own, so
    // the results need no lock and no vector reallocates under a worker.
    std::vector<std::vector<platform::Bitmap>> out(pack.pictures.size());
    for (std::size_t k = 0; k < pack.pictures.size(); ++k) {
        out[k].resize(pack.pictures[k].frames.size());
        for (std::size_t f = 0; f < pack.pictures[k].frames.size(); ++f) jobs.push_back({k, f});
    }
    std::atomic<std::size_t> next{0};
    std::mutex failMutex;
    std::string failure;
    // Run by every worker: takes the next job index until none is left. Long frames thus do not
    // hold up a fixed share of the work.
    auto work = [&] {
        // Each worker has its own template set, so none is shared between threads.
        TemplateSet templates(contentDir + "/pictures");
        // The increment is atomic, so no two workers draw the same frame. The counter may run past
        // jobs.size(), which merely ends the loop.
        for (std::size_t j; (j = next++) < jobs.size();) {
            const auto& def = pack.pictures[jobs[j].picture];
            const FrameJob& job = def.frames[jobs[j].frame];
            try {
                // Rounds to the nearest pixel and never goes below one: at scale 0.5 a width of
                // 101 becomes 51, and at 0.25 a width of 1 would round to 0 and is kept at 1.
                const int w = std::max(1, int(std::lround(job.width * scale)));
                const int h = std::max(1, int(std::lround(job.height * scale)));
                out[jobs[j].picture][jobs[j].frame] =
                    toBitmap(renderSvg(templates.fill(job.templateName, job.params), w, h));
            } catch (const std::exception& e) {
                // An exception must not leave a thread function, as that would end the process.
                // The first message is kept under the lock and thrown again by the calling thread
                // after the joins.
                std::lock_guard<std::mutex> lock(failMutex);
                if (failure.empty())
                    failure = pack.name + ": picture '" + def.name + "' frame " + std::to_string(jobs[j].frame) + " (" +
                              job.templateName + "): " + e.what();
                // Moves the counter to the end so that the other workers stop after the frame they
                // are on.
                next = jobs.size();
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than jobs; a pack without frames starts none and returns empty lists.
    const int n = std::min<int>(workerCount(), int(jobs.size()));
    for (int i = 0; i < n; ++i) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    if (!failure.empty()) throw std::runtime_error(failure);
    return out;
}

// Builds the image path from the zero-based frame index: picture "coin", frame 0 gives
// "coin/000.png".
std::string framePath(const std::string& picture, std::size_t frame) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "/%03u.png", unsigned(frame % 1000));
    return picture + buf;
}

// Describes the frames in an XML document and lets the packer fetch each bitmap by path from
// memory. The written scale undoes the render scale: a frame 100 wide rendered at 0.5 is 50 pixels
// wide and gets scaleX 2, so it covers 100 again.
std::string packAnimations(const PackDef& pack, const std::vector<std::vector<platform::Bitmap>>& frames,
                           double scale) {
    pugi::xml_document doc;
    auto root = doc.append_child("animations");
    root.append_attribute("frameRate") = pack.frameRate;
    std::map<std::string, platform::Bitmap> pictures;
    const std::string base = "/content";
    for (std::size_t k = 0; k < pack.pictures.size(); ++k) {
        const auto& def = pack.pictures[k];
        auto a = root.append_child("animation");
        a.append_attribute("name") = def.name.c_str();
        a.append_attribute("frameRate") = def.fps;
        a.append_attribute("pivotX") = 0;
        a.append_attribute("pivotY") = 0;
        // A reduced pack draws its smaller frames scaled up, so the game places them alike.
        a.append_attribute("scaleX") = formatNumber(1 / scale).c_str();
        a.append_attribute("scaleY") = formatNumber(1 / scale).c_str();
        for (std::size_t f = 0; f < frames[k].size(); ++f) {
            auto fr = a.append_child("frame");
            // Frame numbers in the description start at 1 while the image paths start at 000.
            fr.append_attribute("number") = int(f + 1);
            const std::string path = framePath(def.name, f);
            fr.append_attribute("image") = path.c_str();
            // The key must equal the path the packer asks for, the base folder plus the image
            // attribute, or the lookup below throws.
            pictures[base + "/" + path] = frames[k][f];
        }
    }
    pellix::ContainerPacker packer(pellix::ContainerPacker::Options{}, [&](const std::string& path) {
        auto it = pictures.find(path);
        if (it == pictures.end()) throw std::runtime_error("no rendered picture for " + path);
        return it->second;
    });
    std::string container, why;
    if (!packer.packAnimations(platform::xml::toText(doc), base, pack.name, container, &why))
        throw std::runtime_error(why);
    return container;
}

// `wholeFile`: a picture file of its own, which may be shown whole (a friend's portrait): its
// sides stay powers of two, as they always were, so that it keeps its look.
void writeAtlas(const std::string& xmlPath, std::vector<pellix::ContainerAtlasPacker::Picture> pictures,
                const std::string& packName, bool wholeFile = false) {
    pellix::ContainerAtlasPacker packer(pellix::ContainerAtlasPacker::MAX_SIDE, 1,
                                        wholeFile ? pellix::ContainerAtlasPacker::Sides::PowerOfTwo
                                                  : pellix::ContainerAtlasPacker::Sides::Tight);
    std::vector<pellix::ContainerAtlasPacker::Page> pages;
    std::string why;
    if (!packer.pack(std::move(pictures), pages, &why)) throw std::runtime_error(packName + ": " + why);
    // More than one page is an error because a single PNG and a single description are written. An
    // empty result is refused here too, before pages[0] is read.
    if (pages.size() != 1)
        throw std::runtime_error(packName + ": the pictures need " + std::to_string(pages.size()) +
                                 " pages; an image atlas has one (make them smaller or split the atlas)");
    std::filesystem::path p(xmlPath);
    // The PNG takes the stem of the XML file and lies beside it; the description names it without
    // a folder, so the two must be moved together.
    const std::string png = p.stem().string() + ".png";
    writePng((p.parent_path() / png).string(), pages[0].bitmap);
    writeOutput(xmlPath, pages[0].atlasXml(png));
}

// Compares the pack with its list of required names and reports all the missing ones in one
// message. A pack that names no list is not checked.
void checkRequired(const std::string& contentDir, const PackDef& pack) {
    if (pack.required.empty()) return;
    std::set<std::string> have;
    for (const auto& def : pack.pictures) have.insert(def.name);
    // Font pages become pictures of the pack later on, so their names count as present.
    for (const auto& f : pack.fonts) have.insert(f.picture);
    std::string missing;
    for (const auto& name : readNameList(contentDir + "/" + pack.required))
        if (!have.count(name)) missing += (missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        throw std::runtime_error(pack.name + " lacks pictures the game asks for (" + pack.required + "): " + missing);
}

} // namespace

// Packs are handled in the order given. A failure throws, so the packs after it are not made,
// while the output of those before it stays.
int runPack(const CommandContext& ctx) {
    if (ctx.args.empty()) {
        std::fputs("usage: pondaro-content pack PACK.xml... (below --content)\n", stderr);
        return 2;
    }
    for (const auto& packFile : ctx.args) {
        PackDef pack = loadPack(ctx.contentDir, packFile);
        // Comes before any rendering, so a missing name is reported without waiting for the
        // pictures.
        checkRequired(ctx.contentDir, pack);
        std::size_t frameCount = 0;
        for (const auto& d : pack.pictures) frameCount += d.frames.size();

        if (pack.kind == "animations") {
            auto frames = renderAll(ctx.contentDir, pack, 1.0);
            // Font pages join the pack as one-frame animations; their descriptions are written beside.
            PackDef withFonts = pack;
            for (const auto& f : pack.fonts) {
                FontPage page = renderFont(f);
                for (const auto& [file, face] : page.descriptors)
                    writeOutput(outputPath(ctx, file), fontDescription(page, face));
                // The empty job only gives the page an entry with a name. Nothing renders it: its
                // bitmap is appended to frames in the same step, which keeps both lists aligned.
                withFonts.pictures.push_back(PictureDef{f.picture, 1, {FrameJob{}}});
                frames.push_back({page.page});
            }
            // The reduced variant is packed from the plain definition, without the font pages
            // added above, so the combination is refused.
            if (!pack.fonts.empty() && !pack.weakFile.empty())
                throw std::runtime_error(pack.name + ": a pack with fonts has no reduced variant");
            writeOutput(outputPath(ctx, pack.file), packAnimations(withFonts, frames, 1.0));
            if (!pack.weakFile.empty())
                writeOutput(outputPath(ctx, pack.weakFile),
                            packAnimations(pack, renderAll(ctx.contentDir, pack, pack.weakScale), pack.weakScale));
        } else {
            // The branches below use only frames[k][0], so a picture must have exactly one frame;
            // more would be dropped and none would leave nothing to read.
            for (const auto& d : pack.pictures)
                if (d.frames.size() != 1)
                    throw std::runtime_error(pack.name + ": picture '" + d.name +
                                             "' has several frames; an image atlas holds stills");
            auto frames = renderAll(ctx.contentDir, pack, 1.0);
            if (pack.kind == "pictures") {
                // Plain PNGs of exactly their size, for pictures the game loads by address (the
                // promotion's) and shows at their natural size.
                std::vector<std::vector<platform::Bitmap>> weak;
                // Stays empty when the pack sets no weak suffix, and the loop takes that as the
                // sign to write no reduced files.
                if (!pack.weakSuffix.empty()) weak = renderAll(ctx.contentDir, pack, pack.weakScale);
                for (std::size_t k = 0; k < pack.pictures.size(); ++k) {
                    const std::string& name = pack.pictures[k].name;
                    writePng(outputPath(ctx, pack.file + "/" + name + ".png"), frames[k][0]);
                    if (!weak.empty())
                        writePng(outputPath(ctx, pack.file + "/" + name + pack.weakSuffix + ".png"), weak[k][0]);
                }
            } else if (pack.kind == "atlas") {
                // All pictures share one atlas here, and writeAtlas throws if they do not fit on a
                // single page.
                std::vector<pellix::ContainerAtlasPacker::Picture> pics;
                for (std::size_t k = 0; k < pack.pictures.size(); ++k)
                    pics.push_back({pack.pictures[k].name, frames[k][0]});
                writeAtlas(outputPath(ctx, pack.file), std::move(pics), pack.name);
            } else {
                // Any remaining kind gives every picture an atlas file of its own, with sides kept
                // to powers of two.
                std::vector<std::vector<platform::Bitmap>> weak;
                if (!pack.weakSuffix.empty()) weak = renderAll(ctx.contentDir, pack, pack.weakScale);
                for (std::size_t k = 0; k < pack.pictures.size(); ++k) {
                    const std::string& name = pack.pictures[k].name;
                    writeAtlas(outputPath(ctx, pack.file + "/" + name + ".xml"), {{name, frames[k][0]}}, pack.name,
                               true);
                    if (!weak.empty()) {
                        // The suffix goes into both the file name and the picture's name inside
                        // the atlas, so the reduced picture is looked up by the suffixed name.
                        const std::string weakName = name + pack.weakSuffix;
                        writeAtlas(outputPath(ctx, pack.file + "/" + weakName + ".xml"), {{weakName, weak[k][0]}},
                                   pack.name, true);
                    }
                }
            }
        }
        // Counts come from the pack definition: font pages and reduced variants are not included.
        std::printf("%s: %zu pictures, %zu frames\n", pack.name.c_str(), pack.pictures.size(), frameCount);
    }
    return 0;
}

} // namespace content
