#pragma once

namespace platform {

// SIGTERM, SIGINT and SIGHUP ask the program to end the way a closed window does, so that what
// it owns (its local server, unsaved progress) is taken care of on the way out. A second such
// signal while the first is not handled yet ends the program at once.
class StopSignals {
public:
    static void install();
    // The signal that asked, 0 when none did.
    static int requested();
    static void resetForTests();
};

} // namespace platform
