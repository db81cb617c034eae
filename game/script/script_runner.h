#pragma once

#include "core/math/vector.h"
#include "game/script/path_search.h"
#include "game/script/script_reader.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class Game;
class InputDriver;

// Plays a read script in the running game, a frame at a time: each step
// becomes the SDL events a player's keyboard and mouse would make, pushed
// into the window's queue before the frame reads it. The closed-loop steps
// read the game (the player's place, the camera, the creatures, the shown
// texts) to choose their next events. Main thread only.
class ScriptRunner {
public:
    explicit ScriptRunner(std::vector<ScriptStep> steps, std::FILE* out = stdout);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    // The script in the file; null, with the reason ("script line 3: …"),
    // when it cannot be read or a line is wrong.
    static std::unique_ptr<ScriptRunner> fromFile(const std::string& path, std::string& reason);

    // Before the window's events are read.
    void beforeEvents(SDL_Window* window, Game& game, InputDriver& driver);
    // After a frame was drawn: the file its picture is wanted in, when a
    // step asked for one; asking clears it.
    std::string takeScreenshot();
    bool finished() const { return next >= steps.size(); }

private:
    enum class Outcome { next, stay };
    Outcome run(const ScriptStep& step, SDL_Window* window, Game& game, InputDriver& driver);
    Outcome clickAt(const ScriptStep& step, SDL_Window* window, InputDriver& driver, int32_t x, int32_t y,
                    uint8_t button);
    Outcome clickText(const ScriptStep& step, SDL_Window* window, Game& game, InputDriver& driver);
    Outcome walkToPlace(const ScriptStep& step, SDL_Window* window, Game& game);
    Outcome clickCellOrTab(const ScriptStep& step, SDL_Window* window, Game& game, InputDriver& driver);
    Outcome pointMarker(const ScriptStep& step, Game& game, InputDriver& driver);
    // Walks the way the path search finds, searched again when the player
    // gets stuck, strays, comes to the end of a way that stopped short or the
    // goal moves. `searchWithin` (when not below 0) is how near the way must
    // come, if not `within`. Sets noWay when no step on foot gets nearer.
    Outcome walk(const ScriptStep& step, SDL_Window* window, Game& game, double goalX, double goalY, double within,
                 bool endOnArrival, double searchWithin = -1.0);
    bool searchWay(Game& game, double goalX, double goalY, double within);
    void openDoorAhead(SDL_Window* window);
    bool keepToWay(Game& game, double goalX, double goalY, double x, double y,
                   const std::optional<std::pair<double, double>>& before, double searchWithin);
    std::pair<double, double> wayTarget(Game& game, double x, double y, double goalX, double goalY);
    void pressWalkKeys(SDL_Window* window, double x, double y, const std::optional<std::pair<double, double>>& before,
                       double targetX, double targetY, bool forward);
    void unstick(SDL_Window* window, double x, double y);
    void forgetWay();
    // Where the creature an approach walks up to stands, as the player and
    // the camera see it.
    struct Approached {
        double goalX = 0, goalY = 0, distance = 0;
        int32_t tiltPixels = 0; // vertical mouse motion that puts the crosshair on its middle
        bool hovered = false, seen = false;
    };
    Approached lookAtChosen(const ScriptStep& step, Game& game);
    std::optional<Outcome> answerToUse(const ScriptStep& step, SDL_Window* window, Game& game);
    Outcome useFaceToFace(const ScriptStep& step, SDL_Window* window);
    void passOver();
    Outcome approach(const ScriptStep& step, SDL_Window* window, Game& game);
    Outcome fight(const ScriptStep& step, SDL_Window* window, Game& game);
    // The nearest loot as the player and the camera see it, or what the
    // step has picked up so far.
    struct LootInSight {
        bool player = false, found = false;
        int64_t looted = 0;
        double goalX = 0, goalY = 0, distance = 0;
        std::array<int64_t, 3> at{}; // where it lies, to pass it over by
        int32_t tiltPixels = 0;      // vertical mouse motion that puts the crosshair on it
        double playerX = 0, playerY = 0;
        std::u16string offer; // what the Use button says
    };
    LootInSight lookAtLoot(Game& game);
    void passOverLoot(SDL_Window* window, const LootInSight& l);
    Outcome loot(const ScriptStep& step, SDL_Window* window, Game& game);
    Outcome holdCraft(const ScriptStep& step, SDL_Window* window, Game& game, InputDriver& driver);
    Outcome clickFlight(const ScriptStep& step, SDL_Window* window, Game& game, InputDriver& driver);
    Outcome waitArrival(const ScriptStep& step, Game& game);
    Outcome wade(const ScriptStep& step, SDL_Window* window, Game& game);
    void report(const std::string& what, Game& game);
    void releaseHeld(SDL_Window* window);
    void releaseMovement(SDL_Window* window);
    void lookLevel(SDL_Window* window, Game& game);
    void gaveUp(const ScriptStep& step, const std::string& what);
    std::optional<std::pair<int32_t, int32_t>> shownTextMiddle(Game& game, const std::string& text) const;

    struct DrawnText {
        std::u16string text;
        quoral::Vector2f low, high;
    };
    std::vector<DrawnText> drawing;        // this frame's, as widgets draw them
    std::vector<DrawnText> drawnLastFrame;

    std::vector<ScriptStep> steps;
    std::FILE* out;
    size_t next = 0;
    int32_t stepFrame = 0; // frames the current step has run
    std::string screenshot;
    // Closed-loop state of the current step.
    std::optional<std::pair<int32_t, int32_t>> foundText;
    std::optional<std::pair<int32_t, int32_t>> sightedText; // click-text: where it was last seen
    bool forwardHeld = false;
    bool walkKeyHeld = false; // walk: the walk key, held while frames are long
    bool attackHeld = false;
    bool useHeld = false;
    int64_t carriedAtStart = 0; // loot: coins and items when the step began
    int32_t jumpUpAt = -1;     // the step frame the jump key comes up
    int32_t strafeUntil = -1;  // the step frame a side step ends
    double checkX = 0, checkY = 0;
    int32_t checkFrame = 0;
    int32_t stuckCount = 0;
    // walk: where the player stood at the last frame of the step
    std::optional<std::pair<double, double>> walkedFrom;
    // walk: the way being followed, the next of its cells, what it was
    // searched for and when
    std::vector<PathCell> way;
    size_t wayAt = 0;
    bool waySearched = false;
    bool wayReaches = false;
    bool searchAgain = false;
    bool noWay = false;
    double wayGoalX = 0, wayGoalY = 0;
    int32_t wayFrame = 0;
    int32_t noWayCount = 0;
    int64_t foe = 0;
    bool foeSeen = false; // approach: the chosen creature was in sight once
    int32_t usedAt = -1;  // approach use: the step frame the use key went down
    int32_t unansweredUses = 0; // approach use: presses the chosen one left unanswered
    int32_t nearFrames = 0;     // approach: frames stood by the chosen one without the crosshair on it
    std::vector<int64_t> usedCreatures; // approach use: every creature used, for the whole script
    bool closedDoorAhead = false; // walk: the crosshair is on a closed door
    int32_t doorOpenedAt = -1;    // walk: the step frame the use key went down for it
    // fight: foes given up on, and the last frame the chosen one was got
    // nearer to or hurt
    std::vector<int64_t> passedOver;
    std::vector<std::array<int64_t, 3>> lootPassedOver; // loot: items left for the next nearest
    int32_t progressFrame = 0;
    double closest = 0;
    float foeHealth = 0;
    // walk-by: where the step began; walk-to: the middle of the place's cell
    std::pair<double, double> walkFrom{0, 0};
};

// The pushed events, one function each, as the window would send them.
namespace script_events {
void key(SDL_Window* window, SDL_Scancode key, bool down);
void button(SDL_Window* window, uint8_t button, bool down, int32_t x, int32_t y);
void text(SDL_Window* window, const std::string& utf8);
// A relative motion: the pointer is first forgotten (the window's leave)
// and set anew, so the motion counts exactly, wherever it stood.
void motion(SDL_Window* window, int32_t dx, int32_t dy);
void close(SDL_Window* window);
} // namespace script_events

} // namespace zarn
