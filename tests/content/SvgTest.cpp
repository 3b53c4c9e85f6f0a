#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Svg.h"

namespace {

std::uint8_t at(const content::Rgba& img, int x, int y, int channel) {
    return img.pixels[(std::size_t(y) * img.width + x) * 4 + channel];
}

TEST(RenderSvg, DrawsScaledToTheViewportWithStraightAlpha) {
    // Left half opaque red, right half half-transparent blue; 10x10 document drawn at 40x20.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10" width="20" height="10">)"
                            R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
                            R"(<rect x="10" y="0" width="10" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";
    auto img = content::renderSvg(svg, 40, 20);
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 20);
    ASSERT_EQ(img.pixels.size(), 40u * 20u * 4u);
    EXPECT_EQ(at(img, 5, 10, 0), 255);
    EXPECT_EQ(at(img, 5, 10, 2), 0);
    EXPECT_EQ(at(img, 5, 10, 3), 255);
    // Straight alpha: the colour stays full blue where coverage is half.
    EXPECT_EQ(at(img, 30, 10, 2), 255);
    EXPECT_NEAR(at(img, 30, 10, 3), 128, 1);
    EXPECT_EQ(at(img, 30, 10, 0), 0);
}

TEST(RenderSvg, RefusesBadInputNamingTheProblem) {
    struct Case {
        std::string svg;
        int w, h;
        const char* expected;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 0, 10, "out of range"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 10, 9000, "out of range"},
        {"", 10, 10, "empty"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", 10, 10, "cannot be read"},
        {"not xml at all", 10, 10, "cannot be read"},
    };
    for (const auto& c : cases) {
        try {
            content::renderSvg(c.svg, c.w, c.h);
            ADD_FAILURE() << "accepted: " << c.svg;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

} // namespace
