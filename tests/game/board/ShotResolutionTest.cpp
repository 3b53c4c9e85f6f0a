/*
 * Checks what happens once a shot has reached its cell: groups pop, blasts and paint spread,
 * single balls stick or drop, and events report a hit or a miss. board() builds the rack from
 * strings, and land() places a ball at the first cell given as if it had touched the second.
 * Results mostly go to the effects queue with a delay, so queued() shows what will happen, and
 * fireEffects() carries it out. Until then the balls concerned are still in the rack.
 */
#include "game/board/BoardFixture.h"

#include <cmath>

namespace {

using namespace boardtest;

class ShotResolutionTest : public BoardTest {
protected:
    struct Queued {
        std::string cell;
        int type;
        double delay;
    };
    // Copies the queue into plain values in queue order, so an earlier result stays valid when
    // more effects are added or fired.
    std::vector<Queued> queued() const {
        std::vector<Queued> out;
        for (const auto& e : effects.entries())
            out.push_back({std::to_string(e.rackX) + "," + std::to_string(e.rackY), e.effectType, e.triggerTime});
        return out;
    }
    static std::vector<std::string> rowsOf(std::initializer_list<const char*> rows) {
        std::vector<std::string> out;
        for (const char* r : rows) out.push_back(r);
        return out;
    }
    // Rows from strings of 11 letters: p pink, o orange, . none, s steel, c coconut.
    void board(std::initializer_list<const char*> rows) {
        std::vector<std::vector<std::string>> data;
        for (const char* r : rows) {
            std::vector<std::string> words;
            for (const char* p = r; *p; ++p) {
                switch (*p) {
                case 'p': words.push_back("pink"); break;
                case 'o': words.push_back("orange"); break;
                case 's': words.push_back("steel_ball"); break;
                case 'c': words.push_back("coin"); break;
                default: words.push_back("none"); break;
                }
            }
            data.push_back(words);
        }
        level(data);
    }
};

TEST_F(ShotResolutionTest, ThreeOfAColourPopRippling) {
    board({"ooooooooooo", "pp.........", "..........."});
    land("ball", "pink", 2, 1, 1, 1);
    auto q = queued();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].cell, "2,1") << "the shot first";
    EXPECT_DOUBLE_EQ(q[0].delay, 0);
    // The pops are 2/60 s apart in queue order, starting with the shot at 0.
    EXPECT_DOUBLE_EQ(q[1].delay, 2.0 / 60);
    EXPECT_DOUBLE_EQ(q[2].delay, 4.0 / 60);
    for (auto& e : q) EXPECT_EQ(e.type, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE);
    EXPECT_EQ(events,
              (std::vector<std::string>{"rackCollidedBall ball(1,1)", "ballHitRack 3", "rackHitSuccess ball(2,1)"}));
    EXPECT_FALSE(launched->visible()) << "the shot hides at once";
    EXPECT_EQ(services->sounds.back(), "sfx_impact2");
    // The state changes when the pop is queued, not when it fires. The balls can still be found in
    // their cells, but are already marked as leaving.
    for (auto* b : {rack->getBallAt(0, 1), rack->getBallAt(1, 1), rack->getBallAt(2, 1)})
        EXPECT_EQ(b->state(), Ball::BALL_STATE_REMOVING);
}

TEST_F(ShotResolutionTest, TwoOfAColourStickAndBump) {
    board({"ooooooooooo", "p..........", "..........."});
    land("ball", "pink", 1, 1, 0, 1);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(events,
              (std::vector<std::string>{"rackCollidedBall ball(0,1)", "ballHitRack 2", "rackHitMiss ball(1,1)"}));
    EXPECT_EQ(services->sounds.back(), "sfx_impact1");
    EXPECT_EQ(rack->getBallAt(0, 1)->physicsMode(), Ball::PHYSICS_BUMPING);
    // The shot at (1, 1) touches (0, 1) beside it and (1, 0) and (2, 0) above it; with the shot
    // itself that makes four.
    EXPECT_EQ(rack->getBumpedNeighborList().size(), 4u) << "three neighbours and the shot";

    GameGlobal::gameFlags &= ~GameFlags::GAME_FLAG_BUMP_ENABLED;
    BallEvent next(BallEvent::LAUNCHED, nullptr);
    scene->dispatchEvent(next);
    EXPECT_TRUE(rack->getBumpedNeighborList().empty()) << "a launch empties the list";
    services->sounds.clear();
    land("ball", "orange", 3, 1, 3, 0);
    EXPECT_TRUE(rack->getBumpedNeighborList().empty());
    EXPECT_TRUE(std::find(services->sounds.begin(), services->sounds.end(), "sfx_impact1") == services->sounds.end());
}

TEST_F(ShotResolutionTest, ARainbowJoinsTwoOrDropsAlone) {
    board({"ppppppppppp", "o..........", "..........."});
    // The rainbow touches a single orange ball. Two plain balls would only stick, but a pair that
    // includes a rainbow pops.
    land("rainbow_ball", "rainbow", 0, 2, 0, 1);
    EXPECT_EQ(queued().size(), 2u) << "two are enough with a rainbow";
    EXPECT_TRUE(rack->hasRainbowBall());
    EXPECT_TRUE(sent("rackHitSuccess"));

    board({"ooo....oooo", "...........", "..........."});
    // Cells 3 to 6 of the top row are open, so the rainbow at (4, 0) has only placeholders beside
    // it and finds no partner. After it drops, the hole count is back at 4.
    land("rainbow_ball", "rainbow", 4, 0, 3, 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(sent("ballHitRack 1"));
    ASSERT_NE(rack->getBallAt(4, 0), nullptr);
    EXPECT_EQ(rack->getBallAt(4, 0)->name(), "sparkly") << "it dropped: its cell opened again";
    EXPECT_EQ(rack->numHoles(), 4);
}

TEST_F(ShotResolutionTest, AFireBlastTakesFiveWithAtMostTwoFromTheTopRow) {
    board({"ppppppppppp", "...........", "..........."});
    // The blast could take five balls counting the shot, but there is nothing except the top row
    // in reach. Its limit of two leaves 1 + 2 = 3.
    land("fire_ball", "none", 5, 1, 5, 0);
    auto q = queued();
    ASSERT_EQ(q.size(), 3u) << "the shot and two top-row balls; the third is spared";
    int top = 0;
    for (auto& e : q) {
        EXPECT_EQ(e.type, EffectManager::QUEUED_BALL_EFFECT_FIRE_EXPLODE);
        // The cell is written as "x,y", so the last character is the row digit. That is enough
        // here because the rows stay below 10.
        if (e.cell.back() == '0') ++top;
    }
    EXPECT_EQ(top, 2);
    EXPECT_DOUBLE_EQ(q[1].delay, 0.1);
    EXPECT_TRUE(sent("ballHitRack 3"));
    EXPECT_TRUE(sent("startScreenShake"));
    EXPECT_FALSE(sent("rackHitMiss"));

    board({"ppppppppppp", "ppppppppppp", "ppppppppppp", "..........."});
    land("fire_ball", "none", 5, 3, 5, 2);
    EXPECT_EQ(queued().size(), 5u);
    // Lower rows now supply enough targets for the full five. At 0.1 s apart, the last one is due
    // at 0.4 s.
    EXPECT_DOUBLE_EQ(queued()[4].delay, 0.4);
}

TEST_F(ShotResolutionTest, SteelOnlyBlastsSteel) {
    board({"ppppppppppp", "....s......", "..........."});
    land("fire_ball", "none", 5, 2, 4, 1);
    for (auto& e : queued()) EXPECT_NE(e.cell, "4,1") << "fire never takes a steel ball";
    board({"ppppppppppp", "....s......", "..........."});
    // Same rack and landing cell as for the fire ball, so the only difference is the kind of the
    // shot.
    land("steel_ball", "none", 5, 2, 4, 1);
    bool steelTaken = false;
    for (auto& e : queued()) steelTaken |= e.cell == "4,1";
    EXPECT_TRUE(steelTaken);
    for (auto& e : queued()) EXPECT_EQ(e.type, EffectManager::QUEUED_BALL_EFFECT_STEEL_EXPLODE);
    Ball* steel = rack->getBallAt(4, 1);
    EXPECT_FALSE(rack->PropelBallFromProjectile(steel, false)) << "a steel ball reached by another blast stays";
    // The steel blast above is only queued, so the ball still counts as racked, and the refused
    // call must not change that.
    EXPECT_EQ(steel->state(), Ball::BALL_STATE_RACKED);
}

TEST_F(ShotResolutionTest, ACoconutBlastsFourAtOnce) {
    board({"ppppppppppp", "ppppppppppp", "..........."});
    land("coconut", "none", 5, 2, 5, 1);
    auto q = queued();
    // The shot is one of the four. Unlike the fire blast there is no ripple, so all of them are
    // due at 0.
    ASSERT_EQ(q.size(), 4u);
    for (auto& e : q) {
        EXPECT_DOUBLE_EQ(e.delay, 0);
        EXPECT_EQ(e.type, EffectManager::QUEUED_BALL_EFFECT_COCONUT_EXPLODE);
    }
    EXPECT_EQ(services->sounds.back(), "sfx_coconut");
}

TEST_F(ShotResolutionTest, PaintSpreadsOverElevenOrPopsWhereItStands) {
    board({"ppppppppppp", "ppppppppppp", "..........."});
    Ball* anchor = put("ball", "orange", 0, 2);
    // The paint takes its colour from the ball it touched, the orange one at (0, 2).
    land("paint_ball", "none", 1, 2, 0, 2);
    auto q = queued();
    ASSERT_EQ(q.size(), 11u);
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].type, EffectManager::QUEUED_BALL_EFFECT_PAINT_EXPLODE);
        // The delays start at 1/60 s, not at 0, and the last of the eleven is due at 11/60 s.
        EXPECT_DOUBLE_EQ(q[i].delay, (i + 1) / 60.0);
    }
    // The paint ball at (1, 2) touches (0, 1), (1, 1) and (0, 2). These direct neighbours fill the
    // first three places before the search goes further out, so the orange ball itself uses one of
    // the eleven.
    EXPECT_EQ(effects.entries()[0].ball, rack->getBallAt(0, 1)) << "breadth-first from the paint ball, link 0 first";
    EXPECT_EQ(effects.entries()[2].ball, anchor);
    EXPECT_TRUE(sent("ballHitRack 11"));
    EXPECT_TRUE(sent("rackHitSuccess paint_ball"));
    EXPECT_EQ(rack->getBallAt(1, 2), nullptr) << "the paint ball leaves the rack";
    fireEffects();
    EXPECT_EQ(rack->getBallAt(1, 1)->color, "orange");
    EXPECT_EQ(rack->getBallAt(10, 1)->color, "pink") << "beyond the first eleven";

    board({"ppppppppppp", "....s......", "..........."});
    // The ball it touches is steel, which gives no colour to spread. The paint ball then pops
    // alone and the shot counts as a miss.
    Ball* paint = land("paint_ball", "none", 5, 2, 4, 1);
    q = queued();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].type, EffectManager::QUEUED_BALL_EFFECT_POP_EXPLODE);
    EXPECT_TRUE(sent("rackHitMiss paint_ball"));
    EXPECT_EQ(rack->getBallAt(4, 1)->name(), "steel_ball") << "the touched ball is unchanged";
    EXPECT_EQ(effects.entries()[0].ball, paint);
    EXPECT_FALSE(paint->isRemoved()) << "the queued pop holds a ball still in play";
    fireEffects();
    EXPECT_EQ(rack->getBallAt(5, 2), nullptr);
}

TEST_F(ShotResolutionTest, LightningCellsSpreadOverTheDuration) {
    board({"ppppppppppp", "...........", "..........."});
    // There is no ball at (3, 1). The four others get delays of 0, 1/6, 2/6 and 3/6 s, with no gap
    // left for the empty cell.
    std::vector<BallRack::Cell> cells = {{1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 0}};
    rack->lightningBlastRack(cells, 1, {0, -1});
    auto q = queued();
    ASSERT_EQ(q.size(), 4u) << "an empty cell uses no slot";
    const double delays[] = {0, 1.0 / 6, 2.0 / 6, 3.0 / 6};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(q[i].delay, delays[i], 1e-12);
    EXPECT_EQ(rack->collidedBallDir(), Vector2(0, -1));
}

TEST_F(ShotResolutionTest, ABombBlastsWithoutTopRowLimitAndFlingsWhatItHits) {
    board({"ppppppppppp", "pppp.pppppp", "..........."});
    Ball* bomb = put("rackbomb_ball", "none", 4, 1);
    // The fling depends on an earlier detonation, so the call has to fail here and succeed for (5,
    // 0) at the end of the test.
    EXPECT_FALSE(rack->PropelBallFromBombExplosion(bomb)) << "no bomb has gone off yet";
    rack->bombDetonate(bomb, true, 10);
    auto q = queued();
    // The bomb fills the first of the ten places itself, which leaves nine for other balls. At 0.1
    // s apart the last is due at 0.9 s.
    ASSERT_EQ(q.size(), 10u);
    EXPECT_EQ(q[0].cell, "4,1");
    EXPECT_DOUBLE_EQ(q[9].delay, 0.9);
    for (auto& e : q) EXPECT_EQ(e.type, EffectManager::QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE);
    EXPECT_FALSE(sent("ballHitRack"));
    EXPECT_TRUE(sent("rackHitSuccess rackbomb_ball"));
    EXPECT_TRUE(rack->PropelBallFromBombExplosion(rack->getBallAt(5, 0)));
}

TEST_F(ShotResolutionTest, ABlastedBombFallsAsFruitAndStaysABombInItsPool) {
    board({"ppppppppppp", "...........", "..........."});
    Ball* bomb = put("rackbomb_ball", "none", 4, 1);
    std::string ownBonus = bomb->_bonusBall;
    // Sets the direction in which blasted balls are flung, here straight up.
    // PropelBallFromProjectile() reads no direction from its arguments.
    rack->setCollidedBallDir({0, -1000});
    size_t before = scene->balls().size();
    EXPECT_TRUE(rack->PropelBallFromProjectile(bomb, false));
    ASSERT_EQ(scene->balls().size(), before + 1);
    // The flung fruit is a new ball at the end of the scene's list, separate from the bomb that
    // stood in the rack.
    Ball* flung = scene->balls().back().get();
    EXPECT_EQ(flung->name(), "fruit");
    EXPECT_EQ(flung->physicsMode(), Ball::PHYSICS_DROPPING);
    // The upward speed varies at random around 450. The tolerance of 35 percent accepts about 292
    // to 608.
    EXPECT_NEAR(flung->yspd, -450, 0.35 * 450);
    EXPECT_EQ(bomb->_bonusBall, ownBonus) << "the pooled bomb keeps its own bonus type";
}

TEST_F(ShotResolutionTest, ATakenCellSendsTheShotToTheNearestFreeCellBesideTheHitBall) {
    board({"ppppppppppp", "o..........", "..........."});
    auto shot = make("ball", "orange");
    // The shot was headed for (1, 1), which the rack filled meanwhile.
    Ball* blocker = put("ball", "pink", 1, 1);
    shot->setPosition2D(BallRack::cellCentreX(1, 1) - 5, BallRack::cellCentreY(1) + 20);
    // The first pair is the wanted cell, the second the ball that was hit. Around (0, 1) only (0,
    // 2) and (1, 2) are inside the rack and free, and the shot stands just under (1, 1), which is
    // closer to (1, 2).
    rack->insertCollisionBall(shot.get(), 1, 1, 0, 1);
    EXPECT_EQ(rack->getBallAt(1, 1), blocker) << "no ball is deleted";
    EXPECT_TRUE(shot->isRacked());
    EXPECT_EQ(shot->_rackX, 1) << "lower right of (0, 1), nearest to the shot";
    EXPECT_EQ(shot->_rackY, 2);
}

TEST_F(ShotResolutionTest, ATntHitEndsTheShotWithItsBlast) {
    board({"ppppppppppp", "...........", "..........."});
    put("tnt_ball", "none", 5, 1);
    land("ball", "orange", 5, 2, 5, 1);
    EXPECT_TRUE(sent("rackCollidedBall tnt_ball"));
    EXPECT_TRUE(sent("rackHitSuccess tnt_ball"));
    EXPECT_FALSE(sent("rackHitMiss")) << "no miss after the hit";
    EXPECT_FALSE(sent("ballHitRack")) << "no group search";
    ASSERT_FALSE(queued().empty());
    // The blast starts from the TNT ball, not from the shot that touched it.
    EXPECT_EQ(queued()[0].cell, "5,1");
}

TEST_F(ShotResolutionTest, InTheBonusRoundALandingShotDropsWithoutAMiss) {
    board({"ppppppppppp", "...........", "..........."});
    world->setIsBonusRound(true);
    land("ball", "pink", 5, 1, 5, 0);
    // The shot gives up its cell again during the landing itself, and nothing is queued for it.
    EXPECT_EQ(rack->getBallAt(5, 1), nullptr);
    EXPECT_FALSE(sent("rackHitMiss"));
    EXPECT_FALSE(sent("rackHitSuccess"));
    EXPECT_TRUE(queued().empty());
}

TEST_F(ShotResolutionTest, BeeAttackLaunchesAreSpentOncePerLanding) {
    board({"ppppppppppp", "...........", "..........."});
    // Two attacking launches are left. A plain landing uses one and a fire ball the other, so the
    // blast path counts as well. The third landing shows that the counter stops at 0 and does not
    // go negative.
    GameGlobal::beesAttackingLaunchCount = 2;
    land("ball", "orange", 5, 1, 5, 0);
    EXPECT_EQ(GameGlobal::beesAttackingLaunchCount, 1);
    EXPECT_TRUE(logs->has("beeAttackingCount: 1"));
    land("fire_ball", "none", 7, 1, 7, 0);
    EXPECT_EQ(GameGlobal::beesAttackingLaunchCount, 0);
    land("fire_ball", "none", 9, 1, 9, 0);
    EXPECT_EQ(GameGlobal::beesAttackingLaunchCount, 0);
}

} // namespace
