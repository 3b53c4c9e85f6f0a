// pondaro-diff: makes and applies the game server's block-diff patches.
//
//   pondaro-diff diff OLD NEW PATCH    writes the patch that rebuilds NEW from OLD
//   pondaro-diff apply OLD PATCH NEW   rebuilds NEW from OLD and PATCH
//
// Exit codes: 0 done, 1 the patch does not apply, 2 wrong usage, 3 a file cannot be read or written.
#include <cstdio>
#include <string>
#include <vector>

#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "dorvak/client/qcdiffv2/RDiff.h"
#include "platform/AtomicFile.h"
#include "platform/Storage.h"

namespace {

constexpr int EXIT_BAD_PATCH = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_IO = 3;

// The tool accepts whatever the storage layer can hold; the server keeps its own, smaller limit.
constexpr size_t MAX_TARGET = size_t(1) << 31;

int usage(const char* why) {
    if (why) std::fprintf(stderr, "pondaro-diff: %s\n", why);
    std::fprintf(why ? stderr : stdout, "usage: pondaro-diff diff OLD NEW PATCH\n"
                                        "       pondaro-diff apply OLD PATCH NEW\n");
    return EXIT_USAGE;
}

bool readAll(const std::string& path, std::string& out) {
    std::string error;
    auto data = platform::Storage::readFile(path, &error);
    if (!data) {
        std::fprintf(stderr, "pondaro-diff: %s\n", error.empty() ? ("cannot read " + path).c_str() : error.c_str());
        return false;
    }
    out = std::move(*data);
    return true;
}

bool writeAll(const std::string& path, const std::string& data) {
    std::string error;
    if (!platform::AtomicFile::write(path, data, &error)) {
        std::fprintf(stderr, "pondaro-diff: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        usage(nullptr);
        return 0;
    }
    if (args.empty()) return usage("no command given");
    const std::string& cmd = args[0];
    if (cmd != "diff" && cmd != "apply") return usage(("unknown command \"" + cmd + "\"").c_str());
    if (args.size() != 4) return usage((cmd + " takes three file names").c_str());

    std::string first, second;
    if (!readAll(args[1], first) || !readAll(args[2], second)) return EXIT_IO;
    if (cmd == "diff") {
        std::string patch;
        try {
            patch = dorvak::RDiff().genDiff2(first, second);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pondaro-diff: %s\n", e.what());
            return EXIT_IO;
        }
        if (!writeAll(args[3], patch)) return EXIT_IO;
        std::printf("patch of %zu bytes for %zu bytes (old %zu bytes)\n", patch.size(), second.size(), first.size());
        return 0;
    }
    auto result = dorvak::PatchApplier::apply(first, second, MAX_TARGET);
    if (!result.ok) {
        std::fprintf(stderr, "pondaro-diff: %s does not apply to %s: %s\n", args[2].c_str(), args[1].c_str(),
                     result.error.c_str());
        return EXIT_BAD_PATCH;
    }
    if (!writeAll(args[3], result.blob)) return EXIT_IO;
    std::printf("rebuilt %zu bytes\n", result.blob.size());
    return 0;
}
