// pondaro-content: builds the game's content (pictures, atlases, animation packs, fonts, sounds,
// menu timelines) from the readable sources under content/.
#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"
#include "backends/sdl/SdlDisplay.h"
#include "backends/sdlimage/SdlImage.h"
#include "backends/sdlttf/SdlFonts.h"

namespace {

using content::Command;

// One line per subcommand.
const Command kCommands[] = {
    {"render", "SOURCE.svg WIDTH HEIGHT OUTPUT.png   renders one SVG file", content::runRender},
    {"pack", "PACK.xml...   renders a pack source of content/packs into its atlas or animation pack", content::runPack},
    {"contact", "OUTDIR PACK...   draws one contact sheet per built pack", content::runContact},
    {"sounds", "RECIPES.xml   synthesises the sounds and writes the sound table", content::runSounds},
    {"menus", "[--only PACK] [--preview DIR]   builds the menu timeline packs from content/menus", content::runMenus},
    {"text", "   checks and writes the localisation table and the tutorial script", content::runText},
};

// Also supplies the exit code: 0 when help was asked for and printed to stdout, 2 when a bad
// command line sent it to stderr.
int usage(std::FILE* to) {
    std::fputs("usage: pondaro-content COMMAND [--content DIR] [--out DIR] ARGS...\n"
               "  --content DIR   the content sources (default: content/ of the source tree)\n"
               "  --out DIR       where outputs go (default: the current folder)\n"
               "commands:\n",
               to);
    for (const auto& c : kCommands) std::fprintf(to, "  %s %s\n", c.name, c.usage);
    return to == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    // The backends are installed before any argument is read, so they are in place whichever
    // command runs.
    platform::installSdlDisplay();
    platform::installSdlImage();
    platform::installSdlFonts();
    std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) return usage(stderr);
    if (all[0] == "--help" || all[0] == "-h" || all[0] == "help") return usage(stdout);

    content::CommandContext ctx;
#ifdef PONDARO_SOURCE_DIR
    // Only a default: a --content option further down replaces it.
    ctx.contentDir = PONDARO_SOURCE_DIR;
    ctx.contentDir += "/content";
#endif
    ctx.outDir = ".";
    const Command* command = nullptr;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        // These two options are accepted before or after the command, and the last one given wins.
        // The extra ++i consumes the option's value so that it isn't taken for a command or an
        // argument.
        if ((a == "--content" || a == "--out") && i + 1 < all.size()) {
            (a == "--content" ? ctx.contentDir : ctx.outDir) = all[++i];
        } else if (!command) {
            // The first word that isn't such an option names the command; later ones reach it in
            // order, its own options included. "sounds --out build r.xml" runs sounds with outDir
            // "build" and the single argument "r.xml".
            for (const auto& c : kCommands)
                if (a == c.name) command = &c;
            if (!command) {
                std::fprintf(stderr, "pondaro-content: unknown command '%s'\n", a.c_str());
                return usage(stderr);
            }
        } else {
            ctx.args.push_back(a);
        }
    }
    if (!command) return usage(stderr);
    try {
        // The command's result becomes the exit code. Exceptions it lets through end here as one
        // line on stderr and code 1, so commands can throw without printing anything themselves.
        return command->run(ctx);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pondaro-content %s: %s\n", command->name, e.what());
        return 1;
    }
}
