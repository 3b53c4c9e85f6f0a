/*
 * Draws one SVG file to a PNG, reading the source path as given but placing a relative output path
 * below ctx.outDir.
 */
#include <cstdio>
#include <cstdlib>

#include "Command.h"
#include "Raster.h"

namespace content {

int runRender(const CommandContext& ctx) {
    if (ctx.args.size() != 4) {
        std::fputs("usage: pondaro-content render SOURCE.svg WIDTH HEIGHT OUTPUT.png (below --out)\n", stderr);
        return 2;
    }
    // Text that isn't a number gives 0 here, which renderSvg rejects as out of range.
    const int w = std::atoi(ctx.args[1].c_str()), h = std::atoi(ctx.args[2].c_str());
    const std::string& source = ctx.args[0];
    Rgba image;
    try {
        image = renderSvg(readText(source), w, h);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pondaro-content render: %s: %s\n", source.c_str(), e.what());
        return 1;
    }
    writePng(outputPath(ctx, ctx.args[3]), toBitmap(image));
    return 0;
}

} // namespace content
