// The text-fit check names each visible text cut at its box, with the names leading to it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ErrorHook.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFit.h"

using namespace platform;

namespace {

TEST(TextFitTest, NamesEachVisibleTextCutAtItsBox) {
    FontRegistry::resetForTests();
    ErrorHook::resetForTests();
    if (!std::filesystem::exists(FontRegistry::instance().fileFor("Verdana", false)))
        GTEST_SKIP() << "DejaVu fonts missing (Debian package fonts-dejavu-core)";
    auto root = std::make_shared<Sprite>();
    auto menu = std::make_shared<Sprite>();
    menu->setName("resultMenu");
    root->addChild(menu);
    // All fields share one face and size, so only the box and the text decide whether something is
    // cut. The field is returned so that a caller can change it afterwards.
    auto add = [&](const std::shared_ptr<DisplayObjectContainer>& into, const char* name, float w, float h,
                   const char* text) {
        auto t = std::make_shared<TextField>(w, h, text, "Verdana", 20);
        t->setName(name);
        into->addChild(t);
        return t;
    };
    add(menu, "fits", 300, 40, "Score");
    add(menu, "tooWide", 60, 40, "Unbelievable");               // one word wider than the box
    add(menu, "tooTall", 120, 30, "three short lines of text"); // wraps below the box
    add(menu, "empty", 10, 10, "");
    // Two ways of not being seen: a parent that is not visible, and an alpha of 0 on the field
    // itself. Both texts are far too big for 20 x 20, so only their invisibility keeps them off
    // the list.
    auto hidden = std::make_shared<Sprite>();
    hidden->setVisible(false);
    menu->addChild(hidden);
    add(hidden, "hiddenCut", 20, 20, "Not shown at all");
    auto faded = add(menu, "fadedCut", 20, 20, "Faded out");
    faded->setAlpha(0);

    auto cut = TextFit::overflowing(*root);
    ASSERT_EQ(cut.size(), 2u) << ::testing::PrintToString(cut);
    // rfind with position 0 tests for a prefix. The unnamed root adds nothing to the path, and the
    // size needed is not compared because it depends on the font.
    EXPECT_EQ(cut[0].rfind("resultMenu/tooWide: \"Unbelievable\" needs ", 0), 0u) << cut[0];
    EXPECT_NE(cut[0].find("its box is 60x40"), std::string::npos) << cut[0];
    EXPECT_EQ(cut[1].rfind("resultMenu/tooTall: \"three short lines of text\"", 0), 0u) << cut[1];
    FontRegistry::resetForTests();
}

} // namespace
