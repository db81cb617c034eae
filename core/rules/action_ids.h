#pragma once
#include <cstdint>

// Every creature performs exactly one action at a time, known by its id
// (EntityData::action: one byte on the wire and in saves). These are the ids
// the code tests, each beside its number so that it can be checked against
// the action table (world/actions/action_table.cpp). Ids with no name here
// are strikes and moves of particular monsters, written as numbers where used.
namespace zarn {

using ActionId = uint8_t;

inline constexpr ActionId actionIdle = 0; // no action
inline constexpr ActionId actionAttend = 1; // standing turned toward someone near
inline constexpr ActionId actionStrike = 2; // the ordinary one-handed strike; 3 follows it within the combo window
inline constexpr ActionId actionStrikeFollowUp = 3;
inline constexpr ActionId actionPerforate = 6;
inline constexpr ActionId actionPunch = 7; // fist or empty hand; 8 follows it
inline constexpr ActionId actionPunchFollowUp = 8;
inline constexpr ActionId actionBlock = 9;
inline constexpr ActionId actionShieldStrikeFollowUp = 10;
inline constexpr ActionId actionShieldStrike = 11; // with a shield in the left hand; 10 follows it
inline constexpr ActionId actionWhirl = 12;
inline constexpr ActionId actionLongswordFollowUp = 14;
inline constexpr ActionId actionLongswordStrike = 15; // longsword; 14, the two-handed lunge, follows it
inline constexpr ActionId actionAmbush = 18;
inline constexpr ActionId actionDaggerFollowUp = 19;
inline constexpr ActionId actionDaggerStrike = 20; // dagger; 19 follows it
inline constexpr ActionId actionKick = 21;
inline constexpr ActionId actionRangerKick = 22;
inline constexpr ActionId actionShot = 23;
inline constexpr ActionId actionStrongShot = 24; // a shot whose projectile always hits hard
inline constexpr ActionId actionChargedShot = 25;
inline constexpr ActionId actionSalvo = 26;
inline constexpr ActionId actionBoomerangThrow = 27; // also throws anything held in the right hand
inline constexpr ActionId actionChargedBoomerang = 28;
inline constexpr ActionId actionManaChannel = 29;
inline constexpr ActionId actionFireSwirl = 31;
inline constexpr ActionId actionFireVortex = 32;
inline constexpr ActionId actionWaterSwirl = 33;
inline constexpr ActionId actionWaterVortex = 34;
inline constexpr ActionId actionHealingChannel = 35;
inline constexpr ActionId actionFireball = 38;
inline constexpr ActionId actionMonsterFirebolt = 39; // the casting monsters' bolt; the mage's is 41 then 40
inline constexpr ActionId actionFireboltFollowUp = 40;
inline constexpr ActionId actionFirebolt = 41;
inline constexpr ActionId actionWaterboltFollowUp = 42;
inline constexpr ActionId actionWaterbolt = 43;
inline constexpr ActionId actionWaterball = 44;
inline constexpr ActionId actionMonsterWaterbolt = 45; // the casting monsters' bolt; the mage's is 43 then 42
inline constexpr ActionId actionFireMissiles = 47;
inline constexpr ActionId actionIntercept = 50;
inline constexpr ActionId actionTeleport = 51;
inline constexpr ActionId actionRetreat = 52;
inline constexpr ActionId actionSmash = 55;
inline constexpr ActionId actionRapidShots = 56;
inline constexpr ActionId actionTwoHandedStrike = 58; // the two-handed chain: 58, 68, 59, 58 ...
inline constexpr ActionId actionTwoHandedStrikeThird = 59;
inline constexpr ActionId actionCrush = 60;
inline constexpr ActionId actionSwirl = 64;
inline constexpr ActionId actionTwoHandedStrikeSecond = 68;
inline constexpr ActionId actionBite = 69;
inline constexpr ActionId actionHeadButt = 70;
inline constexpr ActionId actionTailSweep = 71;
inline constexpr ActionId actionScream = 74;
inline constexpr ActionId actionSneak = 80;
inline constexpr ActionId actionSprint = 81;
inline constexpr ActionId actionDashKick = 82; // a dash that ends in a kick
inline constexpr ActionId actionFloat = 83;
inline constexpr ActionId actionDrink = 84;
inline constexpr ActionId actionEat = 85;
inline constexpr ActionId actionEatPetFood = 86;
inline constexpr ActionId actionSit = 87;
inline constexpr ActionId actionSleep = 88;
inline constexpr ActionId actionCyclone = 95;
inline constexpr ActionId actionFireExplosion = 97;
inline constexpr ActionId actionLavaPuddle = 98;
inline constexpr ActionId actionSummon = 101;
inline constexpr ActionId actionFireBeam = 104;
inline constexpr ActionId actionFireRay = 105;
inline constexpr ActionId actionWaterRay = 106;
inline constexpr ActionId actionWaterBeam = 107;
inline constexpr ActionId actionShuriken = 108;
inline constexpr ActionId actionCamouflage = 109;
inline constexpr ActionId actionAim = 111;
inline constexpr ActionId actionSwiftness = 112;
inline constexpr ActionId actionBulwark = 113;
inline constexpr ActionId actionWarFrenzy = 114;
inline constexpr ActionId actionManaShield = 115;
inline constexpr ActionId actionBlockRelease = 116; // what ends a held block
inline constexpr ActionId actionPortCity = 117;
inline constexpr ActionId actionRiding = 118;
inline constexpr ActionId actionSeatedOnLink = 119; // seated on the creature named by the link id
inline constexpr ActionId actionGliding = 120;
inline constexpr ActionId actionSailing = 121;
inline constexpr ActionId actionClimbing = 122;
inline constexpr ActionId actionLiftLump = 123; // lifting a mined lump
inline constexpr ActionId actionShowItem = 124; // holding up an item just found
inline constexpr ActionId actionBeingTamed = 126;
inline constexpr ActionId actionCarrying = 128;
inline constexpr ActionId actionThrowing = 129;
inline constexpr ActionId actionRecovering = 130;
inline constexpr ActionId actionHoldingOccupant = 131; // holding a creature that sits or lies on this one
inline constexpr ActionId actionLifeEnds = 133;
inline constexpr ActionId actionHealingStream = 134;
inline constexpr ActionId actionHealingStreamAttack = 135; // a mage's attack in the second specialisation
inline constexpr ActionId actionFireBreath = 136;
inline constexpr ActionId actionUseTool = 137; // instruments, whistle, bell, key
inline constexpr ActionId actionDescending = 138; // arriving from the sky
inline constexpr ActionId actionAssassinate = 140;
inline constexpr ActionId actionNinjutsu = 141;
inline constexpr ActionId actionQuicksandTrap = 142;
inline constexpr ActionId actionShadowClone = 143;
inline constexpr ActionId actionWaterBubbles = 144;
inline constexpr ActionId actionHoldingOn = 145; // holding on to the linked creature
inline constexpr ActionId actionFlameRush = 146;
inline constexpr ActionId actionRockFist = 148;
inline constexpr ActionId actionHeroicShout = 149;
inline constexpr ActionId actionMarkOnMap = 150;
inline constexpr ActionId actionUnmarkOnMap = 151;
inline constexpr ActionId actionWhistleFlight = 152; // to a place found with the whistle
inline constexpr ActionId actionDigging = 154;
inline constexpr ActionId actionCallPet = 155;
inline constexpr ActionId actionFlightToPoint = 156; // to a flight point
// The pose on the front-end screens; in the world it is the rising before a
// flight, and a creature in it is not shown on the maps.
inline constexpr ActionId actionMenuPose = 157;
inline constexpr ActionId actionBloomlingWhirl = 158; // the Bloomling's only attack
inline constexpr ActionId actionThrowPoisonVial = 160;
inline constexpr ActionId actionGreet = 161; // greeting a player who comes near
inline constexpr ActionId actionPetting = 162;

} // namespace zarn
