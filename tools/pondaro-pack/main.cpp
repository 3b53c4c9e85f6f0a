// pondaro-pack: writes the game's packed containers (".ani" frame animations, ".vsa" menu
// timelines) from readable sources, and prints what a container holds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pellix/resource/ContainerInspector.h"
#include "pellix/resource/ContainerPacker.h"
#include "platform/AtomicFile.h"
#include "platform/Storage.h"
#include "platform/Xml.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  pondaro-pack pack SOURCE.xml OUTPUT [--max-page N] [--padding N]\n"
    "      SOURCE is an animation manifest (<animations>, OUTPUT ends in .ani)\n"
    "      or a timeline source (<timelines>, OUTPUT ends in .vsa); see docs/pondaro-pack.md\n"
    "  pondaro-pack inspect FILE\n"
    "      prints the entries, atlas pages, animations or clips of a container\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool endsWith(const std::string& s, const char* tail) {
    std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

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
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        int* target = args[i] == "--max-page" ? &options.maxPageSide : args[i] == "--padding" ? &options.padding : nullptr;
        if (!target || !readInt(args[i + 1], *target)) return usage();
    }
    if (options.maxPageSide < 1 || options.maxPageSide > 2048) {
        std::fputs("pondaro-pack: --max-page must be between 1 and 2048\n", stderr);
        return 2;
    }
    const std::string& source = args[0];
    const std::string& output = args[1];

    std::string why;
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
    const char* wanted = kind == "animations" ? ".ani" : kind == "timelines" ? ".vsa" : nullptr;
    if (wanted && !endsWith(output, wanted)) {
        std::fprintf(stderr, "pondaro-pack: %s holds %s, so the output must end in %s (the game checks it)\n",
                     source.c_str(), kind.c_str(), wanted);
        return 1;
    }

    pellix::ContainerPacker packer(options);
    std::string container;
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

int inspect(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage();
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
    return 0;
}

} // namespace

int main(int argc, char** argv) {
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
