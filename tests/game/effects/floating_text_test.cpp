// The words and numbers hits, gains and feats put over the world, and where
// they stand on the screen.
#include "tests/game/chat_log.h"
#include "tests/game/effects/effects_rig.h"

#include "game/effects/effects.h"

namespace zarn {
namespace {

// Checks the floating texts in two layers. First hitText, combatTexts and placeFloatingText are
// called directly with hand-built events and matrices; then a whole game from EffectsRig runs the
// steps that fill, age and empty its floatingTexts list. A hit becomes zero or more texts with a
// world position, and each text is later projected to the screen by its age, offset and rise. In
// the direct tests the player is simply the id below.
constexpr int64_t me = 1;

// The position is the same for each hit, so a text's height can be checked as a difference from
// it. Tests set strong, critical, stunTime or channel on the result when they need them.
HitEvent hit(int64_t attacker, int64_t target, float damage, uint8_t kind = hit_kind::normal)
{
    HitEvent h;
    h.attackerId = attacker;
    h.targetId = target;
    h.damage = damage;
    h.kind = kind;
    h.position = EffectsRig::at(10, 10, 10);
    return h;
}

TEST(CombatTexts, NumbersAndWordsOfAHit)
{
    // Below 1 the number keeps one decimal, cut and not rounded (0.75 gives 0.7); from 1 up the
    // fraction is dropped (12.9 gives 12), and the sign is lost. The kinds with a word show it
    // whatever the damage.
    struct Case {
        uint8_t kind;
        float damage;
        std::u16string text;
    } cases[] = {
        {hit_kind::normal, 0.75f, u"0.7"}, {hit_kind::normal, 12.9f, u"12"},  {hit_kind::normal, 1.0f, u"1"},
        {hit_kind::normal, -3.5f, u"3"},   {hit_kind::normal, 0.25f, u"0.2"}, {hit_kind::blocked, 5, u"BLOCK"},
        {hit_kind::evaded, 0, u"MISS"},    {hit_kind::absorbed, 4, u"ABSORB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitText(c.kind, c.damage), c.text) << c.damage;
}

TEST(CombatTexts, WhoIsHitDecidesColourDirectionAndSize)
{
    struct Case {
        const char* what;
        HitEvent hit;
        size_t texts;               // K.O. first when there is one
        quoral::Vector4f colour;    // of the damage text
        float rise;
        float size;
        double heightAboveHit;      // blocks, for a body 2 blocks high
    };
    HitEvent strong = hit(me, 7, 30);
    strong.strong = 1;
    HitEvent heavy = hit(me, 7, 30);
    heavy.critical = 1;
    // A negative rise goes up the screen. Hits dealt start at the top of the body and go up, while
    // those taken start at half its height and go down. A heal on oneself has the player on both
    // sides and counts as taken. Damage of 0.05 gives no number, yet as a miss it still gives its
    // word.
    const Case cases[] = {
        {"dealt", hit(me, 7, 30), 1, {1, 1, 1, 1}, -100, 20, 2.0},
        {"dealt with sparks", strong, 1, {1, 1, 0.25f, 1}, -100, 20, 2.0},
        {"heavy", heavy, 1, {1, 1, 1, 1}, -200, 60, 2.0},
        {"taken", hit(7, me, 30), 1, {1, 0.3f, 0.3f, 1}, 100, 20, 1.0},
        {"healed", hit(me, me, -30), 1, {0.4f, 1, 0.5f, 1}, 100, 20, 1.0},
        {"between others", hit(7, 8, 30), 0, {}, 0, 0, 0},
        {"bonus", hit(me, 7, 30, hit_kind::specialisationBonus), 0, {}, 0, 0, 0},
        {"taming", hit(7, me, 30, hit_kind::taming), 0, {}, 0, 0, 0},
        {"a scratch", hit(me, 7, 0.05f), 0, {}, 0, 0, 0},
        {"a missed scratch", hit(me, 7, 0.05f, hit_kind::evaded), 1, {1, 1, 1, 1}, -100, 20, 2.0},
    };
    for (const Case& c : cases) {
        const auto texts = combatTexts(c.hit, me, 2.0f);
        ASSERT_EQ(texts.size(), c.texts) << c.what;
        if (texts.empty())
            continue;
        // The damage text is the last one, as a K.O. comes before it.
        const FloatingText& t = texts.back();
        EXPECT_EQ(t.colour, c.colour) << c.what;
        EXPECT_EQ(t.rise, c.rise) << c.what;
        EXPECT_EQ(t.size, c.size) << c.what;
        EXPECT_EQ(t.lifetime, 1000) << c.what;
        EXPECT_EQ(t.flags, 1) << c.what;
        EXPECT_NEAR(double(t.position.z - c.hit.position.z) / 65536.0, c.heightAboveHit, 1e-4) << c.what;
    }
}

TEST(CombatTexts, AKnockOutShowsForEveryoneAndRisesOnlyOverThePlayer)
{
    // Neither side is the player, so the damage itself gives no text and the K.O. stands alone.
    HitEvent others = hit(7, 8, 30);
    others.stunTime = 2000;
    auto texts = combatTexts(others, me, 2.0f);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"K.O.");
    EXPECT_EQ(texts[0].rise, 50.0f);
    EXPECT_EQ(texts[0].colour, quoral::Vector4f(1, 1, 0, 1));
    EXPECT_EQ(texts[0].position.z - others.position.z, 2 * 65536);

    HitEvent onMe = hit(7, me, 30);
    onMe.stunTime = 2000;
    texts = combatTexts(onMe, me, 2.0f);
    // The K.O. and then the number, since this time the player is the one hit.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rise, -50.0f);
}

TEST(FloatingTexts, StandWhereTheCameraSeesThemAndRiseOverTheirLife)
{
    quoral::Matrix view, projection;
    projection.setPerspective(1.0f, 1.0f, 0.1f, 100.0f);
    FloatingText text;
    text.position = {3 * 65536, 0, 5 * 65536}; // with the origin below, straight ahead
    text.age = 500;
    text.lifetime = 1000;
    text.rise = -100;
    text.offset = {5, -100};
    // The text is at half its life, so half its rise counts: x = 800 / 2 + 5 = 405 and y = 600 / 2
    // - 100 * 0.5 - 100 = 150.
    const auto placed = placeFloatingText(text, view, projection, {3 * 65536, 0, 0}, 800, 600);
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->x, 405.0f, 1e-3f);
    EXPECT_NEAR(placed->y, 300.0f - 50.0f - 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(placed->lifeShare, 0.5f);

    text.position.z = -5 * 65536;
    EXPECT_FALSE(placeFloatingText(text, view, projection, {3 * 65536, 0, 0}, 800, 600)) << "behind the camera";
}

TEST(FloatingTexts, AgeEvenUnseenAndGoWhenTheirLifeIsOver)
{
    EffectsRig rig;
    FloatingText behind;
    behind.position = EffectsRig::at(0, 0, -1000);
    behind.lifetime = 1000;
    behind.age = 990;
    FloatingText young = behind;
    young.age = 0;
    rig.game->floatingTexts = {behind, young};
    // 990 + 10 reaches the lifetime exactly and the text is still kept; one more millisecond drops
    // it, while the young one stands at 0 + 10 + 1 = 11.
    rig.game->projectFloatingTexts(10);
    ASSERT_EQ(rig.game->floatingTexts.size(), 2u);
    EXPECT_EQ(rig.game->floatingTexts[0].age, 1000);
    rig.game->projectFloatingTexts(1);
    ASSERT_EQ(rig.game->floatingTexts.size(), 1u);
    EXPECT_EQ(rig.game->floatingTexts[0].age, 11);
}

TEST(CombatTexts, TheFrameTurnsTheWorldsHitsIntoTextsAndSparks)
{
    EffectsRig rig;
    Creature& other = rig.add(7, creature_kind::kHostile);
    HitEvent dealt = hit(rig.player().id, other.id, 12.9f);
    dealt.channel = 1;
    HitEvent noAttacker = hit(99, other.id, 5);
    noAttacker.channel = 1;
    HitEvent noTarget = hit(rig.player().id, 98, 5);
    // Creature 99 does not exist, so its hit gives no spark, and it is not the player's, so no
    // text either. The player's hit on the missing 98 shows nothing at all.
    rig.world.worldUpdate.hits = {dealt, noAttacker, noTarget};
    rig.game->showCombatTexts();
    ASSERT_EQ(rig.game->floatingTexts.size(), 1u);
    EXPECT_EQ(rig.game->floatingTexts[0].text, u"12");
    ASSERT_EQ(rig.game->sparks.size(), 1u) << "a spark only where the attacker exists";
    EXPECT_EQ(rig.game->sparks[0].radius, 16.0f);
    EXPECT_EQ(rig.game->sparks[0].lifetime, 400);
    EXPECT_FLOAT_EQ(rig.game->sparks[0].blue, 0.5f);
}

TEST(GainTexts, GainsOfTheFrameRiseBesideThePlayer)
{
    EffectsRig rig;
    ChatLog said(*rig.game);
    Creature& p = rig.player();
    // Gains are found as differences from the values of the last call, so without this one there
    // would be no base for the 25 gold and 3 coins.
    rig.game->showGainTexts(p.totalExperience(), p.entity.level); // remembers the start
    p.inventory.money += 25;
    p.player->regionCoins[{p.entity.currentLand[0], p.entity.currentLand[1]}] += 3;
    p.entity.level += 1;
    // The caller passes the earlier experience and level. The level is one behind, which gives the
    // level text; the experience equals the present one, so no text for it is expected.
    rig.game->showGainTexts(p.totalExperience(), p.entity.level - 1);
    std::vector<std::u16string> texts;
    for (const FloatingText& t : rig.game->floatingTexts) {
        texts.push_back(t.text);
        EXPECT_EQ(t.lifetime, 3000);
        EXPECT_EQ(t.size, 16.0f);
        EXPECT_LE(std::llabs(t.position.x - p.entity.position.x), 65536);
        EXPECT_GE(t.position.z, p.entity.position.z);
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"+25 GOLD", u"+3 PLATINUM", u"LEVEL UP!"}));
    EXPECT_EQ(rig.game->floatingTexts.back().offset, quoral::Vector2f(5, -150));
    ASSERT_FALSE(said.lines().empty());
    EXPECT_EQ(said.lines().back().text, u"You reached level 2!\n");

    // Nothing new, nothing shown.
    rig.game->floatingTexts.clear();
    // The call before has moved the remembered values on, so the same gold and coins are not shown
    // a second time.
    rig.game->showGainTexts(p.totalExperience(), p.entity.level);
    EXPECT_TRUE(rig.game->floatingTexts.empty());
}

} // namespace
} // namespace zarn
