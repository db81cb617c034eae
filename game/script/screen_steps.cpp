/*
 * Puts what the interface shows into report texts and window points, and runs the script steps
 * that act on them. The ScriptRunner methods tell by stepFrame how far a step has come and return
 * stay until it is over; foundText and walkFrom carry a target from one call to the next. Steps
 * that read the world take its main mutex for that part, and the flight click and the wade let it
 * go before clickAt or walk runs.
 */
#include "game/script/screen_steps.h"

#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "game/game.h"
#include "game/input/input_driver.h"
#include "game/script/place_search.h"
#include "game/script/script_runner.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace screen_steps {

// Gives one byte for each UTF-16 unit, so a report stays plain ASCII: an accented letter becomes
// one question mark, and a character outside the basic plane, being two units, becomes two.
std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

} // namespace screen_steps

using namespace screen_steps;

std::string ringAsShown(Game& game)
{
    quoral::Node* ring = game.interface.selector;
    if (!ring)
        return " none";
    std::vector<quoral::Node*> brackets;
    ring->findAll(brackets, u"brackets");
    int32_t shownBrackets = 0;
    // Counts only the visible ones, as findAll collects hidden brackets too.
    for (const quoral::Node* b : brackets)
        shownBrackets += b->isVisible();
    return std::string(ring->isVisible() ? " shown " : " hidden ") + narrow(ring->getText(u"name", false)) + "|" +
           narrow(ring->getText(u"count", false)) + "|brackets " + std::to_string(shownBrackets) + "|index " +
           std::to_string(game.quickItemIndex);
}

std::string travelAsShown(Game& game)
{
    const Interface& ui = game.interface;
    const size_t points = ui.mapOverlayWidget ? ui.mapOverlayWidget->shownFlightPoints.size() : 0;
    // Travel 0 stands both for the map mode being off and for no world map existing; points is
    // likewise 0 without an overlay.
    return std::string(" map ") + (ui.worldMapOpen ? "open" : "closed") + " travel " +
           std::to_string(game.worldMap ? int(game.worldMap->npcMapMode) : 0) + " object " +
           std::to_string(int(ui.mapOpenedByObject)) + " points " + std::to_string(points);
}

std::string recipeAsShown(Game& game)
{
    const FormulaDetailsWidget* panel = game.interface.formulaDetailsWidget;
    if (!panel || !panel->node)
        return " none";
    const Item& product = panel->formula.product;
    // A hidden panel still gives its formula, so the first word tells whether the rest is on
    // screen.
    return std::string(panel->node->isVisible() ? " shown " : " hidden ") + std::to_string(product.type) + ":" +
           std::to_string(product.subtype) + " needs " + std::to_string(panel->formula.ingredients.size()) +
           " armed " + std::to_string(int(panel->craftArmed));
}

std::optional<std::pair<int32_t, int32_t>> craftButtonMiddle(Game& game)
{
    const FormulaDetailsWidget* panel = game.interface.formulaDetailsWidget;
    // A point is given only for a panel that is shown, so that a click does not land on whatever
    // lies there instead.
    if (!panel || !isShown(panel->node) || !panel->craftButton || !panel->craftButton->widget)
        return std::nullopt;
    const quoral::Widget& button = *panel->craftButton->widget;
    const quoral::Vector2f at = button.getAbsolutePosition();
    const quoral::Vector2f size = button.getAbsoluteSize();
    // Half a pixel is cut off: a button at 100 that is 45 wide gives 122.
    return std::make_pair(int32_t(at.x + size.x / 2), int32_t(at.y + size.y / 2));
}

std::optional<FlightPointOnScreen> nearestFlightPoint(Game& game, double fromBlocks)
{
    const MapOverlayWidget* overlay = game.interface.mapOverlayWidget;
    const Creature* player = game.world->localPlayer;
    if (!overlay || !player || !game.interface.worldMapOpen)
        return std::nullopt;
    // The player's position is fixed point; it has to be in blocks to compare with the flight
    // points and fromBlocks.
    const double px = fixedToDouble(player->entity.position.x), py = fixedToDouble(player->entity.position.y);
    std::optional<FlightPointOnScreen> nearest;
    double best = 0;
    for (const MapOverlayWidget::ShownFlightPoint& f : overlay->shownFlightPoints) {
        const double d = std::hypot(f.place.x - px, f.place.y - py);
        // The lower bound passes over points close to the player. With fromBlocks 64 and points
        // 10, 90 and 200 blocks away, the one at 90 is taken.
        if (d < fromBlocks || (nearest && d >= best))
            continue;
        best = d;
        nearest = FlightPointOnScreen{f.place, int32_t(f.screenX), int32_t(f.screenY)};
    }
    return nearest;
}

// Holds the left button on the craft button while the frames run, then lets
// go, as a player's held click.
ScriptRunner::Outcome ScriptRunner::holdCraft(const ScriptStep& step, SDL_Window* window, Game& game,
                                              InputDriver& driver)
{
    // Frame 0 finds and points at the button, frame 2 presses, frame 2 + step.frames releases.
    // With 60 frames that is a press at 2, a release at 62 and the next step at 63. step.frames
    // must be at least 1: at 0 the press branch would take the release's frame and the button
    // would stay down. The point is kept from frame 0, so the release comes even if the panel
    // closes meanwhile.
    if (stepFrame == 0) {
        foundText = craftButtonMiddle(game);
        if (!foundText) {
            gaveUp(step, "the recipe panel shows no craft button");
            return Outcome::next;
        }
        driver.pointAt(foundText->first, foundText->second);
    } else if (stepFrame == 2) {
        script_events::button(window, SDL_BUTTON_LEFT, true, foundText->first, foundText->second);
    } else if (stepFrame == 2 + step.frames) {
        script_events::button(window, SDL_BUTTON_LEFT, false, foundText->first, foundText->second);
    }
    return stepFrame <= 2 + step.frames ? Outcome::stay : Outcome::next;
}

ScriptRunner::Outcome ScriptRunner::clickFlight(const ScriptStep& step, SDL_Window* window, Game& game,
                                                InputDriver& driver)
{
    // An empty foundText means the point is still being looked for, so it must be empty when the
    // step begins; otherwise an older point would be clicked.
    if (!foundText) {
        std::optional<FlightPointOnScreen> point;
        int32_t price = 0;
        {
            // One lock covers both reads, so the price belongs to the world state in which the
            // point was chosen.
            std::lock_guard guard(game.world->mainMutex());
            point = nearestFlightPoint(game, 64.0);
            if (point)
                price = game.world->flightPrice(point->place.x, point->place.y);
        }
        if (!point) {
            // The map may need some frames before it shows its points, so the search is tried
            // again until the limit.
            if (stepFrame < step.frames)
                return Outcome::stay;
            gaveUp(step, "the map shows no flight point 64 blocks away or more");
            return Outcome::next;
        }
        std::fprintf(out, "report flight-point %d %d %d\n", point->place.x, point->place.y, price);
        std::fflush(out);
        foundText = std::make_pair(point->x, point->y);
        // The click counts its frames from here; those spent waiting for the map are not part of
        // it.
        stepFrame = 0;
    }
    return clickAt(step, window, driver, foundText->first, foundText->second, SDL_BUTTON_LEFT);
}

ScriptRunner::Outcome ScriptRunner::waitArrival(const ScriptStep& step, Game& game)
{
    std::lock_guard guard(game.world->mainMutex());
    const Creature* player = game.world->localPlayer;
    // The flight must have begun before this step does: a player not in this action on the first
    // call counts as arrived at once.
    const bool flying = player && player->entity.action == actionFlightToPoint;
    if (flying && stepFrame < step.frames)
        return Outcome::stay;
    if (flying) {
        gaveUp(step, "the flight did not end");
        return Outcome::next;
    }
    // The shift drops the fraction of the fixed-point position and leaves the whole block. Without
    // a player the step ends with no report line.
    if (player)
        std::fprintf(out, "report arrived %lld %lld\n", (long long)(player->entity.position.x >> 16),
                     (long long)(player->entity.position.y >> 16));
    std::fflush(out);
    return Outcome::next;
}

// Walks up to the water's edge the way a path search finds, then straight on
// into the water.
ScriptRunner::Outcome ScriptRunner::wade(const ScriptStep& step, SDL_Window* window, Game& game)
{
    {
        std::lock_guard guard(game.world->mainMutex());
        const Creature* player = game.world->localPlayer;
        // The water is looked for once, so the target stays the same while the player moves.
        if (stepFrame == 0) {
            const std::optional<std::pair<double, double>> water =
                player ? nearestWaterColumn(*game.world, int32_t(player->entity.position.x >> 16),
                                            int32_t(player->entity.position.y >> 16),
                                            int32_t(player->entity.position.z >> 16), 40)
                       : std::nullopt;
            if (!water) {
                gaveUp(step, "no water within 40 blocks");
                return Outcome::next;
            }
            walkFrom = *water;
        }
        // Tested on each call before walking on. The keys are let go here because walk does not
        // run again for this step.
        if (player && (player->entity.physicsFlags & 2)) {
            releaseMovement(window);
            std::fprintf(out, "report waded %lld %lld\n", (long long)(player->entity.position.x >> 16),
                         (long long)(player->entity.position.y >> 16));
            std::fflush(out);
            return Outcome::next;
        }
    }
    // walkFrom holds the water column to walk to here, not a starting place.
    return walk(step, window, game, walkFrom.first, walkFrom.second, 0.0, false, 3.0);
}

} // namespace zarn
