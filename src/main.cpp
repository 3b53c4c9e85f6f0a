#include "platform/MainLoop.h"

int main(int argc, char** argv) {
    auto& loop = platform::MainLoop::instance();
    loop.post([&] { loop.quit(); });
    loop.run(1);
    return 0;
}
