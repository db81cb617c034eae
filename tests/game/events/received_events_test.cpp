// What the host's events and the world's own tick do on the player's side.
#include "tests/game/chat_log.h"
#include "tests/game/effects/effects_rig.h"
#include "tests/game/question_box.h"

#include "core/math/held_values.h"
#include "core/random/crt_random.h"
#include "core/rules/item_rules.h"

namespace zarn {
namespace {

// Drives the two steps that turn events into changes of the game: applyReceivedEvents works on
// what the host sent, applyTickEvents on the world's batch for the frame. The first step also
// hands events on to that batch, so a test that needs both fills received(), calls apply() and
// then runs the tick step. The batch is not emptied by apply(); tests that go on with it overwrite
// or reset it themselves. Most checks read the player, the batch, the debris or the chat lines
// gathered in said.
struct EventsRig : EffectsRig {
    ChatLog said{*game};
    WorldUpdate& received() { return game->receivedEvents; }
    WorldUpdate& batch() { return world.worldUpdate; }
    void apply()
    {
        game->applyReceivedEvents();
        // Leaves the received events empty, so a second apply() in the same test does not count
        // the first one's events again.
        WorldUpdate().swap(game->receivedEvents);
    }
    HitEvent hitOnMe(float damage, uint8_t kind)
    {
        HitEvent h;
        h.attackerId = 7;
        h.targetId = player().id;
        h.damage = damage;
        h.kind = kind;
        // A push along x only, so a test can tell from velocity[0] that the impulse was taken
        // over.
        h.impulse[0] = 3;
        return h;
    }
};

TEST(ReceivedEvents, ABlockChangeSetsOrRemovesTheBlockAndIsRecordedInItsZone)
{
    // A new block of all zeros removes the old one, and at z = 4 that leaves air. With flags 4 the
    // type is 0 as well, so only the flags read back afterwards tell a set block from a removed
    // one.
    struct Case {
        Block newBlock;
        uint8_t typeAfter;
    } cases[] = {
        {Block(200, 10, 10, 1, 0, 0), 1},
        {Block(0, 0, 0, 0, 0, 0), 0},  // removed: air above the ground
        {Block(0, 0, 0, 0, 4, 0), 0},  // flags alone make it a set block
    };
    for (const Case& c : cases) {
        // A fresh game for each case, as the zone's edits and the frame's batch would otherwise
        // pile up and spoil the count of 1.
        EventsRig rig;
        rig.world.setBlockAt(10, 12, 4, Block(1, 2, 3, 1, 0, 0));
        BlockEdit change;
        change.x = 10;
        change.y = 12;
        change.z = 4;
        change.newBlock = c.newBlock;
        rig.received().blockChanges.push_back(change);
        rig.apply();
        const Block after = rig.world.getBlock(10, 12, 4);
        EXPECT_EQ(after.type, c.typeAfter);
        EXPECT_EQ(after.flags, c.newBlock.flags);
        ASSERT_FALSE(rig.world.findZone(0, 0)->blockEdits.empty());
        EXPECT_EQ(rig.world.findZone(0, 0)->blockEdits.back(), change);
        ASSERT_EQ(rig.batch().blockChanges.size(), 1u) << "handed on to the frame's batch";
    }
}

TEST(ReceivedEvents, ThePlayersOwnStatusEffectsAreNotAppliedTwice)
{
    EventsRig rig;
    Creature& other = rig.add(7);
    StatusEffectEvent own;
    own.creatureId = own.subjectId = rig.player().id;
    own.type = 9;
    own.value = 1;
    own.time = 1000;
    StatusEffectEvent onOther = own;
    onOther.creatureId = onOther.subjectId = other.id;
    StatusEffectEvent onMissing = own;
    onMissing.creatureId = onMissing.subjectId = 404;
    // Of the three, only the effect on creature 7 is applied: the player's own is left out, and
    // 404 names nobody and is passed over.
    rig.received().statusEffects = {own, onOther, onMissing};
    const size_t before = rig.player().statusEffects.size();
    rig.apply();
    EXPECT_EQ(rig.player().statusEffects.size(), before);
    ASSERT_NE(other.findStatusEffect(9), nullptr);
    EXPECT_FLOAT_EQ(other.findStatusEffect(9)->time, 1000.0f);
}

TEST(ReceivedEvents, ABlockedHitCostsBlockPowerByTheActionHeld)
{
    // A blocked hit costs damage / weapon power, scaled by the action held: in full for action 0,
    // half for 95 and nothing for 72, 73 and 130.
    struct Case {
        uint8_t action;
        float costShare; // of damage / weapon power
    } cases[] = {{0, 1.0f}, {95, 0.5f}, {72, 0.0f}, {73, 0.0f}, {130, 0.0f}};
    for (const Case& c : cases) {
        EventsRig rig;
        Creature& me = rig.player();
        me.entity.action = c.action;
        me.entity.blockPower = 1.0f;
        me.entity.mana = 0.2f;
        me.charge() = 0.0f;
        // The expected values are worked out before apply(), which changes the player they are
        // read from. With a weapon power of 80, action 0 would cost 40 / 80 = 0.5, and the gain
        // would be half of the 0.5 left, times manaGeneration().
        const float cost = 40.0f / me.weaponPower() * c.costShare;
        const float gain = std::max(0.0f, (1.0f - cost) * 0.5f) * me.manaGeneration();
        const bool blocking = me.isBlocking();
        rig.received().hits = {rig.hitOnMe(40, hit_kind::blocked)};
        rig.apply();
        // Block power may go below zero but stops at -1, however heavy the hit.
        EXPECT_FLOAT_EQ(me.entity.blockPower, std::max(1.0f - cost, -1.0f)) << int(c.action);
        EXPECT_FLOAT_EQ(me.entity.velocity[0], 3.0f) << "pushed back by the hit";
        // Mana is gained only by a player who was blocking when the hit came, and stops at 1.
        const float mana = std::min(0.2f + (blocking ? gain : 0.0f), 1.0f);
        EXPECT_FLOAT_EQ(me.entity.mana, mana) << int(c.action);
        EXPECT_LE(me.charge(), me.entity.mana);
        EXPECT_EQ(me.entity.health, me.maxHitPoints()) << "a blocked hit does no harm";
    }
}

TEST(ReceivedEvents, AnAbsorbedHitWearsDownTheShieldsAndTellsTheHost)
{
    EventsRig rig;
    Creature& me = rig.player();
    me.statusEffects.push_back(statusEffect(6, 5.0f, 9000.0f, 33));
    me.statusEffects.push_back(statusEffect(6, 50.0f, 9000.0f, 34));
    // Each shield loses the full 8, not just what the one before left over: 5 - 8 stops at 0 and
    // 50 - 8 gives 42, where passing on the remaining 3 would give 47.
    rig.received().hits = {rig.hitOnMe(8, hit_kind::absorbed)};
    rig.apply();
    auto effect = me.statusEffects.begin();
    EXPECT_EQ(effect->value, 0.0f);
    EXPECT_EQ(effect->time, 0.0f) << "an emptied shield ends";
    ++effect;
    EXPECT_EQ(effect->value, 42.0f);
    // Both shields have changed, so both are reported, in the order of the player's list; the
    // source id tells them apart.
    ASSERT_EQ(rig.batch().statusEffects.size(), 2u);
    EXPECT_EQ(rig.batch().statusEffects[0].subjectId, me.id);
    EXPECT_EQ(rig.batch().statusEffects[0].sourceId, 33);
    EXPECT_EQ(rig.batch().statusEffects[1].value, 42.0f);
}

TEST(ReceivedEvents, HitsOnThePlayerHurtHealWithinTheMaximumAndKill)
{
    EventsRig rig;
    Creature& me = rig.player();
    const float max = me.maxHitPoints();
    me.entity.health = max - 10;
    me.entity.stealth = 0.6f;
    // Negative damage heals: 10 below the maximum plus 50 has to stop at the maximum.
    HitEvent heal = rig.hitOnMe(-50, hit_kind::normal);
    rig.received().hits = {heal};
    rig.apply();
    EXPECT_EQ(me.entity.health, max);

    HitEvent stun = rig.hitOnMe(10, hit_kind::normal);
    stun.stunTime = 1500;
    rig.received().hits = {stun};
    rig.apply();
    EXPECT_EQ(me.entity.health, max - 10);
    // The two hits together have cost 0.25 of the stealth of 0.6.
    EXPECT_FLOAT_EQ(me.entity.stealth, 0.35f);
    EXPECT_EQ(me.entity.stunTimer, 1500.0f);
    EXPECT_EQ(me.hitFlash(), 1.0f);
    // The batch still holds the heal from the first apply() beside this hit.
    ASSERT_EQ(rig.batch().hits.size(), 2u) << "others' hits are shown by the combat texts";

    // Empties the batch so that the sound counted below can only come from the killing hit.
    rig.batch() = WorldUpdate();
    // Twice the maximum would leave health far below zero; it has to stop at 0.
    rig.received().hits = {rig.hitOnMe(max * 2, hit_kind::normal)};
    rig.apply();
    EXPECT_EQ(me.entity.health, 0.0f);
    ASSERT_EQ(rig.batch().sounds.size(), 1u);
    EXPECT_EQ(rig.batch().sounds[0].soundId, 27);
    EXPECT_EQ(rig.batch().sounds[0].emitterId, me.id);
}

TEST(ReceivedEvents, KillsAreRememberedAndTheKilledWithoutABodyLeaveNoDebris)
{
    EventsRig rig;
    Creature& victim = rig.add(7, creature_kind::kHostile);
    // The victim is already dead when the hit and the kill arrive, and the rig gives it no body,
    // so there is nothing to burst into debris.
    victim.entity.health = 0;
    HitEvent h;
    h.attackerId = 8;
    h.targetId = victim.id;
    h.damage = 5;
    rig.received().hits = {h};
    KillCredit kill;
    kill.victimId = victim.id;
    rig.received().kills = {kill};
    rig.apply();
    EXPECT_TRUE(rig.world.worldState.deadCreatures.contains(victim.id));
    EXPECT_TRUE(rig.game->debrisParticles.empty());
    EXPECT_EQ(rig.batch().kills.size(), 1u);
}

TEST(ReceivedEvents, ChatShowsOneMessageAFrameWithItsSendersName)
{
    EventsRig rig;
    Creature& friendly = rig.add(7);
    setEntityName(friendly.entity.name, "Ada");
    // A known sender's name goes before its words. The id -1 and the id of a creature that does
    // not exist show the words alone.
    rig.game->chatQueue = {{7, u"one"}, {-1, u"two"}, {404, u"three"}};
    std::vector<std::u16string> lines;
    for (int32_t frame = 0; frame < 3; ++frame) {
        // Cleared before each frame, so every entry in lines holds what one apply() said; a second
        // message in the same frame would show up in it.
        rig.said.lines().clear();
        rig.apply();
        std::u16string line;
        // A message may reach the chat in several parts, so they are joined before comparing.
        for (const ChatLog::Line& part : rig.said.lines())
            line += part.text;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Ada: one\n", u"two\n", u"three\n"}));
    EXPECT_TRUE(rig.game->chatQueue.empty());
}

TEST(ReceivedEvents, AFeatOfThePlayerShowsItsText)
{
    EventsRig rig;
    FeatEvent feat;
    feat.creatureId = rig.player().id;
    FeatEvent others;
    others.creatureId = 7;
    // Only the player's feat gives a text; the one of creature 7 passes without any.
    rig.received().feats = {feat, others};
    rig.apply();
    ASSERT_EQ(rig.game->floatingTexts.size(), 1u);
    const FloatingText& t = rig.game->floatingTexts[0];
    EXPECT_EQ(t.text, u"FEAT!");
    EXPECT_EQ(t.size, 30.0f);
    EXPECT_EQ(t.lifetime, 3000);
    EXPECT_EQ(t.colour, quoral::Vector4f(0.7f, 0.2f, 1.0f, 1.0f));
    ASSERT_FALSE(rig.said.lines().empty());
    EXPECT_EQ(rig.said.lines().back().text, u"FEAT!\n");
}

// ---- The second group: bursts, sounds, pick-ups ---------------------------------

ItemPickup pickup(int64_t taker, const Item& item, int32_t flags = 0, uint16_t amount = 1)
{
    ItemPickup p;
    p.creatureId = taker;
    p.item = item;
    p.amount = amount;
    p.flags = flags;
    // Every pick-up made here lies at the same place, which the one-time test relies on.
    p.position = EffectsRig::at(20.5, 21.5, 3.2);
    return p;
}

Item itemOf(uint8_t type, uint8_t subtype = 0, uint8_t material = 0)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    return item;
}

TEST(TickEvents, AOneTimePickUpCountsOnceAtItsPlace)
{
    EventsRig rig;
    const Item potion = itemOf(1, 2);
    // Flags 2 marks a pick-up that counts once at its place. It comes twice in this batch and
    // again in the next one, and the count stays at 1.
    rig.batch().itemPickups = {pickup(rig.player().id, potion, 2), pickup(rig.player().id, potion, 2)};
    rig.game->applyTickEvents();
    EXPECT_EQ(rig.player().inventory.count(potion), 1);
    rig.said.lines().clear();
    rig.batch().itemPickups = {pickup(rig.player().id, potion, 2)};
    rig.game->applyTickEvents();
    EXPECT_EQ(rig.player().inventory.count(potion), 1);
    EXPECT_TRUE(rig.said.lines().empty()) << "no message either";
    rig.batch().itemPickups = {pickup(rig.player().id, potion, 0)};
    rig.game->applyTickEvents();
    EXPECT_EQ(rig.player().inventory.count(potion), 2) << "an ordinary pick-up at the same place";
}

TEST(TickEvents, CoinsGoldBagsAndItemsEachGoWhereTheyBelong)
{
    EventsRig rig;
    Creature& me = rig.player();
    Item bag = itemOf(31);
    bag.rarity = 2;
    const int gold = goldBagValue(bag);
    // With a worthless bag the money check below would pass even if the bag were ignored.
    ASSERT_GT(gold, 0);
    const int32_t money = me.inventory.money;
    // The coins go to the region's count, the bag turns into money and is not kept, and the five
    // items go into the inventory. The last taker does not exist; had its item gone to the player,
    // the count would be 6.
    rig.batch().itemPickups = {pickup(me.id, itemOf(12, 0, 13), 0, 4), pickup(me.id, bag, 0, 3),
                               pickup(me.id, itemOf(1, 3), 0, 5), pickup(404, itemOf(1, 3))};
    rig.game->applyTickEvents();
    EXPECT_EQ(me.regionCoinCount(), 4);
    EXPECT_EQ(me.inventory.money, money + gold) << "a bag counts once, whatever the amount";
    EXPECT_EQ(me.inventory.count(bag), 0);
    EXPECT_EQ(me.inventory.count(itemOf(1, 3)), 5);
}

TEST(TickEvents, ABoatOnLandStartsOnlyTheSuccessMusic)
{
    struct Case {
        bool inWater;
        uint8_t action;
    } cases[] = {{false, 0}, {true, 121}};
    for (const Case& c : cases) {
        EventsRig rig;
        Creature& me = rig.player();
        // Physics flag 2 stands for being in water. There the boat is put to use at once, with
        // action 121 and the item in use; on land both stay as they were, while the timer and the
        // dialogue start in either case.
        me.entity.physicsFlags = c.inWater ? 2 : 1;
        rig.batch().itemPickups = {pickup(me.id, itemOf(24, 2))};
        rig.game->applyTickEvents();
        EXPECT_EQ(me.entity.action, c.action);
        EXPECT_EQ(me.entity.itemInUse.type, c.inWater ? 24 : 0);
        EXPECT_EQ(rig.game->successTimer, 60000);
        ASSERT_FALSE(rig.game->overlays.dialogue.pages.empty());
        // The boat's own description closes what the player is told.
        std::u16string told;
        for (const zarn::SpeechPage& page : rig.game->overlays.dialogue.pages)
            for (const zarn::SpeechWord& word : page.words)
                told += word.word + u" ";
        EXPECT_NE(told.find(u"boat"), std::u16string::npos) << std::string(told.begin(), told.end());
        EXPECT_NE(told.find(u"sail"), std::u16string::npos) << std::string(told.begin(), told.end());
    }
}

TEST(TickEvents, ParticleBurstsFollowTheirKindAndASeedGivesTheSameList)
{
    const auto burst = [](uint32_t seed) {
        EventsRig rig;
        ParticleBurst fire;
        fire.kind = 1;
        fire.count = 4;
        fire.size = 0.3f;
        fire.position = EffectsRig::at(5, 5, 5);
        // A copy of the fire, so it has the same count, size and place and differs only in kind
        // and red.
        ParticleBurst dust = fire;
        dust.kind = 5;
        dust.colour[0] = 0.5f;
        rig.batch().particleBursts = {fire, dust};
        // Seeded right before the events are applied, so that nothing drawn while the rig was set
        // up can shift the sequence.
        zarn::srand(seed);
        rig.game->applyTickEvents();
        return rig.game->debrisParticles;
    };
    const std::vector<Particle> list = burst(42);
    ASSERT_EQ(list.size(), 8u);
    // The bursts are added in the order of the batch, four particles each. Kind 1 has its own
    // colour, does not collide and starts at age 0, within half a block (32768) of the burst.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].colour.x, 1.0f);
        EXPECT_EQ(list[i].colour.z, 0.0f);
        EXPECT_FALSE(list[i].collides);
        EXPECT_EQ(list[i].age, 0);
        EXPECT_LE(std::llabs(list[i].position.x - 5 * 65536), 32768);
        EXPECT_EQ(list[i].size, 0.3f);
    }
    // Kind 5 takes the colour from the event, collides with the world and starts at an age from 0
    // to 499.
    for (size_t i = 4; i < 8; ++i) {
        EXPECT_EQ(list[i].colour.x, 0.5f);
        EXPECT_TRUE(list[i].collides);
        EXPECT_GE(list[i].age, 0);
        EXPECT_LT(list[i].age, 500);
    }
    const std::vector<Particle> again = burst(42);
    ASSERT_EQ(again.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(again[i].position, list[i].position);
        EXPECT_EQ(again[i].velocity, list[i].velocity);
        EXPECT_EQ(again[i].age, list[i].age);
    }
}

TEST(TickEvents, AHostsBurstCannotFillMoreThanTheDebrisCap)
{
    EventsRig rig;
    ParticleBurst flood;
    // The largest 32-bit count: adding the 10 particles already there would overflow in 32 bits,
    // and making them all would exhaust the memory. Two such bursts must still end exactly at the
    // cap.
    flood.count = 2147483647;
    rig.game->debrisParticles.resize(10);
    rig.batch().particleBursts = {flood, flood};
    rig.game->applyTickEvents();
    EXPECT_EQ(rig.game->debrisParticles.size(), maxDebrisParticles);
}

// A host's numbers the world cannot hold are held before the game applies
// them: the burst once sent the debris out of the 64-bit range, a NaN hit
// took the player's health with it.
TEST(ReceivedEvents, AHostsValuesAreHeldBeforeTheGameAppliesThem)
{
    EventsRig rig;
    Creature& me = rig.player();
    const float health = me.entity.health;
    ParticleBurst wild;
    wild.count = 3;
    wild.velocity[0] = 1.08e31f;
    wild.spread = -1e31f;
    wild.position = me.entity.position;
    rig.received().particleBursts = {wild};
    // NaN is unequal to everything, itself included, so the health check below fails if any of it
    // gets through.
    HitEvent poisoned = rig.hitOnMe(std::numeric_limits<float>::quiet_NaN(), hit_kind::normal);
    HitEvent pushed = rig.hitOnMe(0.0f, hit_kind::blocked);
    pushed.impulse[2] = 1e30f;
    rig.received().hits = {poisoned, pushed};
    rig.apply();
    // apply() only hands the burst on to the batch; the particles are made here.
    rig.game->applyTickEvents();
    EXPECT_EQ(me.entity.health, health);
    EXPECT_LE(me.entity.velocity[2], fastestHeldSpeed);
    ASSERT_EQ(rig.game->debrisParticles.size(), 3u);
    // Moves the debris ten steps, so the bound on its speed is checked after it has travelled and
    // not just at its start.
    for (int i = 0; i < 10; ++i)
        updateDebris(rig.game->debrisParticles, rig.world, 16);
    for (const Particle& p : rig.game->debrisParticles)
        EXPECT_LE(std::fabs(p.velocity.x), 3 * fastestHeldSpeed);
}

TEST(TickEvents, AnExplosionNearThePlayerRaisesTheDanger)
{
    EventsRig rig;
    SoundEvent blast;
    blast.soundId = 84;
    blast.position = rig.player().entity.position;
    // Danger falls with the square of the distance and would reach zero at 50 blocks: at 30 it is
    // 1 - 900 / 2500 = 0.64.
    blast.position.x += 30 * 65536;
    rig.batch().sounds = {blast};
    rig.game->applyTickEvents();
    EXPECT_NEAR(rig.game->soundsDanger, 1.0f - 900.0f / 2500.0f, 1e-5f);
    // Now 70 blocks away, where the same sum would be 1 - 4900 / 2500, below zero; the 0.64 from
    // before has to stay.
    blast.position.x += 40 * 65536;
    rig.batch().sounds = {blast};
    rig.game->applyTickEvents();
    EXPECT_NEAR(rig.game->soundsDanger, 1.0f - 900.0f / 2500.0f, 1e-5f) << "a farther one lowers nothing";
}

TEST(TickEvents, APickUpLeavesTheInventorySortedWithoutGaps)
{
    EventsRig rig;
    Creature& me = rig.player();
    const Item potion = itemOf(1, 2);
    const size_t bagIndex = size_t(Inventory::bagFor(potion));
    // The bag may not exist yet. It has to be made before the reference below is taken, as
    // resizing the vector would leave the reference dangling.
    if (me.inventory.bags.size() <= bagIndex)
        me.inventory.bags.resize(bagIndex + 1);
    ItemBag& bag = me.inventory.bags[bagIndex];
    // Two stacks with two empty places between them; after the pick-up the bag holds the two old
    // stacks and the new one, hence the size of 3.
    bag = {{1, itemOf(1, 3)}, {}, {}, {1, itemOf(1, 1)}};
    rig.batch().itemPickups = {pickup(me.id, potion)};
    rig.game->applyTickEvents();
    EXPECT_EQ(me.inventory.count(potion), 1);
    for (const ItemStack& stack : bag)
        EXPECT_NE(stack.count, 0) << "the emptied places are gone";
    EXPECT_EQ(bag.size(), 3u);
}

TEST(ReceivedEvents, AGreetingCharacterSpeaksItsWordsOverItAndTheHostHearsOfTheTalk)
{
    EventsRig rig;
    // Set up before apply(), so that it is there when the greeting asks its questions.
    QuestionBox question(*rig.game);
    Creature& receptionist = rig.add(7);
    receptionist.entity.classId = 155;
    // 404 names no creature; it must leave neither a bubble nor an interaction behind.
    rig.received().greetings = {7, 404};
    rig.apply();
    ASSERT_EQ(rig.game->overlays.bubbles.size(), 1u);
    const SpeechBubble& bubble = rig.game->overlays.bubbles.front();
    EXPECT_EQ(bubble.speakerId, 7);
    EXPECT_EQ(bubble.listenerId, rig.player().id);
    ASSERT_FALSE(bubble.pages.empty());
    EXPECT_FALSE(bubble.pages.front().words.empty());
    // Its two questions wait in the question box, asked by the character.
    std::vector<std::string> asked;
    for (const SpeechPage& page : question.box->answers)
        asked.push_back(page.choice);
    EXPECT_EQ(asked, (std::vector<std::string>{"change_specialization?", "goodbye?"}));
    EXPECT_EQ(question.box->askerId, 7);
    // The talk is noted among the player's interactions with the greeter's id, which is how the
    // host learns of it.
    ASSERT_EQ(rig.player().interactions.size(), 1u) << "the greeter that does not exist is skipped";
    EXPECT_EQ(rig.player().interactions.back().kind, Interaction::talk);
    EXPECT_EQ(rig.player().interactions.back().targetCreatureId, 7);
}

} // namespace
} // namespace zarn
