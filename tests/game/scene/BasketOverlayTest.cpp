// The ball-indicator frame, the basket overlays, the count label and the honey pots, with the
// built ball pictures.
#include "game/scene/SceneTestSupport.h"

#include <filesystem>

#include "pellix/Pellix.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/TextField.h"

namespace {

using namespace pondaro;

// Answers the id BallAnimation with the built pictures and any other id with null. The field has
// to be filled before a scene is entered.
struct ArtServices : scenetest::SceneServices {
    std::shared_ptr<pellix::AnimationResource> balls;
    std::shared_ptr<pellix::AnimationResource> animationResource(const std::string& id) override {
        return id == "BallAnimation" ? balls : nullptr;
    }
};

class BasketOverlayTest : public scenetest::SceneTest {
protected:
    // The base set-up runs first because its resources are handed on to the new services. These
    // then replace the old ones both in the fixture and in LevelServices, so a scene entered later
    // and the fixture look at the same object. Without the built file the test is skipped, not
    // failed; a file that is there but cannot be loaded does fail it.
    void SetUp() override {
        SceneTest::SetUp();
        const std::filesystem::path ani = std::filesystem::path(PONDARO_BINARY_DIR) / "assets/InGame/BallAnimation.ani";
        if (!std::filesystem::exists(ani)) GTEST_SKIP() << "the built ball pictures are not there yet";
        auto art = std::make_shared<ArtServices>();
        art->resources = services->resources;
        art->balls = std::make_shared<pellix::AnimationResource>("assets/InGame/BallAnimation.ani");
        std::string err;
        ASSERT_TRUE(art->balls->loadFromBytes("BallAnimation.ani", gametest::readFile(ani.string()), &err)) << err;
        services = art;
        LevelServices::set(services);
    }
    void TearDown() override {
        SceneTest::TearDown();
        root.reset();
    }
    // A tall screen as the root works it out for 640 x 1136: the field grows by E below and the
    // in-game container is squeezed back by the tall factor.
    void tallScreen() {
        // Has to run before enter(), since the scene is laid out for the stage it finds. 1136 -
        // 960 gives the 176 extra pixels, and the factor of about 0.845 squeezes 1136 back to 960.
        // The null backend is enough, as only positions and sizes are read.
        pellix::Pellix::StageOptions stage;
        stage.backend = platform::DisplayKit::Backend::Null;
        root = std::make_unique<pellix::Pellix>([] { return std::make_shared<platform::Sprite>(); }, stage);
        root->tallFactor = 960.0 / 1136;
        root->extraHeight = 176;
    }
    // Ends one scene so that the next screen can be entered in the same test. The scene goes
    // before the stage it was laid out for, and a null root is the normal-height case for the next
    // enter().
    void leave() {
        if (scene) scene->dispose();
        scene.reset();
        root.reset();
    }
    std::unique_ptr<pellix::Pellix> root;
    // Names come in child order. Children that are not animations are left out, so a position in
    // the list matches the child index only when all of them are.
    std::vector<std::string> names(platform::Sprite* layer) {
        std::vector<std::string> out;
        for (const auto& c : layer->children())
            if (auto* a = dynamic_cast<pellix::Animation*>(c.get())) out.push_back(a->name());
        return out;
    }
};

TEST_F(BasketOverlayTest, TheFrameAndTheCountSitAtTheBottomCentre) {
    auto& s = enter();
    auto* frame = s.ballIndicatorSprite();
    ASSERT_EQ(names(frame), (std::vector<std::string>{"ingame_hud_bg", "ingame_hud_bg", "ingame_hud_bg_up",
                                                      "ingame_hud_bg_down", "ingame_hud_BallIndicator"}));
    auto child = [frame](int i) { return frame->getChildAt(i); };
    EXPECT_EQ(child(0)->x(), GameScene::RACK_LEFT_X);
    EXPECT_EQ(child(1)->x(), GameScene::RACK_RIGHT_X);
    EXPECT_EQ(child(1)->scaleX(), -1) << "the right border is the left one mirrored";
    EXPECT_EQ(child(2)->y(), GameScene::RACK_UP_Y);
    EXPECT_EQ(child(3)->y(), GameScene::RACK_DOWN_Y);
    auto indicator = child(4);
    EXPECT_FLOAT_EQ(indicator->x(), (640 - indicator->width()) / 2);
    EXPECT_FLOAT_EQ(indicator->y() + indicator->height(), 960);
    auto* label = s.bubbleCounterTxt();
    // Centred on the indicator and then moved half a pixel left: with an indicator 100 wide at x
    // 270 and a label 40 wide, x is 270 + 30 - 0.5 = 299.5.
    EXPECT_FLOAT_EQ(label->x(), indicator->x() + (indicator->width() - label->width()) / 2 - 0.5f);
    EXPECT_FLOAT_EQ(label->y(), 960 - indicator->height());
    EXPECT_EQ(label->text(), "20");
    auto overlay = s._basketOverlaySprite->getChildAt(0);
    EXPECT_FLOAT_EQ(overlay->width(), 640);
    EXPECT_FLOAT_EQ(overlay->y() + overlay->height(), 960);
}

TEST_F(BasketOverlayTest, TheHoneyPotsShowWhatTheBeesLeft) {
    struct Case {
        int counter;
        const char* front; // "" none
        const char* back;
    };
    // The picture number is 4 minus the counter, for 1 to 3: a counter of 3 shows 01, a counter of
    // 1 shows 03. At 0 and at 4 there are no pots. The case of 4 follows one with pots, so it also
    // checks that the old pair is taken away.
    const Case cases[] = {
        {0, "", ""}, {3, "honey_out_01", "honey_in_01"}, {1, "honey_out_03", "honey_in_03"}, {4, "", ""}};
    auto& s = enter();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.counter);
        GameGlobal::beesTargetHoneyCounter = k.counter;
        s.updateBasketHoneyOverlay();
        auto* front = s.honeyOverlayFront();
        auto* back = s.honeyOverlayBack();
        if (!*k.front) {
            EXPECT_EQ(front, nullptr);
            EXPECT_EQ(back, nullptr);
            continue;
        }
        ASSERT_NE(front, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(front->name(), k.front);
        EXPECT_EQ(back->name(), k.back);
        EXPECT_EQ(front->parent(), s._basketOverlaySprite.get());
        EXPECT_EQ(back->parent(), s._basketOverlaySprite2.get());
        EXPECT_EQ(front->x(), GameScene::HONEY_POSITION_X);
        EXPECT_EQ(front->y(), GameScene::HONEY_POSITION_Y);
    }
    s.releaseBasketHoneyOverlay();
    s.releaseBasketHoneyOverlay(); // nothing shown: nothing to do
    EXPECT_EQ(s.honeyOverlayFront(), nullptr);
}

} // namespace

namespace {

// Everything that hangs from the bottom of the field follows it down on a tall screen; the top bar,
// the borders' tops and the honey pots keep their places in the field.
TEST_F(BasketOverlayTest, OnATallScreenTheBottomPiecesFollowTheFieldDown) {
    struct Screen {
        const char* name;
        bool tall;
        float E;
        float containerScaleY;
    };
    const Screen screens[] = {{"640x960", false, 0, 1}, {"640x1136", true, 176, float(960.0 / 1136)}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.name);
        if (sc.tall) tallScreen();
        auto& s = enter();
        // The bottom edge of the field, 960 or 1136. Pieces that hang from it are checked against
        // this value, pieces that keep their place against the plain constants.
        const float B = 960 + sc.E;
        EXPECT_FLOAT_EQ(s.inGameContainer()->scaleY(), sc.containerScaleY);
        auto* frame = s.ballIndicatorSprite();
        ASSERT_EQ(frame->numChildren(), 5);
        for (int border : {0, 1}) {
            // A border starts at the top and is stretched to reach the bottom: 1136 / 960 is about
            // 1.183.
            EXPECT_FLOAT_EQ(frame->getChildAt(border)->scaleY(), B / 960) << "border " << border;
            EXPECT_EQ(frame->getChildAt(border)->y(), 0) << "border " << border;
        }
        EXPECT_EQ(frame->getChildAt(2)->y(), GameScene::RACK_UP_Y);
        // The lower bar moves down by the whole extra height, while the upper one, checked just
        // above, stays.
        EXPECT_FLOAT_EQ(frame->getChildAt(3)->y(), GameScene::RACK_DOWN_Y + sc.E);
        auto indicator = frame->getChildAt(4);
        EXPECT_FLOAT_EQ(indicator->y() + indicator->height(), B);
        EXPECT_FLOAT_EQ(s.bubbleCounterTxt()->y(), B - indicator->height());
        for (auto* layer : {s._basketOverlaySprite.get(), s._basketOverlaySprite2.get()}) {
            auto overlay = layer->getChildAt(0);
            EXPECT_FLOAT_EQ(overlay->width(), 640);
            EXPECT_FLOAT_EQ(overlay->y() + overlay->height(), B);
        }
        GameGlobal::beesTargetHoneyCounter = 2;
        s.updateBasketHoneyOverlay();
        for (auto* honey : {s.honeyOverlayFront(), s.honeyOverlayBack()}) {
            ASSERT_NE(honey, nullptr);
            EXPECT_EQ(honey->x(), GameScene::HONEY_POSITION_X);
            EXPECT_EQ(honey->y(), GameScene::HONEY_POSITION_Y);
        }
        EXPECT_EQ(s.honeyOverlayFront()->name(), "honey_out_02");
        // The front pot is drawn over the basket, the back one behind the rack.
        EXPECT_EQ(s.honeyOverlayFront()->parent(), s._basketOverlaySprite.get());
        EXPECT_EQ(s.honeyOverlayBack()->parent(), s._basketOverlaySprite2.get());
        leave();
    }
}

} // namespace
