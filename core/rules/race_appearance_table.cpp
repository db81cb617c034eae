/*
 * Builds a constant table of 306 race looks at compile time and hands out single rows by race id.
 * Small plan functions start from an empty row and fill in the fields that a family of bodies
 * shares; each table line then chains its own setters onto a plan or a bare row, and entry()
 * stamps the result with id and name. Every setter returns a changed copy, so a later call
 * replaces an earlier value for the same field, while flag bits add up and draws are appended. No
 * random number is drawn here: rows only record what to draw. Two static assertions fix the count
 * and order that the lookup relies on.
 */
#include "core/rules/race_appearance_rows.h"

namespace zarn::race_look {
namespace {

// Body plans shared by many rows. A plan names only what all its rows share;
// a row adds the rest.
constexpr RaceLook row() { return {}; }

// Upright bodies made of separate body, hand and foot models. The plan leaves the head out on
// purpose, because rows supply it in different ways: a fixed slot with head(), a range with
// lookHead(), a random pick with draw(), or a special rule as for the nomads. A new row that
// forgets it keeps whatever head the look record held before.
constexpr RaceLook people(int bodySlot, int handSlot, int footSlot)
{
    // Only three model slots are set, so size, scales, angles and offsets stay unset unless the
    // row names them. The body may be kNone when a draw supplies it: RuneGiant passes kNone and
    // adds draw(kModelBody, 2874, 2), which gives 2874 or 2875. The pirates chain two draws, head
    // first and then body; two is also the limit, as the row's draw array has two places.
    return row().body(bodySlot).hand(handSlot).foot(footSlot);
}

// Four legs: the hand part is the front pair, the foot part the hind pair.
constexpr RaceLook quadruped(int bodySlot, int headSlot, int frontSlot, int hindSlot, int tailSlot)
{
    // The offsets separate the parts along y: head at 9, front legs at 4, hind legs at -4, and the
    // tail below at -8. All of them are defaults that a row can replace after the call. The
    // argument order is body, head, front, hind, tail, although the chain sets the head first, so
    // check the order when adding a row. Collie spells out the same values by hand instead of
    // calling the plan.
    RaceLook r = row().size(0.8f, 0.8f, 1).head(headSlot).hand(frontSlot).foot(hindSlot).body(bodySlot)
                     .headScale(0.9f).handScale(1).footScale(1)
                     .bodyAt(0, 0, 2).headAt(0, 9, 6).handAt(3, 4, -2.5f).footAt(3, -4, -1);
    // A missing tail is skipped rather than stored, so the tail model stays kKeep and its scale
    // and offset stay unset. This differs from the other slots: SkullSlater passes kNone for both
    // leg pairs and these are written as -1, while its tail is left as the record had it. A row
    // may still set the tail angle by itself, as Turtle does with -30.
    if (tailSlot != kNone)
        r = r.tail(tailSlot).tailScale(1).tailAt(0, -8, -1);
    // The caller goes on chaining from this copy, so anything it names wins over the plan. Wolf
    // calls size(0.9, 0.9, 1.1) and so replaces 0.8, 0.8, 1, and Giraffe moves the head from (0,
    // 9, 6) to (0, 8, 16) to suit its taller size.
    return r;
}

// Heavy four-legged bodies that use one leg model for both pairs, unlike the quadruped plan with
// its separate front and hind slots. The plan names no size: the mammoths and BabyElephant add a
// fixed one, while Elephant and Rhino carry a special rule that sizes them with one draw. A new
// row needs one or the other if it is to have a size of its own.
constexpr RaceLook elephantLike(int bodySlot, int headSlot, int legSlot)
{
    // The same leg slot goes into hand and foot, and only the offsets and slightly different
    // scales tell the pairs apart: y is 2 for the front and -3 for the hind legs. The tail gets an
    // offset but no model, so the plan does not change the tail slot. Rhino replaces the body,
    // head and hand offsets but keeps the foot offset and the scales.
    return row().head(headSlot).hand(legSlot).foot(legSlot).body(bodySlot)
        .headScale(0.4f).bodyScale(0.7f).handScale(0.5f).footScale(0.45f)
        .bodyAt(0, 0, 1).headAt(0, 9.5f, 0.5f).handAt(2.5f, 2, -4).footAt(2.5f, -3, -4).tailAt(0, -4, -3);
}

// Winged bodies tilted by -45 degrees, with the wings turned 45 the other way. No size and no hand
// slot are named. Chicken chains bodyAngle(0) to stand level; zero counts as a set value, because
// an unset angle is marked by NaN and not by 0.
constexpr RaceLook bird(int bodySlot, int headSlot, int footSlot, int wingSlot)
{
    // The head offset assumes a body to sit on. FlyingEye and Bloomling pass kNone as body, which
    // stores -1, and therefore move the head back to (0, 0, 0). The order of arguments is body,
    // head, foot, wings, so a row such as Crow reads 371, 372, 373, 374 in that order.
    return row().head(headSlot).foot(footSlot).body(bodySlot).wings(wingSlot).bodyAngle(-45).wingsAngle(45)
        .headAt(0, 3, 6).footAt(3, -4, -10).wingsAt(3, -5, 0);
}

// Close to the bird plan, but the feet are turned as well and the head offset is left unset, so it
// must come from the row or stay as the record had it. Hornet writes out the same values by hand,
// so a change to this plan does not reach that row.
constexpr RaceLook insect(int bodySlot, int headSlot, int footSlot, int wingSlot)
{
    // Kept apart from bird() because the foot and wing offsets differ: the feet sit at z -7
    // instead of -10 and the wings at (1, -6, 1) instead of (3, -5, 0). Bumblebee passes kNone as
    // head, which writes -1, and its numbers 362 and 361 are foot and wing in that order.
    return row().head(headSlot).foot(footSlot).body(bodySlot).wings(wingSlot).bodyAngle(-45).footAngle(30)
        .wingsAngle(45).footAt(3, -1, -7).wingsAt(1, -6, 1);
}

// Long-legged birds whose body model carries the head.
constexpr RaceLook runner(int bodySlot, int footSlot)
{
    // Head and hand are written as kNone, not left alone, because an unnamed slot would keep the
    // parts of the previous look. Rows with a separate head model chain head() afterwards, which
    // replaces the -1: Peacock ends with head 469, and Ostrich with head 478 and a size of 1, 1,
    // 2.
    return row().size(0.8f, 0.8f, 1.6f).head(kNone).hand(kNone).body(bodySlot).foot(footSlot);
}

// Plant creatures turn their hands outward.
constexpr RaceLook sprout(int bodySlot, int headSlot, int handSlot, int footSlot)
{
    // A slot passed as kNone is stored as -1 and so overwrites the old model. Onionling passes
    // kNone for body and hand, which leaves it head 214 and foot 215. The hand angles are set even
    // then. The small sprout rows reuse the plan and replace only the size, with 0.6, 0.6, 1.
    return row().size(0.8f, 0.8f, 1.4f).body(bodySlot).head(headSlot).hand(handSlot).foot(footSlot)
        .handAngles(-45, 45, -45);
}

// Bodies that consist of a head model and legs, with no body part. One leg slot serves both the
// hand and the foot part, so BarkBeetle, called with 329 and 330, gets head 329 and 330 for hand
// and foot alike.
constexpr RaceLook beetle(int headSlot, int legSlot)
{
    // The head is put at the origin because there is no body for it to be placed against. Hand and
    // foot offsets are not named and therefore stay as the look record had them; a row that needs
    // other leg positions has to add them itself.
    return row().size(1, 1, 0.8f).head(headSlot).hand(legSlot).foot(legSlot).body(kNone).headAt(0, 0, 0);
}

// Large upright bodies with an extra arm part between shoulder and hand. The arguments run body,
// head, hand, foot, arm, whereas the slot numbers of a family such as Troll run head 45, body 46,
// arm 47, hand 48, foot 49. That is why its call reads 46, 45, 48, 49, 47; copying the numbers in
// rising order would mix up the parts.
constexpr RaceLook giant(int bodySlot, int headSlot, int handSlot, int footSlot, int armSlot)
{
    // The hand scale and the body scale are not named here, unlike head, foot, arm and shoulder.
    // ManaMech passes kNone for head and arm: both slots become -1, while their scales are still
    // assigned. The larger PirateMale row repeats these scales by hand, so it has to be changed
    // separately if the plan changes.
    return row().size(0.8f, 0.8f, 1.8f).head(headSlot).hand(handSlot).foot(footSlot).body(bodySlot).arm(armSlot)
        .headScale(0.6f).footScale(0.75f).armScale(0.9f).shoulderScale(1.2f).headAt(0, 3, 3).handAt(8, 3, 0);
}

// One model at the origin that holds the whole animal. SapphireFish and LemonFish add a special
// rule that draws their size, and Shark replaces it with 2, 2, 1.5. LanternFish passes kNone as
// body and builds itself from head and hair, and so must set the head offset too.
constexpr RaceLook fish(int bodySlot) { return row().size(1, 1, 1).body(bodySlot).bodyScale(0.9f).bodyAt(0, 0, 0); }

// Like the fish plan, a single body model at the origin, but enlarged to 1.5. The offset of zero
// is a real assignment: it resets any body offset the look record held before, which an unnamed
// offset would not do.
constexpr RaceLook slime(int bodySlot) { return row().size(0.8f, 0.8f, 0.8f).body(bodySlot).bodyScale(1.5f).bodyAt(0, 0, 0); }

// Objects made of one body model, with the size given by the row. The body scale is not named, so
// rows that need one add it, as Wagon does with 0.5. A body of kNone goes with something that
// supplies the picture: Vase draws 2832 + rand() % 4, so 2832 to 2835, Scrub has a special rule,
// and RuneCube uses head and hair.
constexpr RaceLook thing(int bodySlot, float x, float y, float z) { return row().size(x, y, z).body(bodySlot).bodyAt(0, 0, 0); }

// A body with its lid in the head part.
constexpr RaceLook chest(int bodySlot, int lidSlot)
{
    // Both models are halved and then set apart by equal distances, the body down by 1.75 and the
    // lid up by 1.75, so a change to one offset or scale has to be matched in the other.
    // Sarcophagus keeps this placement and replaces only the size, with 2, 3, 1.5.
    return row().size(2, 2, 1.5f).head(lidSlot).body(bodySlot).headScale(0.5f).bodyScale(0.5f)
        .bodyAt(0, 0, -1.75f).headAt(0, 0, 1.75f);
}

// A base in the body part and a door in the head part, as separate slots, so the door can be
// changed without touching the base. Cage1 to Cage4 use successive pairs, from 3525 and 3526 up to
// 3531 and 3532.
constexpr RaceLook cage(int baseSlot, int doorSlot)
{
    // Base and door share the origin, so the two models have to fit together without any further
    // offset. Scales are not named and stay as they were in the look record.
    return row().size(3, 3, 3).body(baseSlot).head(doorSlot).bodyAt(0, 0, 0).headAt(0, 0, 0);
}

// The handle sits in the head part, separate from the base. Lever and LockedLever share handle
// 3550 and differ only in the base, 3548 against 3549, so a change to the handle slot has to be
// made in both rows.
constexpr RaceLook lever(int baseSlot, int handleSlot)
{
    // The handle is raised by 0.5 above the base, which stays at the origin. As in the cage plan,
    // no scale is set.
    return row().size(1, 1, 1.5f).body(baseSlot).head(handleSlot).bodyAt(0, 0, 0).headAt(0, 0, 0.5f);
}

// A stone in the head part and a second model in the hair part that is the same for all four
// runestones, so only the stone slot is a parameter. The rows add what tells them apart further:
// FireRunestone chains color(255, 20, 20), which is packed as 0xFF1414.
constexpr RaceLook runestone(int stoneSlot)
{
    // The hair slot is fixed here, so changing it changes every runestone at once. No body, hand
    // or foot is named, which leaves those slots as the look record had them, and the head scale
    // and offset apply to the stone.
    return row().size(5.1f, 5.1f, 6.8f).head(stoneSlot).hair(3579).headScale(0.6f).headAt(0, 0.5f, -2);
}

// Stamps id and name onto a finished look, so that plans can stay free of both. The look is taken
// by value and changed as a local copy, which works in a constant expression. The name is kept as
// a pointer only, so it must be a string literal or something else that lives as long as the
// table; an empty one marks a row without a name.
constexpr RaceLook entry(int id, const char* name, RaceLook look)
{
    // The id is written out in each row although the position already implies it, because
    // rowsInIdOrder() compares the two. The cast is explicit since the field is 16 bits wide; the
    // ids up to 305 fit easily.
    look.id = static_cast<int16_t>(id);
    look.name = name;
    return look;
}

// One row per race id; the flag bits and the team rows are part of what the
// rest of the game relies on, the models and placements are the looks.
constexpr RaceLook rows[] = {
    entry(0, "ElfMale", people(1, 613, 615).lookHead(1443, 4).lookHair(1489, 10).lookColor()),
    entry(1, "ElfFemale", people(0, 613, 615).lookHead(1447, 6).lookHair(1499, 11).lookColor()),
    entry(2, "HumanMale", people(1, 613, 615).lookHead(1453, 6).lookHair(1459, 15).lookColor().special(kHumanHand)),
    entry(3, "HumanFemale", people(1, 613, 615).lookHead(1474, 6).lookHair(1480, 9).lookColor().special(kHumanHand)),
    entry(4, "GoblinMale", people(0, 173, 615).lookHead(151, 5).lookHair(156, 6).lookColor().size(0.8f, 0.8f, 1.8f).weaponScale(1.2f)),
    entry(5, "GoblinFemale", people(0, 173, 615).lookHead(162, 5).lookHair(167, 6).lookColor().size(0.8f, 0.8f, 1.8f).weaponScale(1.2f)),
    entry(6, "Bullterrier", people(0, 614, 615).drawColor().draw(kModelHead, 3245, 3).headScale(0.9f).weaponScale(1.2f).headAt(0, 3, 5)),
    entry(7, "LizardmanMale", people(188, 187, 189).lookHead(174, 2).lookHair(176, 6).lookColor()),
    entry(8, "LizardmanFemale", people(188, 187, 189).lookHead(182, 5).lookHair(176, 6).lookColor()),
    entry(9, "DwarfMale", people(418, 613, 615).lookHead(399, 5).lookHair(404, 3).lookColor().size(0.8f, 0.8f, 1.8f).headScale(0.9f).weaponScale(1.2f)),
    entry(10, "DwarfFemale", people(419, 613, 615).lookHead(407, 5).lookHair(412, 6).lookColor().size(0.8f, 0.8f, 1.8f).headScale(0.9f).weaponScale(1.2f)),
    entry(11, "OrcMale", people(0, 420, 615).lookHead(1510, 5).lookHair(1523, 8).lookColor().size(1.04f, 1.04f, 2.34f).headScale(0.9f).shoulderScale(1.2f)),
    entry(12, "OrcFemale", people(0, 420, 615).lookHead(1515, 5).lookHair(1533, 4).lookColor().size(1.04f, 1.04f, 2.34f).headScale(0.8f).bodyScale(0.95f).shoulderScale(1.1f).headAt(0, 1.5f, 4)),
    entry(13, "FrogmanMale", people(1, 1555, 615).lookHead(1537, 5).lookHair(1542, 5).color(255, 255, 255)),
    entry(14, "FrogmanFemale", people(1, 1555, 615).lookHead(1547, 4).lookHair(1551, 4).color(255, 255, 255)),
    entry(15, "UndeadMale", people(0, 445, 615).lookHead(421, 6).lookHair(427, 6).lookColor().headScale(0.9f)),
    entry(16, "UndeadFemale", people(0, 445, 615).lookHead(433, 6).lookHair(439, 6).lookColor().headScale(0.9f)),
    entry(17, "Skeleton", people(449, 448, 450).head(446).hair(447).headScale(0.8f).handAngles(0, -90, 0).bodyAt(0, 0, -2).headAt(0, 4, 7).handAt(5, 3, 0).add(0x428)),
    entry(18, "OldMan", people(0, 613, 615).head(22)),
    entry(19, "Collie", row().size(0.8f, 0.8f, 1).head(503).hand(504).foot(505).body(502).tail(506).headScale(0.9f).handScale(1).footScale(1).tailScale(1).tailAngle(-30).bodyAt(0, 0, 2).headAt(0, 9, 6).handAt(3, 4, -2.5f).footAt(3, -4, -1).tailAt(0, -8, -1).add(0x31).team()),
    entry(20, "ShepherdDog", quadruped(517, 518, 519, 520, 521).tailAngle(-30).add(0x31).team()),
    entry(21, "SkullBull", quadruped(526, 527, 528, 529, 530).size(1.2f, 1.2f, 1.3f).add(0x31)),
    entry(22, "Alpaca", quadruped(531, 532, 533, 534, kNone).size(0.9f, 0.9f, 1.3f).headAt(0, 8, 9).add(0x31).team()),
    entry(23, "BrownAlpaca", quadruped(535, 536, 537, 538, kNone).size(0.9f, 0.9f, 1.3f).headAt(0, 8, 9).add(0x31).team()),
    entry(24, "Egg", thing(2889, 0.8f, 0.8f, 1).add(0x20)),
    entry(25, "Turtle", quadruped(2880, 2881, 2882, 2882, kNone).size(1, 1, 0.8f).tailAngle(-30).add(0x31).team()),
    entry(26, "Terrier", quadruped(539, 540, 541, 542, 543).size(0.7f, 0.7f, 0.9f).tailAngle(-30).add(0x31).team()),
    entry(27, "ScottishTerrier", quadruped(544, 545, 546, 547, 548).size(0.7f, 0.7f, 0.9f).tailAngle(-30).add(0x31).team()),
    entry(28, "Wolf", quadruped(549, 550, 551, 552, 553).size(0.9f, 0.9f, 1.1f).tailAngle(-30).add(0x31)),
    entry(29, "Panther", quadruped(567, 568, 569, 570, 571).tailAngle(-30).add(0x31)),
    entry(30, "Cat", quadruped(577, 578, 579, 580, 581).size(0.6f, 0.6f, 0.8f).tailAngle(-30).add(0x31).team()),
    entry(31, "BrownCat", quadruped(582, 583, 584, 585, 586).size(0.6f, 0.6f, 0.8f).tailAngle(-30).add(0x31).team()),
    entry(32, "WhiteCat", quadruped(587, 588, 589, 590, 591).size(0.6f, 0.6f, 0.8f).tailAngle(-30).add(0x31).team()),
    entry(33, "Pig", quadruped(592, 593, 594, 594, kNone).tailAngle(-30).add(0x31).team()),
    entry(34, "Sheep", quadruped(598, 599, 600, 600, kNone).add(0x31).team()),
    entry(35, "Bunny", row().size(0.6f, 0.6f, 0.8f).head(kNone).hand(kNone).body(250).foot(251).footAt(2, 0, -4).add(0x30).team()),
    entry(36, "Porcupine", row().size(0.6f, 0.6f, 0.8f).head(kNone).hand(kNone).body(252).foot(253).footAt(2, 0, -4).add(0x30).team()),
    entry(37, "GreenSlime", slime(3284).add(0x29)),
    entry(38, "PinkSlime", slime(3285).add(0x29)),
    entry(39, "YellowSlime", slime(3286).add(0x29)),
    entry(40, "BlueSlime", slime(3287).add(0x29)),
    entry(41, "Frightener", row().size(1.2f, 1.2f, 1.2f).head(3288).hair(3289).hand(kNone).foot(kNone).body(kNone).headAt(0, 0, 0).add(0x42b)),
    entry(42, "SandHorror", row().size(1.5f, 1.5f, 2).head(3290).hand(3291).foot(kNone).body(kNone).headAt(0, 0, 0).add(0x2a)),
    entry(43, "Wizard", people(4, 613, 615).head(3).add(0x20)),
    entry(44, "Bandit", people(0, 613, 615).head(21).hair(kNone)),
    entry(45, "Witch", people(17, 613, 615).head(16).add(0x20)),
    entry(46, "Ogre", people(82, 83, 84).head(81).drawColor().size(2, 2, 4.5f).headScale(0.61f).bodyAt(0, 0, -2).headAt(0, 4, 6).handAt(7.5f, 0, 3).add(0x20020)),
    entry(47, "Rockling", row().size(0.8f, 0.8f, 1.2f).head(85).hand(86).foot(87).body(kNone).headAt(0, 0, 0).add(0x28)),
    entry(48, "Gnoll", people(24, 25, 26).head(23).add(0x20)),
    entry(49, "PolarGnoll", people(28, 29, 30).head(27).add(0x20)),
    entry(50, "Monkey", people(32, 33, 34).head(31).size(0.7f, 0.7f, 1.4f).add(0x28).team()),
    entry(51, "Gnobold", people(0, 3250, 3248).head(3249).size(0.8f, 0.8f, 1.6f).add(0x20)),
    entry(52, "Insectoid", people(3258, 3257, 3255).head(3256).add(0x20)),
    entry(53, "Hornet", row().head(348).foot(349).body(347).wings(350).bodyAngle(-45).footAngle(30).wingsAngle(45).footAt(3, -1, -7).wingsAt(1, -6, 1).add(0x32)),
    entry(54, "InsectGuard", people(351, 354, 353).head(352).wings(355).wingsAngle(30).add(0x32)),
    entry(55, "Crow", bird(371, 372, 373, 374).add(0x32).team()),
    entry(56, "Chicken", bird(375, 376, 377, 378).bodyAngle(0).size(0.6f, 0.6f, 0.8f).add(0x32).team()),
    entry(57, "Seagull", bird(379, 380, 381, 382).add(0x32).team()),
    entry(58, "Parrot", bird(383, 384, 385, 386).special(kParrot).add(0x32).team()),
    entry(59, "Bat", bird(391, 392, 393, 394).add(0x32)),
    entry(60, "Fly", insect(356, 357, 358, 359).size(0.6f, 0.6f, 0.6f).add(0x32)),
    entry(61, "Midge", insect(363, 364, 365, 366).size(0.6f, 0.6f, 0.6f).add(0x32)),
    entry(62, "Mosquito", insect(367, 368, 369, 370).size(0.6f, 0.6f, 0.6f).add(0x32)),
    entry(63, "PlainRunner", runner(459, 460).add(0x28)),
    entry(64, "LeafRunner", runner(461, 462).add(0x28)),
    entry(65, "SnowRunner", runner(463, 464).add(0x28)),
    entry(66, "DesertRunner", runner(465, 466).add(0x28)),
    entry(67, "Peacock", runner(467, 468).head(469).add(0x28)),
    entry(68, "Frog", people(190, 193, 192).head(191).size(0.7f, 0.7f, 1).add(0x20).team()),
    entry(69, "PlantCreature", sprout(194, 195, 197, 196).add(0x28)),
    entry(70, "RadishCreature", sprout(kNone, 205, 207, 206).add(0x28)),
    entry(71, "Onionling", sprout(kNone, 214, kNone, 215).add(0x30)),
    entry(72, "DesertOnionling", sprout(kNone, 216, kNone, 217).add(0x30)),
    entry(73, "Devourer", row().head(225).foot(226).hand(kNone).body(kNone).headAt(0, 0, 0).add(0x30)),
    entry(74, "Duckbill", quadruped(601, 602, 603, 603, 604).add(0x31).team()),
    entry(75, "Crocodile", quadruped(605, 606, 607, 607, kNone).size(1.2f, 1.2f, 0.9f).add(0x31)),
    entry(76, "SpikeCreature", people(258, 259, 257).head(256).add(0x20)),
    entry(77, "Anubis", people(262, 263, 261).head(260).add(0x20)),
    entry(78, "Horus", people(266, 267, 265).head(264).add(0x20)),
    entry(79, "Jester", people(270, 271, 269).head(268).add(0x20)),
    entry(80, "Spectrino", people(278, 279, 277).head(276).add(0x20)),
    entry(81, "Djinn", people(305, 306, 304).head(303).add(0x20)),
    entry(82, "Minotaur", people(309, 310, 308).head(307).arm(311).add(0x20020)),
    entry(83, "NomadMale", people(287, 288, 286).special(kNomadMale).headScale(0.9f).headAt(0, 0.8f, 6).add(0x20)),
    entry(84, "NomadFemale", people(287, 288, 286).special(kNomadFemale).headScale(0.9f).headAt(0, 0.8f, 6).add(0x20)),
    entry(85, "Imp", people(315, 316, 314).head(313).hair(312).size(0.7f, 0.7f, 1.5f).add(0x428)),
    entry(86, "Spitter", row().head(kNone).hand(kNone).body(254).foot(255).bodyAt(0, 0, 0).add(0x10)),
    entry(87, "Mole", people(227, 230, 229).head(228).size(0.7f, 0.7f, 1.2f).add(0x28).team()),
    entry(88, "Biter", people(231, 234, 233).head(232).size(0.7f, 0.7f, 1.2f).add(0x28)),
    entry(89, "Koala", people(235, 238, 237).head(236).size(0.7f, 0.7f, 1.2f).add(0x28).team()),
    entry(90, "Squirrel", people(239, 242, 241).head(240).size(0.6f, 0.6f, 1).add(0x28)),
    entry(91, "Raccoon", people(243, 246, 245).head(244).size(0.7f, 0.7f, 1.2f).add(0x28)),
    entry(92, "Owl", row().head(247).foot(248).hand(249).body(kNone).headAt(0, 0, 0).size(0.7f, 0.7f, 1).add(0x2a).team()),
    entry(93, "Penguin", people(317, 320, 319).head(318).size(0.7f, 0.7f, 1.3f).add(0x28).team()),
    entry(94, "Werewolf", people(2894, 2893, 2895).head(2892).size(1.1f, 1.1f, 2.4f).add(0x28)),
    entry(95, "", people(341, 613, 615).head(342).add(0x20).team()),
    entry(96, "Zombie", people(343, 346, 345).head(344).hair(kNone).handAngles(0, -90, 0).handAt(6, 3, -2).add(0x28)),
    entry(97, "Vampire", people(1695, 2905, 615).head(2903).hair(2904).wings(394).wingsScale(2).wingsAngle(60).add(0x402)),
    entry(98, "Horse", quadruped(479, 480, 481, 481, 482).size(1.2f, 1.2f, 1.6f).headAt(0, 10, 8).add(0x31).team()),
    entry(99, "Camel", quadruped(496, 497, 498, 498, kNone).size(1.2f, 1.2f, 1.6f).headAt(0, 10, 9).add(0x31).team()),
    entry(100, "Cow", quadruped(499, 500, 501, 501, kNone).size(1.2f, 1.2f, 1.4f).add(0x31).team()),
    entry(101, "Dragon", row().head(609).hand(610).foot(610).body(608).tail(612).wings(611).headScale(0.7f).bodyScale(1.2f).handScale(1.2f).footScale(1.2f).wingsScale(1.4f).bodyAt(0, 0, 1).headAt(0, 8.5f, 2.5f).handAt(4, 6, -9).footAt(4, -3, -9).tailAt(0, -6, 0).wingsAt(4, 8, 0).add(0x33)),
    entry(102, "BarkBeetle", beetle(329, 330).add(0x31)),
    entry(103, "FireBeetle", beetle(331, 332).add(0x31)),
    entry(104, "SnoutBeetle", beetle(333, 334).add(0x29)),
    entry(105, "LemonBeetle", beetle(335, 336).add(0x29)),
    entry(106, "Crab", people(321, 324, 323).head(322).size(0.8f, 0.8f, 0.9f).add(0x28).team()),
    entry(107, "SeaCrab", people(325, 328, 327).head(326).size(0.8f, 0.8f, 0.9f).add(0x28)),
    entry(108, "Troll", giant(46, 45, 48, 49, 47).add(0x40020)),
    entry(109, "DarkTroll", giant(52, 51, 54, 55, 53).hair(50).add(0x40420)),
    entry(110, "HellDemon", giant(57, 56, 59, 60, 58).add(0x40020)),
    entry(111, "Golem", giant(62, 61, 64, 65, 63).add(0x40028)),
    entry(112, "EmberGolem", giant(67, 66, 69, 70, 68).add(0x40028)),
    entry(113, "SnowGolem", giant(72, 71, 74, 75, 73).add(0x40028)),
    entry(114, "Yeti", giant(77, 76, 79, 80, 78).add(0x40020)),
    entry(115, "Cyclops", giant(89, 88, 91, 92, 90).add(0x40020)),
    entry(116, "Mammoth", elephantLike(94, 93, 95).size(0.8f, 0.8f, 0.9f).add(0x40031)),
    entry(117, "Lich", people(395, 397, 615).head(396).arm(398).handAngles(0, -90, 0).add(0x28)),
    entry(118, "RuneGiant", people(kNone, 2876, 2877).head(2873).draw(kModelBody, 2874, 2).size(0.8f, 0.8f, 1.8f).headScale(0.7f).handScale(1.5f).footScale(0.8f).armScale(0.9f).shoulderScale(1.2f).bodyAt(0, 0, 2).headAt(0, 4, 8).handAt(8, 0, 5).footAt(3, 1, -9.5f).add(0x4002c)),
    entry(119, "Saurian", row().special(kSaurian).bodyScale(0.7f).handScale(0.5f).footScale(0.5f).tailScale(0.7f).bodyAt(0, 0, 1).tailAt(0, -4, -3).add(0x40031)),
    entry(120, "Bush", thing(2786, 2, 2, 2)),
    entry(121, "SnowBush", thing(2787, 2, 2, 2)),
    entry(122, "SnowBerryBush", thing(2789, 2, 2, 2)),
    entry(123, "CottonPlant", thing(2878, 1.5f, 1.5f, 2)),
    entry(124, "Scrub", thing(kNone, 2, 2, 2).special(kScrub).bodyAt(0, 0, 2)),
    entry(125, "CobwebScrub", thing(2788, 2, 2, 2)),
    entry(126, "FireScrub", thing(2794, 2, 2, 2)),
    entry(127, "Ginseng", thing(2797, 1, 1, 1)),
    entry(128, "Cactus", thing(3119, 2, 2, 3)),
    entry(129, "", thing(2817, 3, 3, 6)),
    entry(130, "ThornTree", thing(2818, 3, 3, 5)),
    entry(131, "GoldDeposit", thing(2819, 2, 2, 2)),
    entry(132, "IronDeposit", thing(2820, 2, 2, 2)),
    entry(133, "SilverDeposit", thing(2821, 2, 2, 2)),
    entry(134, "SandstoneDeposit", thing(2822, 2, 2, 2)),
    entry(135, "EmeraldDeposit", thing(2823, 2, 2, 2)),
    entry(136, "SapphireDeposit", thing(2824, 2, 2, 2)),
    entry(137, "RubyDeposit", thing(2825, 2, 2, 2).add(0x10000)),
    entry(138, "DiamondDeposit", thing(2826, 2, 2, 2)),
    entry(139, "IceCrystalDeposit", thing(2827, 2, 2, 2)),
    entry(140, "Scarecrow", thing(2828, 1, 1, 2.5f).add(0x20)),
    entry(141, "Aim", thing(2829, 1, 1, 2.2f).add(0x20)),
    entry(142, "Dummy", thing(2830, 1, 1, 2.2f).add(0x20)),
    entry(143, "Vase", thing(kNone, 1.5f, 1.5f, 1.25f).draw(kModelBody, 2832, 4)),
    entry(144, "Bomb", thing(3488, 1, 1, 1)),
    entry(145, "SapphireFish", fish(3295).special(kFishSize).add(0x131).team()),
    entry(146, "LemonFish", fish(3296).special(kFishSize).add(0x131).team()),
    entry(147, "Seahorse", fish(3303).add(0x131).team()),
    entry(148, "Mermaid", row().lookHead(1556, 3).lookHair(1559, 3).hand(1563).body(1562).lookColor().add(0x20)),
    entry(149, "Merman", row().lookHead(1564, 3).lookHair(1567, 3).hand(1563).body(1570).lookColor().add(0x20)),
    entry(150, "Shark", fish(3297).size(2, 2, 1.5f).add(0x131).team()),
    entry(151, "Bumblebee", insect(360, kNone, 362, 361).add(0x32).team()),
    entry(152, "LanternFish", fish(kNone).head(3298).hair(3299).headAt(0, 0, 0).add(0x531)),
    entry(153, "MawFish", fish(3300).add(0x131)),
    entry(154, "Piranha", fish(3301).add(0x131)),
    entry(155, "Blowfish", fish(3302).add(0x131)),
    entry(156, "Beaver", people(3308, 3309, 3310).head(3307).size(0.8f, 0.8f, 1.2f).add(0x28).team()),
    entry(157, "Moose", quadruped(3312, 3311, 3313, 3313, kNone).size(1.3f, 1.3f, 1.7f).add(0x31).team()),
    entry(158, "Zebra", quadruped(492, 493, 494, 494, 495).size(1.2f, 1.2f, 1.6f).add(0x31).team()),
    entry(159, "Elephant", elephantLike(97, 96, 98).special(kElephantSize).add(0x31).team()),
    entry(160, "Iceling", sprout(198, 199, 201, 200).add(0x28)),
    entry(161, "Rhino", elephantLike(135, 134, 136).special(kRhinoSize).bodyAt(0, 0, 0).headAt(0, 9, 0).handAt(2.5f, 3, -4).add(0x31)),
    entry(162, "Ostrich", runner(476, 477).head(478).size(1, 1, 2).add(0x28)),
    entry(163, "LionMale", quadruped(139, 137, 140, 140, 141).size(1, 1, 1.2f).tailAngle(-30).add(0x31)),
    entry(164, "LionFemale", quadruped(139, 138, 140, 140, 141).size(1, 1, 1.2f).tailAngle(-30).add(0x31)),
    entry(165, "SkeletonKnight", people(457, 456, 458).lookHead(451, 4).hair(455).headScale(0.8f).handAngles(0, -90, 0).bodyAt(0, 0, -2).headAt(0, 4, 7).handAt(5, 3, 0).add(0x420)),
    entry(166, "SkeletonHorse", quadruped(487, 488, 489, 489, 490).hair(491).size(1.2f, 1.2f, 1.6f).add(0x431)),
    entry(167, "Sorcerer", people(7, 8, 615).head(6).hair(5).add(0x422)),
    entry(168, "Hyena", quadruped(562, 563, 564, 565, 566).tailAngle(-30).add(0x31)),
    entry(169, "Giraffe", quadruped(554, 555, 556, 557, kNone).size(1.2f, 1.2f, 2.6f).headAt(0, 8, 16).add(0x31).team()),
    entry(170, "Warthog", quadruped(595, 596, 597, 597, kNone).tailAngle(-30).add(0x31).team()),
    entry(171, "Antelope", quadruped(558, 559, 560, 561, kNone).size(1, 1, 1.4f).add(0x31).team()),
    entry(172, "Makake", people(36, 37, 38).head(35).size(0.7f, 0.7f, 1.4f).add(0x28).team()),
    entry(173, "SkeletonDog", quadruped(522, 523, 524, 525, kNone).tailAngle(-30).add(0x31)),
    entry(174, "LavaTurtle", quadruped(2886, 2887, 2888, 2888, kNone).size(1.2f, 1.2f, 1).tailAngle(-30).add(0x31).team()),
    entry(175, "DemonPortal", thing(3515, 3, 3, 3).add(0x20)),
    entry(176, "SlimeWell", thing(3516, 3, 3, 2).add(0x20)),
    entry(177, "HornetsNest", thing(3517, 2, 2, 2).add(0x20)),
    entry(178, "UnholyTomb", thing(3518, 3, 3, 2).add(0x20)),
    entry(179, "BonePile", thing(3519, 2, 2, 1).add(0x20)),
    entry(180, "Molehill", thing(3520, 2, 2, 1).add(0x20)),
    entry(181, "WoodChest", chest(3415, 3419)),
    entry(182, "SkullChest", chest(3416, 3420)),
    entry(183, "ObsidianChest", chest(3417, 3421)),
    entry(184, "BoneChest", chest(3418, 3422)),
    entry(185, "Campfire", thing(3497, 2, 2, 1)),
    entry(186, "Tent", thing(3498, 5, 5, 4)),
    entry(187, "SleepingMat", thing(3501, 2, 3, 0.3f).add(0x2000000)),
    entry(188, "BeachTowel", thing(3500, 2, 3, 0.3f).add(0x2000000)),
    entry(189, "Sunshade", thing(3499, 3, 3, 4)),
    entry(190, "Sign", thing(3523, 1, 1, 2)),
    entry(191, "Mantis", people(3262, 3261, 3259).head(3260).add(0x20)),
    entry(192, "RadishCreatureSprout", sprout(kNone, 208, 210, 209).size(0.6f, 0.6f, 1).add(0x28)),
    entry(193, "PlantCreatureSprout", sprout(kNone, 211, 213, 212).size(0.6f, 0.6f, 1).add(0x28)),
    entry(194, "Cage1", cage(3525, 3526)),
    entry(195, "Cage2", cage(3527, 3528)),
    entry(196, "Cage3", cage(3529, 3530)),
    entry(197, "Cage4", cage(3531, 3532)),
    entry(198, "Cauldron", thing(3533, 2, 2, 1.5f)),
    entry(199, "Seeker", people(14, 15, 12).head(13).hair(11).add(0x420)),
    entry(200, "BabyElephant", elephantLike(100, 99, 101).size(2, 2, 2.24f).add(0x31).team()),
    entry(201, "BabyMammoth", elephantLike(103, 102, 104).size(2, 2, 2.24f).add(0x31).team()),
    entry(202, "PirateMale", people(kNone, 132, 133).draw(kModelHead, 105, 9).draw(kModelBody, 123, 9).add(0x20)),
    entry(203, "PirateFemale", people(kNone, 132, 133).draw(kModelHead, 114, 9).draw(kModelBody, 123, 9).add(0x20)),
    entry(204, "Treasure", thing(kNone, 2, 2, 2).draw(kModelBody, 2639, 5)),
    entry(205, "TreasureStatue", thing(kNone, 2, 2, 2).draw(kModelBody, 2644, 5)),
    entry(206, "TreasureJewel", thing(2649, 2, 2, 2).drawUnused()),
    entry(207, "TreasureVase", thing(kNone, 2, 2, 2).draw(kModelBody, 2650, 2)),
    entry(208, "PirateMale", people(41, 43, 44).draw(kModelHead, 39, 2).arm(42).size(1.2f, 1.2f, 2.7f).headScale(0.6f).footScale(0.75f).armScale(0.9f).shoulderScale(1.2f).headAt(0, 4, 5).handAt(8, 3, 0).add(0x20020)),
    entry(209, "GoldKnightHorse", quadruped(483, 484, 485, 485, 486).size(1.2f, 1.2f, 1.6f).add(0x31).team()),
    entry(210, "Flamingo", runner(470, 471).head(472).add(0x28).team()),
    entry(211, "Toucan", runner(473, 474).head(475).size(0.6f, 0.6f, 0.8f).add(0x30)),
    entry(212, "Wagon", thing(kNone, 5, 5, 5).draw(kModelBody, 3543, 2).bodyScale(0.5f)),
    entry(213, "SilverLion", quadruped(148, 147, 149, 149, 150).size(1, 1, 1.2f).tailAngle(-30).add(0x31)),
    entry(214, "RuneCube", thing(kNone, 2, 2, 2).head(3546).hair(3547).headAt(0, 0, 0).add(0x400)),
    entry(215, "BlueTurtle", quadruped(2883, 2884, 2885, 2885, kNone).size(1, 1, 0.8f).tailAngle(-30).add(0x31).team()),
    entry(216, "SnowGnobold", people(3254, 3253, 3251).head(3252).size(0.8f, 0.8f, 1.6f).add(0x20)),
    entry(217, "SavageDog", quadruped(507, 508, 509, 510, 511).tailAngle(-30).add(0x31).team()),
    entry(218, "SnowLionMale", quadruped(144, 142, 145, 145, 146).size(1, 1, 1.2f).tailAngle(-30).add(0x31)),
    entry(219, "SnowLionFemale", quadruped(144, 143, 145, 145, 146).size(1, 1, 1.2f).tailAngle(-30).add(0x31)),
    entry(220, "SnowLeopard", quadruped(572, 573, 574, 575, 576).tailAngle(-30).add(0x31)),
    entry(221, "Brazier", thing(3534, 1.5f, 1.5f, 2)),
    entry(222, "GhostBrazier", thing(3534, 1.5f, 1.5f, 2)),
    entry(223, "UnholyBonfire", thing(3534, 1.5f, 1.5f, 2)),
    entry(224, "AlphaDog", quadruped(512, 513, 514, 515, 516).size(1, 1, 1.2f).tailAngle(-30).add(0x31).team()),
    entry(225, "FlyingEye", bird(kNone, 2901, kNone, 2902).headAt(0, 0, 0).add(0x32)),
    entry(226, "DemonMarauder", people(2898, 2897, 2899).head(2896).arm(2900).add(0x28)),
    entry(227, "DarkCultistMale", people(301, 302, 300).draw(kModelHead, 290, 5).headScale(0.9f).headAt(0, 0.8f, 6).add(0x20)),
    entry(228, "DarkCultistFemale", people(301, 302, 300).draw(kModelHead, 295, 5).headScale(0.9f).headAt(0, 0.8f, 6).add(0x20)),
    entry(229, "Crawler", quadruped(202, 204, 203, 203, kNone).add(0x31)),
    entry(230, "Necromancer", people(10, 613, 615).head(9).add(0x20)),
    entry(231, "DemonIdol", thing(kNone, 1, 1, 2.1f).draw(kModelBody, 2799, 5)),
    entry(232, "BloodaxeClanBanner", thing(3535, 1, 1, 3).add(0x20)),
    entry(233, "StoneTablet", thing(kNone, 1.5f, 1.5f, 2.7f).draw(kModelBody, 2808, 6).add(0x20)),
    entry(234, "Lever", lever(3548, 3550).add(0x200000)),
    entry(235, "LockedLever", lever(3549, 3550).add(0x200000)),
    entry(236, "EmpireSoldierMale", people(1, 613, 615).head(1572).lookHair(1574, 4)),
    entry(237, "EmpireSoldierFemale", people(1, 613, 615).head(1573).lookHair(1574, 4)),
    entry(238, "Tombstone", thing(3559, 1, 1, 1.5f).add(0x20)),
    entry(239, "ManaPump", thing(3560, 2, 2, 3).add(0x20)),
    entry(240, "ManaInductor", thing(3561, 2, 2, 3).add(0x20)),
    entry(241, "ManaGenerator", thing(3562, 3, 3, 3).add(0x20)),
    entry(242, "Sack", thing(3440, 1, 1, 1)),
    entry(243, "Crate", thing(3438, 1.5f, 1.5f, 1.5f)),
    entry(244, "Gate", thing(3551, 5, 1, 5).add(0x1000000)),
    entry(245, "Gate", thing(3552, 5, 1, 5).add(0x1000000)),
    entry(246, "Gate", thing(3553, 5, 1, 5).add(0x400)),
    entry(247, "Gate", thing(3555, 5, 1, 5)),
    entry(248, "Wall", thing(3556, 4, 1, 4)),
    entry(249, "Spiderweb", thing(3557, 4, 1, 4)),
    entry(250, "MagicBarrier", thing(3558, 4, 1, 4).add(0x100000)),
    entry(251, "", thing(3411, 4, 1, 4).add(0x1000000)),
    entry(252, "Empress", people(1579, 613, 615).head(1578).add(0x20)),
    entry(253, "Archdruid", people(1581, 613, 615).head(1580).add(0x100020)),
    entry(254, "HalfDemon", people(1, 1583, 615).head(1582)),
    entry(255, "GhostPreacher", people(1585, 613, 615).head(1584).add(0x20)),
    entry(256, "LegendaryPaladin", people(1587, 613, 615).head(1586).add(0x20)),
    entry(257, "CreatorMale", people(1, 613, 615).head(19).color(1, 1, 1)),
    entry(258, "CreatorFemale", people(2, 613, 615).head(21).color(1, 1, 1)),
    entry(259, "Angel", people(1589, 613, 615).head(1588).wings(1590).add(0x2)),
    entry(260, "OrcMale", people(0, 1522, 615).head(1520).lookHair(1523, 8).lookColor().size(1.04f, 1.04f, 2.34f).headScale(0.9f).shoulderScale(1.2f).add(0x20000)),
    entry(261, "OrcFemale", people(0, 1522, 615).head(1521).lookHair(1533, 4).lookColor().size(1.04f, 1.04f, 2.34f).headScale(0.8f).bodyScale(0.95f).shoulderScale(1.1f).headAt(0, 1.5f, 4).add(0x20000)),
    entry(262, "ManaMech", giant(3571, kNone, 3572, 3573, kNone).add(0x1040028)),
    entry(263, "Treant", people(3574, 3575, 3576).head(kNone).size(1.5f, 1.5f, 3).add(0x28).team()),
    entry(264, "FireRunestone", runestone(3580).color(255, 20, 20).add(0x400)),
    entry(265, "WaterRunestone", runestone(3581).color(60, 80, 255).add(0x400)),
    entry(266, "IceRunestone", runestone(3582).color(20, 200, 255).add(0x400)),
    entry(267, "WindRunestone", runestone(3583).color(200, 200, 220).add(0x400)),
    entry(268, "RunePortal", thing(3584, 4, 4, 5).add(0x400)),
    entry(269, "Monstrosity", people(3594, 3595, 3596).head(3592).hair(3593).add(0x20428)),
    entry(270, "SkullSlater", quadruped(3597, 3598, kNone, kNone, kNone).size(2.5f, 2.5f, 2).add(0x431)),
    entry(271, "TortureRack", thing(3599, 2, 1, 2.5f)),
    entry(272, "WitchWagon", thing(3545, 5, 5, 5).bodyScale(0.5f)),
    entry(273, "LegIrons", thing(3600, 1, 1, 1).add(0x1000000)),
    entry(274, "Pole", thing(3601, 1, 1, 4)),
    entry(275, "CeilingChain", thing(3602, 1, 1, 4).add(0x10020)),
    entry(276, "Wraith", row().head(3603).hair(3604).hand(3605).foot(kNone).body(kNone).handAngles(0, -90, 0).headAt(0, 0.5f, 2).add(0x10042b)),
    entry(277, "ManaDeer", quadruped(3315, 3314, 3317, 3316, kNone).size(1, 1, 1.4f).add(0x31).team()),
    entry(278, "ShrineOfTheLight", thing(3606, 3, 3, 4)),
    entry(279, "", thing(3490, 4, 4, 2).add(0x1)),
    entry(280, "Barrel", thing(3437, 1.2f, 1.2f, 1.5f)),
    entry(281, "Barrel", thing(3608, 1.2f, 1.2f, 1.5f)),
    entry(282, "Footprints", thing(3613, 1, 1, 0.2f).add(0x2000000)),
    entry(283, "HorseFootprints", thing(3614, 1, 1, 0.2f).add(0x2000000)),
    entry(284, "MonsterFootprints", thing(3615, 1, 1, 0.2f).add(0x2000000)),
    entry(285, "", thing(3506, 6, 6, 4).add(0x10002)),
    entry(286, "Sarcophagus", chest(3618, 3619).size(2, 3, 1.5f)),
    entry(287, "Chiling", sprout(kNone, 218, 219, kNone).add(0x30)),
    entry(288, "ChilingSprout", sprout(kNone, 220, 221, kNone).size(0.6f, 0.6f, 1).add(0x30)),
    entry(289, "MagicCrystal", thing(kNone, 1.2f, 1.2f, 2.1f).draw(kModelBody, 2804, 4)),
    entry(290, "Habanero", sprout(kNone, 222, 223, kNone).add(0x30)),
    entry(291, "Bloomling", bird(kNone, 224, kNone, kNone).headAt(0, 0, 0).add(0x32)),
    entry(292, "EarthPile", thing(3521, 2, 2, 1).add(0x20)),
    entry(293, "Caterpillar", quadruped(kNone, 337, kNone, kNone, kNone).headAt(0, 0, 0).size(1.5f, 1.5f, 1).add(0x31)),
    entry(294, "EarthCaterpillar", quadruped(kNone, 338, kNone, kNone, kNone).headAt(0, 0, 0).size(1.5f, 1.5f, 1).add(0x31)),
    entry(295, "Snail", quadruped(340, 339, kNone, kNone, kNone).headAt(0, 6, 0).size(1.5f, 1.5f, 1.5f).add(0x31)),
    entry(296, "DarkJester", people(274, 275, 273).head(272).add(0x20)),
    entry(297, "Sign", thing(3524, 1, 1, 2)),
    entry(298, "Pedestal", thing(2814, 1, 1, 1.5f).add(0x20)),
    entry(299, "Socket", thing(2816, 1, 1, 1).add(0x20)),
    entry(300, "BirdStatue", thing(3630, 1.5f, 1.5f, 2)),
    entry(301, "MourningStatue", thing(3633, 1.5f, 1.5f, 3)),
    entry(302, "", thing(3635, 1, 1, 3)),
    entry(303, "Eagle", thing(3637, 3, 3, 2).add(0x2010030)),
    entry(304, "Gnome", people(3644, 613, 3645).head(3643).size(0.7f, 0.7f, 1.5f).add(0x20)),
    entry(305, "Gnome", people(3647, 613, 3645).head(3646).size(0.7f, 0.7f, 1.5f).add(0x20)),
};

// The array takes its length from the rows written above, so a row added or dropped by accident
// stops the build here. To add a race, change this number, the loop bound below and kRaceCount in
// race_appearance.h together, and append the row at the end so that the existing ids keep their
// places.
static_assert(std::size(rows) == 306);

// Checks that each row stands at the index given by its own id. The count alone would not notice
// two swapped lines: with Collie and ShepherdDog exchanged, rows[19].id would be 20, the function
// would return false and the build would stop, instead of each race getting the other's body.
constexpr bool rowsInIdOrder()
{
    // The bound is the same 306 as in the assertion above. If the table were shorter, reading past
    // its end would not be a constant expression, so the check would fail to compile rather than
    // read stray memory.
    for (int i = 0; i < 306; ++i)
        if (rows[i].id != i)
            return false;
    // Reached only when every id equals its index, which also proves that the ids have no
    // duplicates and no gaps.
    return true;
}
// Runs the check during compilation, so it costs nothing at run time and the lookup below can use
// the race id directly as an index without searching.
static_assert(rowsInIdOrder());

} // namespace

// The id is used as the array index as it stands, so callers must pass 0 to 305 and deal with
// other ids beforehand. The returned reference points into the constant table, which lives for the
// whole program: it may be kept, needs no release and can be read from several threads at once.
// Fields the row does not name still hold kKeep or NaN, so test them before use.
const RaceLook& raceLookRow(int race) { return rows[race]; }

} // namespace zarn::race_look
