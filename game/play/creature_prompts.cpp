/*
 * Picks the use-button prompt for the hovered creature and carries out the press. promptCreature
 * measures the distance once into CreatureInReach, tries picking up, then passes a kind 3 creature
 * in reach to promptCharacter and the rest to promptCreatureUse. The first rule that matches wins,
 * so the order of the tests is part of the behaviour. Effects are either direct changes to the
 * game and its screens or a request through requestCreatureInteraction. A false result lets
 * Game::updateInteraction go on to the hovered object.
 */
#include "core/rules/action_ids.h"
#include "game/game.h"

#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/creature_classification.h"
#include "game/play/use_prompt.h"
#include "game/play/vendor_occupations.h"
#include "interface/screens/screen_widgets.h"
#include "speech/speech_script.h"
#include "world/world.h"

#include <algorithm>

namespace zarn::use_prompt {

namespace {

// The hovered creature and how far the player is from it.
struct CreatureInReach {
    // Borrowed for the length of one prompt; the struct must not be kept beyond it.
    Creature& c;
    double d2 = 0;    // blocks²
    bool inReach = false; // within the creature's interaction range
    bool near = false;    // within half its width and 5 blocks

    // Records the creature as interaction target whenever the prompt shows, with or without a
    // press.
    void toCreature(UsePrompt& p, const std::u16string& text) const
    {
        p.prompt(text);
        p.game.interactionTargetId = c.id;
    }
    // Does nothing without a press, so the rules below can call it unconditionally.
    void request(UsePrompt& p) const
    {
        if (p.press)
            p.game.requestCreatureInteraction(c);
    }
};

// Talking to a character: its trade, its service, or its words.
void talkTo(UsePrompt& p, Creature& c)
{
    Game& game = p.game;
    const EntityData& ce = c.entity;
    const int32_t occupation = ce.classId;
    if (vendor_occupation::opensVendorScreen(occupation)) {
        // The vendor screen beside the inventory; its lists follow
        // the partner.
        game.tradePartnerId = c.id;
        // Kind and partner are both set before refreshTradeLists, which takes no arguments and has
        // to find them in the game.
        game.tradeVendorKind = occupation;
        game.showBesideInventory(game.interface.vendorWidget);
        game.refreshTradeLists();
    } else if (occupation == 131) {
        game.showBesideInventory(game.interface.enchantWidget);
    } else if (occupation == 154) {
        game.openTravelMap();
    } else {
        auto& bubbles = game.overlays.bubbles;
        // A speaker whose bubble is still in the list gets no second one; only without a bubble
        // does new speech start.
        auto bubble = std::find_if(bubbles.begin(), bubbles.end(),
                                   [&](const SpeechBubble& b) { return b.speakerId == c.id; });
        if (bubble != bubbles.end()) {
            // Talking again hurries the words already said.
            if (size_t(bubble->pageIndex) < bubble->pages.size()) {
                const float whole = float(speechPageDuration(bubble->pages[size_t(bubble->pageIndex)]));
                // The first press completes the page, the next pushes its time far past the end.
                // With a 3000 page at 1200, the time becomes 3000, then 103000.
                bubble->pageTime = bubble->pageTime < whole ? whole : bubble->pageTime + 100000.0f;
            }
        } else {
            game.speakToPlayer(c);
            game.requestCreatureInteraction(c);
        }
    }
}

// A character: petrified, it is examined; otherwise talked to.
bool promptCharacter(UsePrompt& p, const CreatureInReach& r)
{
    Creature& c = r.c;
    const EntityData& ce = c.entity;
    // Bit 0x400000 marks the petrified state, which shuts off trade and talk altogether.
    if (ce.appearance.flags & 0x400000) {
        p.prompt(u"Examine");
        if (p.press) {
            SpeechScript script;
            script.pushText("define_model").pushNumber(ce.race).pushText("he_is_petrified");
            // The remainder keeps the id within int32_t and is the same for this creature every
            // time: id 1234567 gives 34567.
            p.game.speech.runScript(script, int32_t(c.id % 100000), p.game.overlays.dialogue.pages, u"");
        }
        return true;
    }
    r.toCreature(p, u"Talk");
    if (p.press)
        talkTo(p, c);
    return true;
}

// Creatures that are used: pets, chests and cages, maps, stations and beds.
bool promptCreatureUse(UsePrompt& p, const CreatureInReach& r)
{
    Creature& c = r.c;
    const EntityData& ce = c.entity;
    const bool inReach = r.inReach, near = r.near;
    const uint32_t flags = ce.appearance.flags;
    // Must stay ahead of the kind 4 rule below, which would otherwise claim a kind 4 pet in reach.
    // The player has to be done with the last action, since petting starts a new one.
    if ((ce.kind == 1 || ce.kind == 4) && raceCategory(ce.race) == 4 && actionOver(p.player) && ce.action == actionAttend &&
        inReach) {
        r.toCreature(p, u"Pet");
        if (p.press) {
            p.startAction(actionPetting);
            p.game.requestCreatureInteraction(c);
        }
        return true;
    }
    if (ce.kind == 4 && inReach) {
        r.toCreature(p, u"Interact");
        r.request(p);
        return true;
    }
    if ((c.isChest() || ce.race == 245 || c.isCage() || ce.race == 271 || ce.race == 273) && inReach) {
        r.toCreature(p, u"Open");
        r.request(p);
        return true;
    }
    if ((flags & 0x200000) && inReach) {
        r.toCreature(p, u"Use");
        r.request(p);
        return true;
    }
    if (ce.race == 268 && inReach) {
        r.toCreature(p, u"Use");
        if (p.press) {
            p.game.interface.worldMapOpen = true;
            // Notes that an object opened the map, not the player's own map button.
            p.game.interface.mapOpenedByObject = true;
        }
        return true;
    }
    // Stations and beds use the near radius instead of the creature's interaction range.
    if (ce.race == 185 && near) {
        r.toCreature(p, u"Use");
        if (p.press)
            p.game.toggleCraftingAt(3);
        return true;
    }
    // A bed with a nonzero link id offers no prompt.
    if ((ce.race == 187 || ce.race == 188) && near && c.linkId() == 0) {
        r.toCreature(p, u"Sleep");
        r.request(p);
        return true;
    }
    if (ce.kind == 8 && near) {
        r.toCreature(p, u"Examine");
        r.request(p);
        return true;
    }
    return false;
}

} // namespace

// Returns true when a prompt was offered, pressed or not. Distances are compared as squares, which
// spares the root.
bool promptCreature(UsePrompt& p, Creature& c)
{
    Creature* player = &p.player;
    const EntityData& ce = c.entity;
    CreatureInReach r{c};
    r.d2 = fixedDistanceSquared(p.me.position, ce.position);
    const float range = c.interactionRange();
    r.inReach = r.d2 < double(range) * double(range);
    // Half the width plus 5 blocks: a body 2 wide gives 6, so near means a squared distance below
    // 36.
    const double nearRadius = double(c.bodySize()[0]) * 0.5 + 5.0;
    r.near = r.d2 < nearRadius * nearRadius;
    const uint32_t flags = ce.appearance.flags;
    // Three cases can be lifted within 5 blocks: bit 0x4000, a kind 1 creature that is recovering,
    // and the player's own pet unless its race is ridable. This ignores the interaction range and
    // comes before talking or using.
    if (((flags & 0x4000) || (ce.kind == 1 && ce.action == actionRecovering) ||
         (c.id == player->petId && !isRidableRace(ce.race))) &&
        r.d2 < 25.0) {
        r.toCreature(p, u"Pick up");
        if (p.press) {
            // The player's carrierId holds the carried creature; promptThrow looks it up again by
            // this id.
            player->carrierId() = c.id;
            p.startAction(actionCarrying);
        }
        return true;
    }
    if (ce.kind == 3 && r.inReach)
        return promptCharacter(p, r);
    return promptCreatureUse(p, r);
}

} // namespace zarn::use_prompt
