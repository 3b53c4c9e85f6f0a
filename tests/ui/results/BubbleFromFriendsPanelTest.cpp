// The in-level friend-bubble panel in the level's friend-bubble tab: which slots fill (friends'
// active bubbles, placeholder friends of the add-friends power-up), the locks, the colours, and
// loading a friend's bubble into the launcher.
#include "ui/results/ResultTestSupport.h"

#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "game/factory/BallFactory.h"
#include "game/objects/Ball.h"
#include "pellix/display/text/TextField.h"
#include "platform/Text.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/TextField.h"
#include "platform/display/TextLayout.h"
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/panel/BubbleFromFriendsItem.h"
#include "ui/panel/BubbleFromFriendsPanel.h"

namespace {

using namespace resulttest;

// Plays the friend-bubble panel inside a running level and compares its four slots with what the
// friends and the power-up stock should give. Each test calls level() to sign a player in and
// enter level 3, registers active bubbles with friendBubble(), and then calls open(). The slots
// are read after that, so bubbles must be registered before the panel opens. Taps on a slot then
// show up in the launcher ball, in the scene's bffFriends() and in the slot itself. Tests that
// loop over cases rebuild the whole fixture for each one.
class BubbleFromFriendsPanelTest : public ResultTest {
protected:
    // A social player past the unlock level with that add-friends stock, in the level.
    BubbleFromFriendsPanel& level(int addFriends, const nlohmann::ordered_json& friends = {}) {
        player("1", 10, friends);
        ppm().updatePowerupAddFriends(addFriends);
        // These names and pictures belong to the placeholder friends: the slot with qid "1" shows
        // bffName1 and the one with qid "2" shows bffName2. They are set before the level is
        // entered.
        RuntimeManager::instance().initializeWithRuntimes({{"MOBILE_BFF_PU_INFO",
                                                            {{"bffName1", "Kiki"},
                                                             {"bffImage1", "assets/NPC_Image/image_01.png"},
                                                             {"bffName2", "Momo"},
                                                             {"bffImage2", "assets/NPC_Image/image_02.png"}}}});
        enter(3);
        run(1);
        hud = shown<BubbleFromFriendsHUD>(GameScene::BFF_HUD_UINAME);
        // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros return void and cannot
        // be used in a function that returns a reference.
        EXPECT_TRUE(hud && hud->bffPanel());
        return *hud->bffPanel();
    }
    void open() {
        scene->showHUD_Panel(GameScene::BFF_HUD_UINAME);
        run(0.5);
    }
    // Gives one string per slot so that a whole panel compares in one line. The lock is tested
    // first; an open slot without a bubble gives "", and a used one gives the friend's qid or the
    // placeholder's number.
    std::vector<std::string> qids(BubbleFromFriendsPanel& p) {
        std::vector<std::string> out;
        for (auto& item : p.items()) out.push_back(item->locked() ? "locked" : item->isUsed() ? item->qid() : "");
        return out;
    }
    std::string name(BubbleFromFriendsItem& item) { return text(item.component("friend_name_txt")); }
    static nlohmann::ordered_json three() {
        return {{"a", {{"firstName", "Ann"}}}, {"b", {{"firstName", "Bob"}}}, {"c", {{"firstName", "Cid"}}}};
    }
    std::shared_ptr<BubbleFromFriendsHUD> hud;
};

TEST_F(BubbleFromFriendsPanelTest, WithoutThePowerUpTwoFriendsFillTheFirstSlotsAndTheLastTwoAreLocked) {
    auto& p = level(0, three());
    // All three friends have an active bubble, but only two slots are open, so "c" must not
    // appear.
    for (const char* q : {"a", "b", "c"}) friendBubble(q, "0", 10);
    open();
    EXPECT_EQ(qids(p), (std::vector<std::string>{"a", "b", "locked", "locked"}));
    EXPECT_TRUE(p.items()[2]->component("lockSlot")->visible());
    EXPECT_EQ(name(*p.items()[0]), "Ann");
    EXPECT_FALSE(GameGlobal::world->addFriendsUsed);
}

TEST_F(BubbleFromFriendsPanelTest, ThePowerUpOffersPlaceholderFriendsAfterTheRealOnes) {
    struct Case {
        int stock;
        int activeFriends;
        std::vector<std::string> slots;
    };
    // Real friends take at most two slots and placeholders follow directly after them. With a
    // stock of 2 and three active friends the row is a, b, 1, 2, and "c" is left out. With a stock
    // of 1 and nobody active, placeholder 1 moves up to the first slot. No slot is locked in these
    // cases.
    const Case cases[] = {{1, 0, {"1", "", "", ""}}, {2, 1, {"a", "1", "2", ""}}, {2, 3, {"a", "b", "1", "2"}}};
    for (const Case& c : cases) {
        // The trace packs both numbers into one: 23 is a stock of 2 with three active friends.
        SCOPED_TRACE(c.stock * 10 + c.activeFriends);
        // GoogleTest has already run SetUp once, so each case first drops that level and starts a
        // new one with its own stock and friends.
        TearDown();
        SetUp();
        auto& p = level(c.stock, three());
        const char* all[] = {"a", "b", "c"};
        for (int i = 0; i < c.activeFriends; ++i) friendBubble(all[i], "0", 10);
        open();
        EXPECT_EQ(qids(p), c.slots);
        // Opening the panel is enough to set this flag; nothing has been tapped yet.
        EXPECT_TRUE(GameGlobal::world->addFriendsUsed);
        for (auto& item : p.items()) {
            if (item->qid() == "1") {
                EXPECT_EQ(name(*item), "Kiki");
            } else if (item->qid() == "2") {
                EXPECT_EQ(name(*item), "Momo");
            }
        }
    }
}

TEST_F(BubbleFromFriendsPanelTest, UsingAPlaceholderTakesAPowerUpAndTheSlotStaysEmpty) {
    auto& p = level(1);
    open();
    ASSERT_EQ(qids(p)[0], "1");
    // Read before the tap, because the tap empties the slot.
    auto color = p.items()[0]->color();
    tap(p.items()[0]->component("button_bff_ball"));
    EXPECT_EQ(ppm().myPowerupAddFriends(), 0u);
    EXPECT_TRUE(scene->bffFriends().empty()) << "a placeholder is never remembered";
    ASSERT_TRUE(scene->launcherBall());
    EXPECT_EQ(scene->launcherBall()->color, color);
    EXPECT_FALSE(p.items()[0]->isUsed());
    run(0.5);
    EXPECT_FALSE(hud->panelShow()) << "the tab slid the panel out";
    // A second opening in the level fills nothing new.
    open();
    // The stock is now 0, yet the last two slots are empty rather than locked, unlike in a level
    // entered without the power-up.
    EXPECT_EQ(qids(p), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(BubbleFromFriendsPanelTest, ARealFriendsBubbleLoadsItsKindAndIsRemembered) {
    auto& p = level(0, three());
    friendBubble("a", "1", 10); // fire
    open();
    ASSERT_EQ(qids(p)[0], "a");
    // For a special bubble color() holds the kind, not one of the level's colours.
    EXPECT_EQ(p.items()[0]->color(), Ball::TYPE_FIRE);
    EXPECT_EQ(frameOf(child(p.items()[0]->component("button_bff_ball"), "ball")), 9);
    tap(p.items()[0]->component("button_bff_ball"));
    ASSERT_EQ(scene->bffFriends().size(), 1u);
    EXPECT_EQ(scene->bffFriends()[0].qid, "a");
    EXPECT_EQ(scene->launcherBall()->name(), Ball::TYPE_FIRE);
}

TEST_F(BubbleFromFriendsPanelTest, NothingLoadsOverASpecialBubbleOrWithNoBubblesLeft) {
    for (bool noneLeft : {false, true}) {
        SCOPED_TRACE(noneLeft);
        TearDown();
        SetUp();
        auto& p = level(0, three());
        friendBubble("a", "1", 10);
        friendBubble("b", "0", 10);
        open();
        tap(p.items()[0]->component("button_bff_ball")); // a fire bubble on the launcher
        // The fire bubble loaded above goes away with its level. From here on p refers to a panel
        // of that old level, which is why this branch works with q.
        if (noneLeft) {
            // Back to a plain bubble, but the level has none left to shoot.
            TearDown();
            SetUp();
            auto& q = level(0, three());
            friendBubble("b", "0", 10);
            open();
            // Set only after the panel has opened, so the slot is already filled and the tap
            // itself has to be refused.
            GameGlobal::world->setBubbleCounter(0);
            tap(q.items()[0]->component("button_bff_ball"));
            EXPECT_TRUE(q.items()[0]->isUsed());
            EXPECT_TRUE(scene->bffFriends().empty());
            continue;
        }
        // The first tap slid the panel out, so it has to be opened again to reach the second slot.
        open();
        tap(p.items()[1]->component("button_bff_ball"));
        EXPECT_TRUE(p.items()[1]->isUsed()) << "the slot keeps its bubble";
        // Still 1: "a" was remembered by the first tap, and the refused "b" adds nothing.
        EXPECT_EQ(scene->bffFriends().size(), 1u);
    }
}

TEST_F(BubbleFromFriendsPanelTest, FilledSlotsTakeConsecutiveColoursOfTheLevel) {
    // Two placeholders join the two real friends, so all four slots have a colour to compare.
    auto& p = level(2, three());
    friendBubble("a", "0", 10);
    friendBubble("b", "0", 10);
    open();
    const auto inUse = GameGlobal::ballFactory->getBallColorsInUse();
    // Turns a colour into its place in the level's list; a colour that is not in the list gives
    // the list's size.
    auto at = [&inUse](const std::string& c) {
        return static_cast<int>(std::find(inUse.begin(), inUse.end(), c) - inUse.begin());
    };
    const int start = at(p.items()[0]->color());
    ASSERT_LT(start, 4);
    // The order wraps after the fourth colour: if the first slot has index 2, the others must have
    // 3, 0 and 1.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(at(p.items()[i]->color()), (start + i) % 4) << i;
}

// A friend's whole first name in the slot's box: lines break at spaces, never inside a word; a
// word too wide for the box makes the text smaller; one that cannot fit at all ends in "…".
TEST_F(BubbleFromFriendsPanelTest, ALongNameBreaksAtSpacesAndShrinksOrEndsInAnEllipsis) {
    struct Case {
        const char* name;
        bool smaller;
        bool cut; // a beginning of the name and "…"
    };
    const Case cases[] = {
        {"Ann", false, false},
        {"Bartholomew", true, false},
        {"Mary Ann Elizabeth", false, false},
        {"Wolfeschlegelsteinhausenberger", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& p = level(0, {{"a", {{"firstName", c.name}}}});
        friendBubble("a", "0", 10);
        open();
        auto part = p.items()[0]->component("friend_name_txt");
        auto* pf = dynamic_cast<pellix::TextField*>(part.get());
        // The component may be either kind of text field; both lead to the platform field, which
        // holds the font and box used below.
        auto* field = pf ? pf->inner().get() : dynamic_cast<platform::TextField*>(part.get());
        ASSERT_TRUE(field);
        const std::string shown = field->text();
        const std::string ellipsis = "\xE2\x80\xA6";
        if (c.cut) {
            // The ellipsis takes three bytes in UTF-8, so at least four bytes of the name must be
            // left in front of it.
            ASSERT_GT(shown.size(), ellipsis.size() + 3);
            EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
            // Searching backwards from position 0 can only match at the start, so this checks that
            // the kept part is a beginning of the name.
            EXPECT_EQ(std::string(c.name).rfind(shown.substr(0, shown.size() - ellipsis.size()), 0), 0u);
        } else {
            EXPECT_EQ(shown, c.name);
        }
        EXPECT_EQ(field->fontSize() < 16, c.smaller) << field->fontSize();
        const int size = int(std::lround(field->fontSize()));
        auto& fonts = platform::FontRegistry::instance();
        const double avail = field->boxWidth() - 2 * platform::TextLayout::kGutter;
        // Each word is measured alone, since a line can break only at spaces and a word wider than
        // the box less both gutters would be cut.
        for (const auto& word : platform::text::split(shown, ' '))
            EXPECT_LE(fonts.measure(field->fontName(), size, field->bold(), word), avail)
                << "\"" << word << "\" is cut";
        auto measure = [&](std::string_view s) { return fonts.measure(field->fontName(), size, field->bold(), s); };
        // Repeats the layout with the field's own box, font and alignment, to check that the
        // broken lines also fit in height; half a pixel is allowed for rounding.
        auto lines = platform::TextLayout::layout(shown, field->boxWidth(), field->boxHeight(),
                                                  fonts.lineHeight(field->fontName(), size, field->bold()), measure,
                                                  field->hAlign(), field->vAlign());
        EXPECT_LE(lines.textHeight, field->boxHeight() - 2 * platform::TextLayout::kGutter + 0.5);
    }
}

// A panel with no bubble to offer says so in words, over its empty slots; it says so too once the
// last bubble of the level has been loaded.
TEST_F(BubbleFromFriendsPanelTest, APanelWithoutBubblesSaysThereAreNone) {
    // A part that does not exist counts as not shown.
    auto shown = [](BubbleFromFriendsPanel& p, const char* part) {
        auto c = p.component(part);
        return c && c->visible();
    };
    {
        auto& p = level(0, three());
        open();
        // The friends are known but none has an active bubble, so the two open slots stay empty.
        EXPECT_EQ(qids(p), (std::vector<std::string>{"", "", "locked", "locked"}));
        EXPECT_TRUE(shown(p, "none_bff"));
        EXPECT_FALSE(shown(p, "friend_txt"));
        EXPECT_EQ(text(p.component("none_bff")), GlobalValue::locString("$bff_none"));
    }
    TearDown();
    SetUp();
    auto& p = level(0, three());
    friendBubble("a", "0", 10);
    open();
    EXPECT_FALSE(shown(p, "none_bff"));
    EXPECT_TRUE(shown(p, "friend_txt"));
    tap(p.items()[0]->component("button_bff_ball"));
    run(0.5);
    open();
    EXPECT_TRUE(shown(p, "none_bff")) << "the only bubble is in the launcher";
}

} // namespace
