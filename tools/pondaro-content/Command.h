#pragma once
#include <string>
#include <vector>

namespace content {

// What every subcommand gets: the readable sources, the folder to write into (the build's
// application folder, or a staging folder the content step moves into place), and the rest of
// the command line.
struct CommandContext {
    std::string contentDir;
    std::string outDir;
    std::vector<std::string> args;
};

// A relative output path is below ctx.outDir.
std::string outputPath(const CommandContext& ctx, const std::string& path);

// Returns the exit status: 0 done, 1 refused (a message naming the source was printed), 2 usage.
using CommandFn = int (*)(const CommandContext&);

struct Command {
    const char* name;
    const char* usage; // the arguments after the name
    CommandFn run;
};

// Subcommands, each defined in its own source file.
int runRender(const CommandContext&);
int runPack(const CommandContext&);
int runContact(const CommandContext&);
int runSounds(const CommandContext&);
int runMenus(const CommandContext&);
int runText(const CommandContext&);

} // namespace content
