#pragma once
#include <string>

namespace platform {

// What the game may ask of the device. Values come from settings (command line) with desktop defaults.
class Device {
public:
    static std::string osDescription();                 // default contains "Linux"
    static void setOsDescription(const std::string& os); // --os
    static int screenWidth();                            // --screen WxH, default 640x960
    static int screenHeight();
    static void setScreenSize(int w, int h);
    static std::string appVersion();                     // the application's declared version
    static std::string capabilities();                   // device-capabilities summary text ("caps")
    static int privateMemoryMB();
    static void resetForTests();
};

} // namespace platform
