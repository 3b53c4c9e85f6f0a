// pondaro-pack: writes the game's packed containers (".ani" frame animations, ".vsa" menu
// timelines) from readable sources, and prints what a container holds.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdlimage/SdlImage.h"
#include "pellix/resource/ContainerInspector.h"
#include "pellix/resource/ContainerPacker.h"
#include "pellix/resource/ContainerReader.h"
#include "platform/AtomicFile.h"
#include "platform/Storage.h"
#include "platform/Xml.h"

namespace {

// Printed to stderr when the arguments are wrong and to stdout when help is asked for, so it has
// to stay valid for both uses.
const char kUsage[] = "usage:\n"
                      "  pondaro-pack pack SOURCE.xml OUTPUT [--max-page N] [--padding N]\n"
                      "      SOURCE is an animation manifest (<animations>, OUTPUT ends in .ani)\n"
                      "      or a timeline source (<timelines>, OUTPUT ends in .vsa); see docs/pondaro-pack.md\n"
                      "  pondaro-pack inspect FILE [--required LIST]\n"
                      "      prints the entries, atlas pages, animations or clips of a container; with a list of\n"
                      "      names (one a line, '#' starts a comment) also each required animation or clip and\n"
                      "      whether the container holds it (exit status 1 when one is missing)\n";

// Returns the exit status 2 so that a caller can leave with "return usage();". Status 1 is kept
// for work that was understood but failed.
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the tail. For "a.ani" and ".ani" the compare starts at 5 - 4 = 1 and matches.
bool endsWith(const std::string& s, const char* tail) {
    std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Takes a whole decimal number from 0 to 1048576 and leaves out untouched on failure. "12x" fails
// because strtol stops at the x, and a number too large for long comes back as the largest long
// and fails the upper limit.
bool readInt(const std::string& text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 1 << 20) return false;
    out = int(v);
    return true;
}

int pack(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    pellix::ContainerPacker::Options options;
    // The options follow the two file names in pairs of name and value, so i moves by two and a
    // name without a value ends in the usage text.
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        int* target = args[i] == "--max-page"  ? &options.maxPageSide
                      : args[i] == "--padding" ? &options.padding
                                               : nullptr;
        // An unknown option leaves target null, and that is tested before the pointer is
        // dereferenced.
        if (!target || !readInt(args[i + 1], *target)) return usage();
    }
    // Checked after the loop, so it covers the default as well as a given value. A 0 passes
    // readInt and is turned down here.
    if (options.maxPageSide < 1 || options.maxPageSide > 2048) {
        std::fputs("pondaro-pack: --max-page must be between 1 and 2048\n", stderr);
        return 2;
    }
    const std::string& source = args[0];
    const std::string& output = args[1];

    std::string why;
    // This text serves to learn the root element's name before packing. The packer is given the
    // path, not this text.
    auto text = platform::Storage::readFile(source, &why);
    if (!text) {
        std::fprintf(stderr, "pondaro-pack: %s cannot be read: %s\n", source.c_str(), why.c_str());
        return 1;
    }
    auto doc = platform::XmlDocument::parse(*text, source, &why);
    if (!doc) {
        std::fprintf(stderr, "pondaro-pack: %s\n", why.c_str());
        return 1;
    }
    std::string kind = doc->root().name();
    // Any other root leaves wanted null. The test of the output's name is then skipped and
    // packFile gets to judge the source.
    const char* wanted = kind == "animations" ? ".ani" : kind == "timelines" ? ".vsa" : nullptr;
    if (wanted && !endsWith(output, wanted)) {
        std::fprintf(stderr, "pondaro-pack: %s holds %s, so the output must end in %s (the game checks it)\n",
                     source.c_str(), kind.c_str(), wanted);
        return 1;
    }

    pellix::ContainerPacker packer(options);
    std::string container;
    // The container is built in memory first, so a source that fails to pack leaves an existing
    // output file as it was.
    if (!packer.packFile(source, container, &why)) {
        std::fprintf(stderr, "pondaro-pack: %s\n", why.c_str());
        return 1;
    }
    if (!platform::AtomicFile::write(output, container, &why)) {
        std::fprintf(stderr, "pondaro-pack: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", output.c_str(), container.size());
    return 0;
}

// Lists the required animations or clips and whether the container holds them.
int checkRequired(const std::string& file, const std::string& bytes, const std::string& listPath) {
    std::string why;
    auto list = platform::Storage::readFile(listPath, &why);
    if (!list) {
        std::fprintf(stderr, "pondaro-pack: %s cannot be read: %s\n", listPath.c_str(), why.c_str());
        return 1;
    }
    // The container's bytes are the ones inspect has already read. The file name goes along with
    // them, but the file is not opened again here.
    pellix::ContainerReader reader;
    if (!reader.read(file, bytes, &why)) {
        std::fprintf(stderr, "pondaro-pack: %s\n", why.c_str());
        return 1;
    }
    // Collects the names of the elements directly below the main XML's root. Comments and text
    // between them are passed over. An element without a name adds an empty string, which no list
    // line can match because blank lines are skipped below.
    std::set<std::string> held;
    for (auto node : reader.mainXml().root().children())
        if (node.type() == pugi::node_element) held.insert(node.attribute("name").value());
    std::istringstream in(*list);
    int wanted = 0, missing = 0;
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        // The comment is cut off before the trimming, so that "walk  # old" loses the blanks left
        // in front of the '#' too and becomes "walk".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.erase(line.begin());
        if (line.empty()) continue;
        // A name listed twice counts twice, both here and among the missing.
        ++wanted;
        const bool ok = held.count(line) != 0;
        missing += ok ? 0 : 1;
        lines += std::string(ok ? "  held     \"" : "  MISSING  \"") + line + "\"\n";
    }
    std::printf("required (%s): %d, held %d, missing %d\n%s", listPath.c_str(), wanted, wanted - missing, missing,
                lines.c_str());
    return missing ? 1 : 0;
}

// Takes either FILE alone or exactly FILE --required LIST. Any other shape gives the usage text
// before a file is read.
int inspect(const std::vector<std::string>& args) {
    std::string required;
    if (args.size() == 3 && args[1] == "--required")
        required = args[2];
    else if (args.size() != 1)
        return usage();
    std::string why;
    auto bytes = platform::Storage::readFile(args[0], &why);
    if (!bytes) {
        std::fprintf(stderr, "pondaro-pack: %s cannot be read: %s\n", args[0].c_str(), why.c_str());
        return 1;
    }
    std::string text;
    if (!pellix::ContainerInspector::describe(args[0], *bytes, text, &why)) {
        std::fprintf(stderr, "pondaro-pack: %s\n", why.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    // The description is already printed at this point, so it is seen even when a required name is
    // missing. The exit status then comes from the check.
    return required.empty() ? 0 : checkRequired(args[0], *bytes, required);
}

} // namespace

int main(int argc, char** argv) {
    platform::installSdlImage();
    // Has to come before the vector below: without a command, argv + 2 would lie behind argv +
    // argc and the range would run backwards.
    if (argc < 2) return usage();
    std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "pack") return pack(args);
    if (command == "inspect") return inspect(args);
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return usage();
}
