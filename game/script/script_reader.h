#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// A play script: one step a line, read by the game from the file named in
// DRAVENMOOR_SCRIPT and played through its own input path, as if a player
// sat at the keyboard and mouse. Blank lines and lines starting with '#' are
// left out; words are separated by blanks. Window points are pixels of the
// window, block coordinates whole blocks.
//
//   wait <frames>                  nothing happens for that many frames
//   down <key> / up <key>          the key (an SDL key name: W, Space,
//                                  Escape, "Left Shift" written Left_Shift)
//   press <key>                    down, and up a frame later
//   type <text>                    the rest of the line typed as characters
//   point <x> <y>                  the pointer moves to the window point
//   click <x> <y>                  the pointer moves there; two frames later
//                                  the left button goes down, then up
//   rightclick <x> <y>             the same with the right button
//   click-text <text>              clicks the middle of a shown text of the
//                                  interface that reads exactly so, once it
//                                  was seen twice at the same point (waits
//                                  for that up to 150 frames)
//   wait-text <text>               waits until such a text shows (150 frames)
//   turn <dx> <dy>                 the mouse moves by that many pixels
//   walk <x> <y> [within <b>] [limit <frames>]
//                                  turns the camera with mouse moves and
//                                  holds W towards the block column (x, y),
//                                  until within b blocks (2) or the frame
//                                  limit (1,800). It follows the way a path
//                                  search over the loaded blocks within 48
//                                  each way finds (round walls, up one-block
//                                  steps, never into water), searched again
//                                  when the player gets stuck (it also
//                                  jumps), strays or reaches the end of a
//                                  way that stopped short of the goal; when
//                                  three searches find nothing nearer on
//                                  foot it gives up. approach, fight and
//                                  loot walk the same way
//   walk-by <dx> <dy> [within <b>] [limit <frames>]
//                                  the same towards the block column that
//                                  many blocks from where the player stood
//                                  when the step began
//   walk-to <place> [within <b>] [limit <frames>]
//                                  walks as walk does towards the middle of
//                                  the nearest cell of the place within 1,024
//                                  blocks, as the cell plan lays it out:
//                                  village (a house or the village centre)
//                                  or camp (a camp's centre or tents); stops
//                                  within b blocks of the cell's square (8)
//                                  or at the frame limit (1,800)
//   approach <whom> [use] [limit <frames>]
//                                  walks up to the nearest character (whom:
//                                  character, vendor, armor-vendor (whose
//                                  plainest wares cost a coin) or hostile)
//                                  within 96
//                                  blocks, one in sight before one hidden,
//                                  and turns until the crosshair is on it
//                                  (limit 900); one no way on foot leads to
//                                  is left for the next nearest. With use,
//                                  it then presses the use key, again every
//                                  6 frames and after walking up anew when
//                                  the creature wandered off, until its
//                                  speech shows or a window opens (a
//                                  character that opens one instead of
//                                  speaking has it closed and is left); a
//                                  creature a former approach used is left
//                                  for another, as a player talks to the
//                                  next one
//   fight [limit <frames>]         walks to the nearest creature hostile to
//                                  the player, chosen as approach chooses,
//                                  and holds the attack button until it
//                                  dies (limit 1,800); one that it gets no
//                                  nearer to nor hurts for 150 frames is
//                                  left for the next nearest
//   loot [limit <frames>]          walks to the nearest item lying within 16
//                                  blocks that the player may take and
//                                  presses the use key by it, until coins or
//                                  an item come into the inventory (600)
//   click-cell <grid> <n>          clicks the n-th cell (from 0) of the shown
//                                  page of a grid: inventory or vendor
//   click-tab <grid> <n>           clicks the n-th tab button (from 0) of a
//                                  grid's screen (the vendor's 1: buy-back)
//   point-marker                   the pointer moves onto the map marker
//                                  nearest the window's middle once the map
//                                  shows one (150 frames), and writes
//                                  "report marker <x> <y>" of its block
//   wait-speech [limit <frames>]   until a page of speech shows (600)
//   wait-world [limit <frames>]    until the land round the player is made
//                                  and drawn, so that it can walk (1,800)
//   screenshot <file>              the picture of this frame, once drawn;
//                                  the next step waits for the next frame
//   report <what>                  writes "report <what> …" to standard
//                                  output: position, coins, inventory,
//                                  speech, windows, creatures, foes,
//                                  worlds (each saved world's row of the
//                                  world list with its model's size),
//                                  action (the player's), hud (the player
//                                  panel shown or hidden), map-hover (the
//                                  block the map's pointing last found)
//   quit                           the window closes, as if the player had
//                                  closed it
//   repeat                         the script starts again from its top
//
// A step that makes input takes the frame its events are read in (a click
// four), so that the next step finds what they did; steps that make none
// (report, screenshot's request, repeat) run in the same frame as the next.
// A closed-loop step that runs out of frames writes "script line <n>: …"
// and the script goes on with the next step.
enum class StepKind {
    wait, keyDown, keyUp, press, type, point, click, rightClick, clickText, waitText, turn, walk, walkBy, walkTo, approach, fight,
    loot, clickCell, clickTab, pointMarker, waitSpeech, waitWorld, screenshot, report, quit, repeat
};

struct ScriptStep {
    StepKind kind = StepKind::wait;
    int32_t line = 0;        // 1-based, for messages
    std::string text;        // key name, typed text, shown text, file, report, place
    int32_t x = 0, y = 0;    // window point, motion or block column
    int32_t frames = 0;      // wait, or the closed loop's limit
    int32_t within = 2;      // walk: blocks
    bool use = false;        // approach: then the use key
    bool operator==(const ScriptStep&) const = default;
};

struct ScriptError {
    int32_t line = 0;
    std::string reason;
};

struct ReadScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error; // the first bad line; steps then empty
};

// What a report step may ask for.
bool isReportSubject(std::string_view what);
// Where a walk-to step may walk to.
bool isWalkPlace(std::string_view place);
// Whom an approach step may walk up to.
bool isApproachSubject(std::string_view whom);
// Which grid a click-cell or click-tab step may click in.
bool isCellGrid(std::string_view grid);

ReadScript readScript(std::string_view text);

// "script line <n>: <reason>"
std::string describe(const ScriptError& error);

} // namespace zarn
