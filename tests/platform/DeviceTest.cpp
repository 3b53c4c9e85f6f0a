/*
 * Checks the Device settings that other code reads: the defaults, their replacement, the encoded
 * capabilities text and the memory figure. The setters change state shared by the whole process,
 * so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Device.h"

using namespace platform;

// Resetting on both sides means a test neither sees earlier settings nor leaves its own behind.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Device::resetForTests(); }
    void TearDown() override { Device::resetForTests(); }
};

TEST_F(DeviceTest, DesktopDefaultsClassifyAsAndroidOnAPhoneScreen) {
    EXPECT_NE(Device::osDescription().find("Linux"), std::string::npos);
    EXPECT_EQ(Device::screenWidth(), 640);
    EXPECT_EQ(Device::screenHeight(), 960);
    EXPECT_EQ(Device::appVersion(), PONDARO_VERSION);
}

TEST_F(DeviceTest, SettingsReplaceTheDefaultsAndABadSizeIsIgnored) {
    Device::setOsDescription("iPhone OS 9.3");
    Device::setScreenSize(1080, 1920);
    // Each bad call pairs one valid side with an invalid one. A setter that checked the sides
    // separately would let 500 through as a height or a width.
    Device::setScreenSize(0, 500);
    Device::setScreenSize(500, -1);
    EXPECT_EQ(Device::osDescription(), "iPhone OS 9.3");
    EXPECT_EQ(Device::screenWidth(), 1080);
    EXPECT_EQ(Device::screenHeight(), 1920);
    Device::resetForTests();
    EXPECT_EQ(Device::screenWidth(), 640);
}

TEST_F(DeviceTest, CapabilitiesAreOneUrlEncodedText) {
    Device::setOsDescription("Linux 6.1 (desktop) & more");
    const std::string caps = Device::capabilities();
    EXPECT_NE(caps.find("OS=Linux%206.1%20%28desktop%29%20%26%20more"), std::string::npos) << caps;
    EXPECT_NE(caps.find("R=640x960"), std::string::npos) << caps;
    for (char c : caps) EXPECT_TRUE(c != ' ' && c != '\n') << caps;
}

TEST_F(DeviceTest, PrivateMemoryGrowsWithWhatTheProcessTouches) {
    int before = Device::privateMemoryMB();
    EXPECT_GT(before, 0);
    // 64u << 20 is 64 MiB. Asking for a growth of 32 MB leaves half of it as slack for memory the
    // process gives back meanwhile.
    std::vector<char> block(64u << 20, 1); // written, so it is resident
    int after = Device::privateMemoryMB();
    EXPECT_GE(after, before + 32) << "before " << before << " after " << after;
    EXPECT_EQ(block[12345], 1);
}
