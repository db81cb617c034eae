/*
 * Fills the rest of a talk once the special topics have passed. continueWithSmallTalk may greet,
 * then tries the equipment and class topics for adventurers and the village topic for residents,
 * each behind a one in four chance, and otherwise falls back on everydayTopic, which picks one of
 * nineteen. The topics add tokens to the script in the TalkContext and draw from its counter, so
 * the order of draws is part of the result. A topic that returns false has spoken nothing.
 */
#include <cstdint>
#include <vector>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "lands/creature_kind_pools.h"
#include "lands/talk/talk_context.h"
#include "speech/lore_texts.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"
#include "world/world.h"

// Greetings, adventurers' pride, the village's trades and everyday topics:
// what a character says when nothing special is on its mind.
namespace zarn {
namespace {

// Must stay equal to placeOwnerClass in npc_talk.cpp.
constexpr uint8_t placeOwnerClassId = 138;
constexpr int32_t petSlot = 10;
// The compliment loop covers slots 0 … 9 and so stops just short of petSlot: a pet is not praised
// as equipment.
constexpr int32_t equipmentSlots = 10;

// This and the next two tables share one order, read with classId − 1: 1 warrior, 2 ranger, 3
// mage, 4 rogue.
const char* const bestOfClass[] = {"i_want_to_be_the_best_warrior", "i_want_to_be_the_best_ranger",
                                   "i_want_to_be_the_best_mage", "i_want_to_be_the_best_rogue"};
const char* const youAreOfClass[] = {"so_you_are_a_warrior", "so_you_are_a_ranger", "so_you_are_a_mage",
                                     "so_you_are_a_rogue"};
const char* const strongestClass[] = {"warriors_are_the_strongest", "rangers_are_the_strongest",
                                      "mages_are_the_strongest", "rogues_are_the_strongest"};
// villageTalk draws modulo 15, the number of entries, so a change in length must be made there
// too.
const char* const villageTags[] = {"#glassflasks", "#sugarcubes", "#bombs",      "#petfood",     "#flight",
                                   "#inn",         "#buyweapon",  "#craftweapon", "#buyarmor",   "#craftarmor",
                                   "#identify",    "#specialization", "#villagers", "#friends",  "#sell"};

// The guard for the class tables: a class outside 1 … 4 would read beyond their ends.
bool isAdventurerClass(int32_t classId) { return classId >= 1 && classId <= 4; }

// One in four compliment what the player wears; true when that ended the talk.
bool equipmentCompliment(TalkContext& t)
{
    TalkCounter& c = t.counter;
    if (!c.oneIn(4))
        return false;
    // Holds pointers into the player's own equipment, used only within this call. Without a player
    // the list stays empty.
    std::vector<const Item*> worn;
    if (t.player)
        for (int32_t slot = 0; slot < equipmentSlots; ++slot)
            if (t.player->entity.equipment[slot].type != 0)
                worn.push_back(&t.player->entity.equipment[slot]);
    // Must precede the draw below, where an empty list would mean a remainder by zero.
    if (worn.empty())
        return false;
    t.sayIf(c.coin(), "!alert");
    t.say("define_item");
    t.script.pushItem(*worn[c.draw() % worn.size()]);
    t.say("nice_equipment_item");
    if (c.coin()) {
        switch (c.draw() % 3u) {
        case 1:
            t.say("new_page");
            t.say("im_jealous");
            t.sayIf(c.coin(), "!angry");
            break;
        case 2:
            t.say("new_page");
            t.say("nice");
            t.sayIf(c.coin(), "!love");
            break;
        default:
            t.say("!love");
            break;
        }
    }
    return true;
}

// One in four talk of their class against the player's.
bool classTalk(TalkContext& t)
{
    TalkCounter& c = t.counter;
    if (!c.oneIn(4))
        return false;
    // Known to be 1 … 4, because continueWithSmallTalk checks the class before it calls this.
    const int32_t own = t.character.entity.classId;
    if (c.coin()) {
        t.say(bestOfClass[own - 1]);
    } else {
        t.sayIf(c.coin(), "!alert");
        const int32_t theirs = t.playerClass();
        // The player's class has no such guarantee, so it is tested before it serves as an index.
        // A ranger (2) facing a mage (3) says so_you_are_a_mage, then !angry, then
        // rangers_are_the_strongest.
        if (isAdventurerClass(theirs))
            t.say(youAreOfClass[theirs - 1]);
        t.say("new_page");
        if (own == theirs) {
            t.say("!love");
            // Shared class and a won coin end the talk here, without the boast that closes the
            // other paths.
            if (c.coin()) {
                t.say("good_choice");
                return true;
            }
        } else {
            t.say("!angry");
        }
    }
    t.say(strongestClass[own - 1]);
    return true;
}

// Whether the character lives inside its home region's village.
bool livesInVillage(const TalkContext& t, PlaceKind& place)
{
    place = t.world.placeKind(t.home.first, t.home.second, t.homeGrouped);
    if (place != PlaceKind::Village)
        return false;
    // The grouped flag must be the one found with the home region, as it affects the place's kind,
    // centre and influence alike.
    const GridPoint centre = t.world.placeCentre(t.home.first, t.home.second, t.homeGrouped);
    const WorldPosition& home = t.character.homePosition();
    const auto hx = static_cast<int32_t>(floorDivide64(home.x, fixedOne));
    const auto hy = static_cast<int32_t>(floorDivide64(home.y, fixedOne));
    // Measured from the home, not the current position, so a villager who has walked off still
    // counts. An influence of exactly 0.5 is outside.
    return placeInfluence(place, t.homeGrouped, t.world.placeDistanceSquared(centre, hx, hy)) > 0.5f;
}

// Residence is tested before the chance, so characters from elsewhere use up no draw. The test
// also fills in place, which the location token needs.
bool villageTalk(TalkContext& t)
{
    PlaceKind place = PlaceKind::None;
    if (!livesInVillage(t, place) || !t.counter.oneIn(4))
        return false;
    t.sayLocation(t.home, place);
    if (t.character.entity.classId == placeOwnerClassId) {
        t.say(t.counter.coin() ? "welcome_to_location" : "how_do_you_like_our_zone");
    } else {
        t.say(villageTags[t.counter.draw() % 15u]);
        t.say("im_in_this_zone_to_do_tasks");
    }
    return true;
}

// The place is sampled first because its kind and weight enter into the temperature of the sampled
// biomes.
float temperatureAt(const World& world, const WorldPosition& at)
{
    const auto x = static_cast<int32_t>(at.x / fixedOne);
    const auto y = static_cast<int32_t>(at.y / fixedOne);
    PlaceSample place;
    world.samplePlace(x, y, place);
    BiomeSample biomes;
    world.sampleBiomes(x, y, biomes);
    return biomes.temperature(place.kind, place.weight);
}

// Decides by f alone and draws nothing: f = 7 leaves 2 and gives the remark about heights.
void flyingRemark(TalkContext& t, uint32_t f)
{
    switch (f % 5u) {
    case 1: t.say("i_wish_i_could_fly"); break;
    case 2:
        t.say("!sweat");
        t.say("arent_you_afraid_of_heights");
        break;
    case 3: t.say("how_far_can_you_fly"); break;
    case 4: t.say("how_high_can_you_fly"); break;
    default: t.say("how_does_it_feel_to_fly"); break;
    }
}

// What a pet eats: the pet's model, the question, and the food it likes.
void petFoodTalk(TalkContext& t, uint32_t e, bool g)
{
    const std::vector<int32_t>& pets = t.world.petKinds;
    // An empty list gives kind 0 and avoids a remainder by zero.
    const int32_t kind = pets.empty() ? 0 : pets[e % pets.size()];
    t.sayModel(kind);
    t.say("do_you_know_what_creatures_eat");
    t.say("new_page");
    if (t.counter.coin())
        t.say(g ? "!question" : "!love");
    Item food;
    food.type = 21;
    // Food carries the kind of creature that eats it as its subtype, so this must be the kind that
    // was just named.
    food.subtype = kind;
    t.say("define_item");
    t.script.pushItem(food);
    t.say("items_of_course");
}

void playersPetTalk(TalkContext& t, bool g)
{
    TalkCounter& c = t.counter;
    // An item of type 20 in the pet slot is the pet, and its subtype is the creature to show. A
    // missing player takes the same way as one without a pet.
    if (t.player && t.player->entity.equipment[petSlot].type == 20) {
        t.sayModel(t.player->entity.equipment[petSlot].subtype);
        t.say("your_pet_is_adorable");
        t.sayIf(c.coin(), "!love");
        t.sayIf(c.coin(), "may_i_pet_it");
        return;
    }
    t.sayIf(c.coin(), "!question");
    t.say("dont_you_have_a_pet");
    if (c.coin()) {
        t.sayIf(g, "!angry");
        t.say("what_a_shame");
    }
}

void newPetTalk(TalkContext& t, bool g)
{
    TalkCounter& c = t.counter;
    // Reads the counter without advancing it, so the kind of pet depends on the draws made so far.
    t.sayModel(t.world.petKindBySeed(c.value));
    t.say("i_have_a_new_pet");
    if (!c.coin())
        return;
    t.say("new_page");
    if (g) {
        t.say("he_is_cheeky");
        t.say(c.coin() ? "!sweat" : "!angry");
    } else {
        t.say("i_love_him");
        t.say("!love");
    }
}

void climbingTalk(TalkContext& t, uint32_t f)
{
    t.say("are_you_a_good_climber");
    // A lost coin ends the topic with the bare question; f then goes unused.
    if (!t.counter.coin())
        return;
    t.say("new_page");
    switch (f % 3u) {
    case 1: t.say("be_careful_during_climbing"); break;
    case 2:
        t.say("!sweat");
        t.say("arent_you_afraid_of_heights");
        break;
    default: t.say("whats_the_tallest_mountain_that_you_climbed"); break;
    }
}

void sailingTalk(TalkContext& t, uint32_t f, bool g)
{
    t.say("do_you_like_sailing");
    if (!t.counter.coin())
        return;
    t.say("new_page");
    switch (f % 5u) {
    case 1: t.say("i_wish_you_a_safe_journey"); break;
    case 2: t.say("id_love_to_sail_from_island_to_island"); break;
    case 3: t.say("my_relative_was_a_sailor"); break;
    case 4:
        t.say("i_dont_have_a_boat");
        // The mark depends on g, drawn beforehand, so this answer costs no further draw.
        t.say(g ? "!sweat" : "!angry");
        break;
    default: t.say("i_wonder_whats_on_the_other_side_of_the_ocean"); break;
    }
}

// A demon, a plant creature or an undead, and how strong they are.
void strongCreaturesTalk(TalkContext& t, uint32_t e)
{
    // The pickers below take no arguments, so seeding the generator is what ties their result to
    // this character and day. Without it the creature would depend on whatever was drawn earlier.
    // The family itself comes from e.
    zarn::srand(t.counter.value);
    int32_t kind = 0;
    switch (e % 3u) {
    case 1: kind = randomDemonKind(); break;
    case 2: kind = randomPlantCreatureKind(); break;
    default: kind = randomUndeadKind(); break;
    }
    t.sayModel(kind);
    t.say("creatures_are_really_strong");
    t.sayIf(t.counter.coin(), "!sweat");
}

void everydayTopic(TalkContext& t)
{
    TalkCounter& c = t.counter;
    // Gives 0 … 18; 18 has no case of its own and reaches strongCreaturesTalk through the default.
    const uint32_t topic = c.draw() % 19u;
    // The next three values are drawn for every topic, needed or not, so each topic starts from
    // the same point in the counter's sequence. Separate statements fix their order.
    const uint32_t e = c.draw();
    const uint32_t f = c.draw();
    const bool g = c.coin();
    const auto optional = [&c] { return c.coin(); };

    switch (topic) {
    case 0: petFoodTalk(t, e, g); break;
    case 1:
        t.sayModel(t.world.petKindBySeed(c.value));
        t.say("my_favorite_pet_is");
        t.sayIf(optional(), "!love");
        break;
    case 2: {
        // The realm is that of the speaker's home, while biome and hash come from the land's cell.
        const auto realm = static_cast<uint32_t>(t.world.realmSeedOfRegion(t.home.first, t.home.second));
        const auto biome = static_cast<int32_t>(t.world.biomeKind(t.land.cellX, t.land.cellY));
        const SpeechScript history =
            realmHistoryTalk(realm, c.value, biome, positionHash(t.land.cellX, t.land.cellY));
        t.script.tokens.insert(t.script.tokens.end(), history.tokens.begin(), history.tokens.end());
        break;
    }
    case 3:
        // Uses the temperature where the character stands now, not at its home.
        weatherTalk(temperatureAt(t.world, t.character.entity.position), c, t.script);
        break;
    case 4:
        t.sayIf(optional(), "!alert");
        t.say("i_like_your_style");
        t.sayIf(optional(), "!love");
        break;
    case 5:
        t.sayIf(optional(), "!question");
        t.say("you_look_strange");
        t.sayIf(optional(), "!sweat");
        break;
    case 6:
        t.sayIf(optional(), "!question");
        t.say("do_we_know_each_other");
        break;
    case 7: playersPetTalk(t, g); break;
    case 8: newPetTalk(t, g); break;
    case 9: t.say("i_like_your_name"); break;
    case 10: t.say("are_you_an_adventurer"); break;
    case 11: t.say("i_love_hang_gliding"); break;
    case 12:
        t.say("do_you_like_hang_gliding");
        if (optional()) {
            t.say("new_page");
            flyingRemark(t, f);
        }
        break;
    case 13: climbingTalk(t, f); break;
    case 14: sailingTalk(t, f, g); break;
    case 15: {
        static const char* const loves[] = {"i_love_nature",  "i_love_the_beach",  "i_love_the_river",
                                            "i_love_the_lake", "i_love_the_forest", "i_love_the_mountains"};
        // The divisor is the table's length: e = 10 leaves 4, i_love_the_forest.
        t.say(loves[e % 6u]);
        t.sayIf(optional(), "!love");
        break;
    }
    case 16:
        t.sayModel(t.world.petKindBySeed(c.value));
        t.say("i_want_to_have_a_pet");
        break;
    case 17:
        t.say(c.coin() ? "!sweat" : "!angry");
        t.say("i_dont_like_walking");
        if (optional()) {
            t.say("new_page");
            t.say("i_prefer_riding");
            t.say("!love");
        }
        break;
    default: strongCreaturesTalk(t, e); break;
    }
}

} // namespace

void continueWithSmallTalk(TalkContext& t)
{
    // About two in three talks open with a greeting on a page of its own.
    if (!t.counter.oneIn(3)) {
        npcGreetingTalk(t.character, t.counter, t.script);
        t.say("new_page");
    }
    // The class check comes first, both to keep the class tables in range and to spare other
    // characters these draws.
    if (isAdventurerClass(t.character.entity.classId) && (equipmentCompliment(t) || classTalk(t)))
        return;
    if (villageTalk(t))
        return;
    // No chance guards this last topic. An adventurer living in a village, facing a player who
    // wears something, gets here in about 27 of 64 talks, three times three in four.
    everydayTopic(t);
}

} // namespace zarn
