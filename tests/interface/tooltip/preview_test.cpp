/*
 * Checks the texts and colours of tooltip lines for distances, flight offers and lore progress.
 * The tests need no engine or window: they set fields of a world and a player directly, call one
 * function and compare the returned line. Positions are given in 1/65536 of a block, while
 * destinations are given in whole blocks.
 */
#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "interface/tooltip/preview_widget.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace preview_test {

TEST(FormatDistance, StepsGrowWithTheDistance)
{
    // Values are cut, not rounded, to steps of 10 m up to 499, of 100 m below 1 km, of 0.1 km
    // below 10 km and of 1 km above: 437 gives 430 m, 999 gives 900 m, 12500 gives 12 km. A zero
    // decimal is dropped.
    const std::pair<int32_t, std::u16string> cases[] = {
        {0, u"0 m"},       {7, u"7 m"},        {10, u"10 m"},     {437, u"430 m"},  {499, u"490 m"},
        {500, u"500 m"},   {999, u"900 m"},    {1000, u"1 km"},   {1050, u"1 km"},  {1250, u"1.2 km"},
        {9999, u"9.9 km"}, {10000, u"10 km"},  {12500, u"12 km"}, {-5, u"-5 m"},    {-500, u"-500 m"},
    };
    for (const auto& [metres, text] : cases)
        EXPECT_EQ(zarn::formatDistance(metres), text) << metres;
}

// The world keeps a plain pointer to the player member, so a copied Traveller would still refer to
// the player of the original.
struct Traveller {
    zarn::World world;
    zarn::Creature player{1};
    Traveller()
    {
        player.player = std::make_unique<zarn::PlayerRecord>();
        world.localPlayer = &player;
    }
};

bool sameColour(const quoral::Vector4f& a, const quoral::Vector4f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST(TooltipFlightPoint, DistanceIsHalfTheBlocksInTheGroundPlane)
{
    Traveller t;
    t.player.entity.position = {0, 0, int64_t(900) * 65536}; // height does not count
    EXPECT_EQ(zarn::flightDistanceText(t.player, 2470, 0), u"Distance: 1.2 km");
    EXPECT_EQ(zarn::flightDistanceText(t.player, 0, -17), u"Distance: 8 m");
}

// A flight the player must buy: yellow when the money is exactly the price,
// red "Cost: " at one gold less.
TEST(TooltipFlightPoint, PriceAgainstTheMoneyAndTimeOfKnownFlights)
{
    Traveller t;
    // Asked from the world, so the test holds whatever the tariff is, provided the flight is not
    // free.
    const int32_t price = t.world.flightPrice(5000, 0);
    ASSERT_GT(price, 0);
    t.player.inventory.money = price;
    zarn::TooltipLine line = zarn::flightOfferLine(t.world, t.player, 5000, 0, false);
    const std::string digits = std::to_string(price);
    EXPECT_EQ(line.text, u"Purchase for: " + std::u16string(digits.begin(), digits.end()) + u" gold");
    EXPECT_TRUE(sameColour(line.color, {1, 0.9f, 0, 1}));
    t.player.inventory.money = price - 1;
    line = zarn::flightOfferLine(t.world, t.player, 5000, 0, false);
    EXPECT_EQ(line.text.substr(0, 6), u"Cost: ");
    EXPECT_TRUE(sameColour(line.color, {1, 0, 0, 1}));

    // Free or known: the time, 2.5 ms a block within 10 … 30 s.
    EXPECT_EQ(zarn::flightOfferLine(t.world, t.player, 5000, 0, true).text, u"Flight time: 12 seconds");
    // 100 blocks would take 0.25 s, which is raised to the minimum of 10. Above, 5000 blocks take
    // 12.5 s, shown as 12.
    t.player.player->travelDestinations.insert({100, 0});
    EXPECT_EQ(zarn::flightOfferLine(t.world, t.player, 100, 0, false).text, u"Flight time: 10 seconds");

    // On the way there: the time left of the flight that began 8,000 blocks
    // away (20 s), 5 s in, whatever the position now.
    t.player.entity.action = 156;
    // cellMark holds the destination and targetPosition the start: 5000 - (-3000) = 8000 blocks.
    // Counting from the current position, 4000, would give another result.
    t.player.entity.cellMark = {5000, 0};
    t.player.entity.targetPosition = {int64_t(-3000) * 65536, 0, 0};
    t.player.entity.position = {int64_t(4000) * 65536, 0, 0};
    t.player.entity.actionTime = 5000;
    EXPECT_EQ(zarn::flightOfferLine(t.world, t.player, 5000, 0, true).text, u"Flight time: 15 seconds");
}

TEST(TooltipLore, PercentageAndColourByReadCells)
{
    Traveller t;
    const quoral::Vector4f green{0.6f, 1, 0.25f, 1}, grey{0.75f, 0.75f, 0.75f, 1};
    // Each cell read counts 10 per cent, and the colour turns green only at the tenth. A realm
    // without an entry and a null player both give 0.
    auto& read = t.player.player->specialCellsByRealm[42];
    for (int32_t i = 0; i < 9; ++i)
        read.insert({i, i});
    zarn::TooltipLine line = zarn::loreProgressLine(&t.player, 42);
    EXPECT_EQ(line.text, u"Lore 90%");
    EXPECT_TRUE(sameColour(line.color, grey));
    read.insert({9, 9});
    line = zarn::loreProgressLine(&t.player, 42);
    EXPECT_EQ(line.text, u"Lore 100%");
    EXPECT_TRUE(sameColour(line.color, green));
    EXPECT_EQ(zarn::loreProgressLine(&t.player, 43).text, u"Lore 0%");
    EXPECT_EQ(zarn::loreProgressLine(nullptr, 42).text, u"Lore 0%");
}

} // namespace preview_test
