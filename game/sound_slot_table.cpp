/*
 * Maps each sound slot to the name of a wave file through one fixed array, which soundSlotFile
 * reads after checking the range. The position in the array is the slot number, so an entry
 * inserted or removed in the middle shifts every later sound, and the numbers beside the entries
 * have to stay in step. The order also matters elsewhere: slots 109 to 119, flute1.wav to
 * nightingale1.wav, are the range that the header names as instruments. The array is constant and
 * the function keeps no state, so calls may come in any order.
 */
#include "game/sound_slot_table.h"

#include <array>

namespace zarn {

namespace {

// One file per slot, in slot order; the names keep their case.
constexpr std::array<const char*, soundSlotCount> soundSlotFiles = {
    "hit.wav",                     // 0
    "blade1.wav",                  // 1
    "blade2.wav",                  // 2
    "long-blade1.wav",             // 3
    "long-blade2.wav",             // 4
    "hit1.wav",                    // 5
    "hit2.wav",                    // 6
    "punch1.wav",                  // 7
    "punch2.wav",                  // 8
    "hit-arrow.wav",               // 9
    "hit-arrow-critical.wav",      // 10
    "smash1.wav",                  // 11
    "slam-ground.wav",             // 12
    "smash-hit2.wav",              // 13
    "smash-jump.wav",              // 14
    "swing.wav",                   // 15
    "shield-swing.wav",            // 16
    "swing-slow.wav",              // 17
    "swing-slow2.wav",             // 18
    "arrow-destroy.wav",           // 19
    "blade1.wav",                  // 20
    "punch2.wav",                  // 21
    "salvo2.wav",                  // 22
    "sword-hit03.wav",             // 23
    "block.wav",                   // 24
    "shield-slam.wav",             // 25
    "roll.wav",                    // 26
    "destroy2.wav",                // 27
    "cry.wav",                     // 28
    "level-up.wav",                // 29
    "skill-up.wav",                // 30
    "quest-complete.wav",          // 31
    "quest-progress.wav",          // 32
    "new-quest.wav",               // 33
    "water-splash01.wav",          // 34
    "step2.wav",                   // 35
    "step-water.wav",              // 36
    "step-water2.wav",             // 37
    "step-water3.wav",             // 38
    "channel2.wav",                // 39
    "channel-hit.wav",             // 40
    "fireball.wav",                // 41
    "fire-hit.wav",                // 42
    "magic02.wav",                 // 43
    "watersplash.wav",             // 44
    "watersplash-hit.wav",         // 45
    "lich-scream.wav",             // 46
    "drink2.wav",                  // 47
    "pickup.wav",                  // 48
    "disenchant2.wav",             // 49
    "upgrade2.wav",                // 50
    "swirl.wav",                   // 51
    "human-voice01.wav",           // 52
    "human-voice02.wav",           // 53
    "gate.wav",                    // 54
    "spike-trap.wav",              // 55
    "fire-trap.wav",               // 56
    "lever.wav",                   // 57
    "charge2.wav",                 // 58
    "magic02.wav",                 // 59
    "drop.wav",                    // 60
    "drop-coin.wav",               // 61
    "drop-item.wav",               // 62
    "male-groan.wav",              // 63
    "female-groan.wav",            // 64
    "male-groan.wav",              // 65
    "female-groan.wav",            // 66
    "goblin-male-groan.wav",       // 67
    "goblin-female-groan.wav",     // 68
    "lizard-male-groan.wav",       // 69
    "lizard-female-groan.wav",     // 70
    "dwarf-male-groan.wav",        // 71
    "dwarf-female-groan.wav",      // 72
    "orc-male-groan.wav",          // 73
    "orc-female-groan.wav",        // 74
    "undead-male-groan.wav",       // 75
    "undead-female-groan.wav",     // 76
    "frogman-male-groan.wav",      // 77
    "frogman-female-groan.wav",    // 78
    "monster-groan.wav",           // 79
    "troll-groan.wav",             // 80
    "mole-groan.wav",              // 81
    "slime-groan.wav",             // 82
    "zombie-groan.wav",            // 83
    "Explosion.wav",               // 84
    "punch2.wav",                  // 85
    "menu-open2.wav",              // 86
    "menu-close2.wav",             // 87
    "menu-select.wav",             // 88
    "menu-tab.wav",                // 89
    "menu-grab-item.wav",          // 90
    "menu-drop-item.wav",          // 91
    "craft.wav",                   // 92
    "craft-proc.wav",              // 93
    "absorb.wav",                  // 94
    "manashield.wav",              // 95
    "bulwark.wav",                 // 96
    "bird1.wav",                   // 97
    "bird2.wav",                   // 98
    "bird3.wav",                   // 99
    "cricket1.wav",                // 100
    "cricket2.wav",                // 101
    "owl1.wav",                    // 102
    "owl2.wav",                    // 103
    "river1.wav",                  // 104
    "river2.wav",                  // 105
    "river3.wav",                  // 106
    "heroic-shout.wav",            // 107
    "machine.wav",                 // 108
    "flute1.wav",                  // 109
    "flute2.wav",                  // 110
    "harp1.wav",                   // 111
    "harp2.wav",                   // 112
    "fiddle1.wav",                 // 113
    "whistle1.wav",                // 114
    "whistle2.wav",                // 115
    "bell1.wav",                   // 116
    "bell2.wav",                   // 117
    "lute1.wav",                   // 118
    "nightingale1.wav",            // 119
    "wind.wav",                    // 120
    "eagle.wav",                   // 121
    "speech-end.wav",              // 122
    "speech-next.wav",             // 123
    "tamers-whistle.wav",          // 124
};

} // namespace

// The result is a bare file name without a folder; SoundSlots::preloadSound puts its folder before
// it. The pointer is to a string literal, which lives as long as the program, so the caller must
// not free it and may keep it. Two slots may give the same name: 8, 21 and 85 give punch2.wav, and
// 43 and 59 give magic02.wav. Since loadSound is handed the name and not the slot, such slots can
// share one loaded sound.
const char* soundSlotFile(int32_t slot)
{
    // Both ends are checked before the index is used, because operator[] of std::array promises no
    // check of its own. With 125 slots, 124 passes and gives tamers-whistle.wav, while 125 and -1
    // give null. Callers have to test for that null before joining the name to a folder, as
    // preloadSound does.
    if (slot < 0 || slot >= soundSlotCount)
        return nullptr;
    // The cast relies on the check above: size_t is unsigned, so -1 would turn into a huge index.
    // The array's length is fixed at soundSlotCount, so raising that constant without adding a
    // name leaves a null entry at the end, while a name too many does not compile.
    return soundSlotFiles[size_t(slot)];
}

} // namespace zarn
