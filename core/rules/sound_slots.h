#pragma once
#include <cstdint>

// The sound slots the game plays by name, each beside its number and its
// file in the slot table (game/sound_slot_table.cpp). A sound event, the
// controller and the screens all name a sound by its slot.
namespace zarn {

using SoundSlot = int32_t;

inline constexpr SoundSlot soundBlade = 1; // blade1.wav
inline constexpr SoundSlot soundSlamGround = 12; // slam-ground.wav
inline constexpr SoundSlot soundSmashJump = 14; // smash-jump.wav
inline constexpr SoundSlot soundSwing = 15; // swing.wav
inline constexpr SoundSlot soundShieldSwing = 16; // shield-swing.wav
inline constexpr SoundSlot soundSwingSlow = 17; // swing-slow.wav
inline constexpr SoundSlot soundArrowHit = 20; // blade1.wav
inline constexpr SoundSlot soundSalvo = 22; // salvo2.wav
inline constexpr SoundSlot soundHeavyHit = 23; // sword-hit03.wav
inline constexpr SoundSlot soundBlock = 24; // block.wav
inline constexpr SoundSlot soundCrash = 26; // roll.wav
inline constexpr SoundSlot soundDestroy = 27; // destroy2.wav
inline constexpr SoundSlot soundLevelUp = 29; // level-up.wav
inline constexpr SoundSlot soundMissionComplete = 31; // quest-complete.wav
inline constexpr SoundSlot soundMissionProgress = 32; // quest-progress.wav
inline constexpr SoundSlot soundSplash = 34; // water-splash01.wav
inline constexpr SoundSlot soundStep = 35; // step2.wav
inline constexpr SoundSlot soundChannel = 39; // channel2.wav
inline constexpr SoundSlot soundFireball = 41; // fireball.wav
inline constexpr SoundSlot soundFireHit = 42; // fire-hit.wav
inline constexpr SoundSlot soundMagic = 43; // magic02.wav
inline constexpr SoundSlot soundWaterSplash = 44; // watersplash.wav
inline constexpr SoundSlot soundWaterSplashHit = 45; // watersplash-hit.wav
inline constexpr SoundSlot soundScream = 46; // lich-scream.wav
inline constexpr SoundSlot soundDrink = 47; // drink2.wav
inline constexpr SoundSlot soundPickup = 48; // pickup.wav
inline constexpr SoundSlot soundDisenchant = 49; // disenchant2.wav
inline constexpr SoundSlot soundUpgrade = 50; // upgrade2.wav
inline constexpr SoundSlot soundSwirl = 51; // swirl.wav
inline constexpr SoundSlot soundRefused = 52; // human-voice01.wav
inline constexpr SoundSlot soundUnusable = 53; // human-voice02.wav
inline constexpr SoundSlot soundCharge = 58; // charge2.wav
inline constexpr SoundSlot soundDrop = 60; // drop.wav
inline constexpr SoundSlot soundCoins = 61; // drop-coin.wav
inline constexpr SoundSlot soundDropItem = 62; // drop-item.wav
inline constexpr SoundSlot soundExplosion = 84; // Explosion.wav
inline constexpr SoundSlot soundPunch = 85; // punch2.wav
inline constexpr SoundSlot soundMenuSelect = 88; // menu-select.wav
inline constexpr SoundSlot soundMenuTab = 89; // menu-tab.wav
inline constexpr SoundSlot soundMenuDropItem = 91; // menu-drop-item.wav
inline constexpr SoundSlot soundCraft = 92; // craft.wav
inline constexpr SoundSlot soundCraftBonus = 93; // craft-proc.wav
inline constexpr SoundSlot soundAbsorb = 94; // absorb.wav
inline constexpr SoundSlot soundManaShield = 95; // manashield.wav
inline constexpr SoundSlot soundBulwark = 96; // bulwark.wav
inline constexpr SoundSlot soundCricket1 = 100; // cricket1.wav
inline constexpr SoundSlot soundCricket2 = 101; // cricket2.wav
inline constexpr SoundSlot soundHeroicShout = 107; // heroic-shout.wav
inline constexpr SoundSlot soundFlute2 = 110; // flute2.wav
inline constexpr SoundSlot soundHarp2 = 112; // harp2.wav
inline constexpr SoundSlot soundWhistle2 = 115; // whistle2.wav
inline constexpr SoundSlot soundBell2 = 117; // bell2.wav
inline constexpr SoundSlot soundWind = 120; // wind.wav
inline constexpr SoundSlot soundEagle = 121; // eagle.wav
inline constexpr SoundSlot soundSpeechEnd = 122; // speech-end.wav
inline constexpr SoundSlot soundSpeechNext = 123; // speech-next.wav
inline constexpr SoundSlot soundTamersWhistle = 124; // tamers-whistle.wav

} // namespace zarn
