#pragma once
#include <string>

namespace platform {

// What the game may ask of the device. Values come from settings (command line) with desktop defaults.
class Device {
public:
    static std::string osDescription();                  // default contains "Linux"
    static void setOsDescription(const std::string& os); // --os
    static int screenWidth();                            // --screen WxH, default 640x960
    static int screenHeight();
    static void setScreenSize(int w, int h);
    static std::string appVersion();   // the application's declared version
    static std::string capabilities(); // device-capabilities summary text ("caps")
    static int privateMemoryMB();
    // Large blocks (pictures, their decode bands) are given back to the system when freed, instead
    // of staying in the heap where later small blocks pin them. Once, at start-up.
    static void returnLargeBlocksWhenFreed();
    // Gives the heap's free memory back to the system now (after a load, a scene left).
    static void releaseFreedMemory();
    static void resetForTests();
};

} // namespace platform
