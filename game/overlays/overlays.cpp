/*
 * Puts names, speech and tooltips over the world. Name tags are thrown away and built again from
 * the candidate creatures on each call, while speech lives on in the overlay state: showSpeech
 * queues pages in one bubble per speaker, and drawSpeechBubbles moves them along. That function
 * must turn spent pages and drop finished bubbles before it shows the rest, because showing takes
 * it for granted that a bubble has a current page. A page's gifts, lore and places are applied
 * once, as it starts, and may add pages to the player's dialogue box, which is stepped last. Pages
 * are finally copied into the widgets that draw them.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"
#include "game/overlays/item_tooltip.h"
#include "game/overlays/name_tags.h"
#include "game/overlays/overlay_state.h"

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/random/crt_random.h"
#include "core/records/creature.h"
#include "core/rules/creature_classification.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/creatures/creature_drawer.h"
#include "render/models/sprite_manager.h"
#include "speech/creature_names.h"
#include "speech/realm_attributes.h"
#include "world/surroundings/blocks_apart.h"
#include "world/world.h"

#include <algorithm>

namespace zarn {

// Named, not anonymous: the folder's sources share translation units.
namespace game_overlays {

// A point of the world raised by `raise` blocks, in the space of the camera
// the frame is drawn with, taken from the view's origin in fixed point.
quoral::Vector3f cameraSpacePoint(const Game& game, const WorldPosition& p, float raise)
{
    const Vec3f at = blocksFromTo(game.viewOrigin(), p);
    // The world's z axis points up, so the raise goes in before the view matrix turns the point
    // into camera space.
    return game.shakenViewMatrix.transformPoint(quoral::Vector3f(at[0], at[1], at[2] + raise));
}

// How far below its position the creature's body is drawn, blocks: the
// step it is still coming up. The pose's own root offset is not it: that
// raises a rider onto its mount or a boat's sailor, which the tag's point
// already takes from the mount, and would send the tag the other way.
float verticalDrawOffset(const Creature& creature)
{
    return creature.stepOffset;
}

// Each char becomes one UTF-16 unit with no decoding, which suits plain ASCII such as the digits
// of std::to_string.
std::u16string wideText(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace game_overlays

using namespace game_overlays;

// Writes the tooltip through a pen on the widget and returns the caller's own cursor, moved to
// where the writing ended. With no widget or no item the cursor is simply left at (x, y).
quoral::Vector2f& Game::itemTooltip(quoral::Vector2f& cursor, BaseWidget* widget, const Item* item, int32_t,
                                    int32_t x, int32_t y, float scale, int32_t wrapWidth, bool showName,
                                    bool showClasses, bool, const GroundItem* ground, const Item* compare)
{
    cursor = quoral::Vector2f(float(x), float(y));
    if (!widget || !item)
        return cursor;
    // The sources borrow this game through their lambdas, so they must not be kept beyond the
    // game's life. Without a world the player is null and every biome kind reads as 0.
    TooltipSources sources;
    sources.player = world ? world->localPlayer : nullptr;
    sources.itemName = [this](const Item& i) { return speech.itemName(i); };
    sources.realmName = [this](int32_t kind, uint32_t seed) { return speech.realmName(kind, seed); };
    sources.biomeKind = [this](int32_t lx, int32_t ly) { return world ? int32_t(world->biomeKind(lx, ly)) : 0; };
    sources.originName = [this](int32_t biome, const std::u16string& person) {
        return speech.generateTagged(speech.biomeName(biome), u"named", person);
    };
    WidgetTooltipPen pen(*widget);
    cursor = writeItemTooltip(pen, sources, *item, x, y, scale, wrapWidth, showName, showClasses, ground, compare);
    return cursor;
}

// Clones one tag for each candidate that passes the filters below. No tag survives from one call
// to the next, so a creature that fails a filter loses its tag at once.
void Game::drawNameTags(const std::vector<CandidateCreature>& candidates)
{
    Interface& ui = interface;
    if (!ui.lifeBars || !world)
        return;
    quoral::Engine& scene = *ui.lifeBars->engine;
    // The loop runs over a copy of the child list, since destroying a node may change the list it
    // hangs in.
    for (quoral::Node* child : std::vector<quoral::Node*>(ui.lifeBars->children))
        scene.destroyNode(child);
    for (quoral::Node* marker : {ui.lockedTarget, ui.highlightedTarget})
        if (marker)
            marker->setVisible(false);
    // This return comes after the old tags and markers are cleared, so opening a window leaves
    // none of them on the screen.
    if (ui.hudWindowOpen())
        return;
    const Creature* me = world->localPlayer;
    NameTagNames names;
    names.factionName = [this](int32_t faction, int64_t seed, int32_t race) {
        return speech.factionName(faction, seed, race);
    };
    names.kindName = [this](int32_t race) {
        return speech.generateTagged(speech.creatureKindName(race), u"default", u"");
    };
    const float w = float(windowWidth), h = float(windowHeight);
    // Farthest first, so that nearer tags are drawn over farther ones.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        Creature* creature = it->creature;
        if (!creature || creature == me)
            continue;
        const EntityData& e = creature->entity;
        if (me && me->entity.action == actionRiding && creature->carrierId() == me->id)
            continue;
        if (e.race == 285 || (creature->isGate() && e.byteA != 0))
            continue;

        // This is a copy, so the shifts below move the tag and not the creature.
        WorldPosition point = creature->displayPosition;
        if (e.action == actionRiding)
            if (const Creature* mount = world->getCreature(creature->petId)) {
                const quoral::Vector3f seat = mountSeatOffset(mount->entity.race);
                // A rider's tag starts from its seat: three quarters of the mount's height up,
                // then the seat offset of the mount's race. A mount 2 blocks high lifts the point
                // by 1.5 blocks before the seat is added.
                point.z += fixedFromDouble(0.75 * double(mount->bodySize()[2]));
                point.y -= fixedFromDouble(0.25);
                point.x += fixedFromDouble(seat.x);
                point.y += fixedFromDouble(seat.y);
                point.z += fixedFromDouble(seat.z);
            }
        // Sight is tested to the point already moved onto the mount, but before the raise to the
        // tag's height.
        if (!world->isLineClear(cameraPosition, point, false, 200.0f))
            continue;
        if (creature->carrierId() != 0 && e.race != 262)
            if (const Creature* carrier = world->getCreature(creature->carrierId());
                carrier && carrier->entity.action == actionRiding)
                continue;
        // The tag's point is a quarter block below half the body height, less the step still being
        // climbed. A body 2 blocks high with a step offset of 0.5 gives 1 - 0.25 - 0.5 = 0.25
        // blocks.
        quoral::Vector3f view =
            cameraSpacePoint(*this, point, 0.5f * creature->bodySize()[2] - 0.25f - verticalDrawOffset(*creature));
        // Deeper in camera space, the point is projected nearer the middle of the screen.
        if (e.action == actionSailing || e.action == actionRiding)
            view.z += 2;
        // The top line grows with the interface scale: 50 pixels at scale 1, 100 at scale 2.
        const std::optional<quoral::Vector2f> shown =
            nameTagPoint(view, projectionMatrix, w, h, 50 * interface.guiScale);
        if (!shown)
            continue;

        const bool hovered = creature->id == hoveredCreatureId;
        const bool wounded = e.health < creature->maxHitPoints();
        const char16_t* templateName =
            nameTagTemplate(e.kind, creature->teamFlag() != 0, hovered, wounded, it->distanceSquared);
        quoral::Node* templ = lifeBarTemplate(ui, templateName);
        // Most of the choice between full, small and no tag ends here: a missing template skips
        // the creature before its texts are built.
        if (!templ)
            continue;
        placeNameTag(templ, ui.lifeBars, nameTagTexts(*creature, names, options.showRarity != 0), hovered,
                     e.kind == 8, shown->x, shown->y);
    }
}

// Queues pages for a speaker. If it already has a bubble, the new pages go behind those still
// waiting, so a second speech does not cut off the first. Pages that carry a choice go to the
// question widget instead.
void Game::showSpeech(Creature* speaker, Creature* listener, const std::vector<SpeechPage>& pages)
{
    if (!speaker)
        return;
    Interface& ui = interface;
    const bool toPlayer = listener && world && listener == world->localPlayer;
    QuestionWidget* questions = ui.questionWidget;
    // A new speech to the player replaces the old answers; speech between other creatures leaves
    // them alone.
    if (toPlayer && questions)
        questions->answers.clear();
    auto bubble = std::find_if(overlays.bubbles.begin(), overlays.bubbles.end(),
                               [&](const SpeechBubble& b) { return b.speakerId == speaker->id; });
    if (bubble == overlays.bubbles.end()) {
        // With no template or no HUD root the bubble has neither node nor widget, yet its pages
        // still run their time and take effect. Later steps therefore check both pointers.
        SpeechBubble made;
        if (ui.speechTemplate && ui.hudRoot) {
            made.node = ui.speechTemplate->clone(ui.hudRoot);
            made.widget = new SpeechWidget(this, made.node, nullptr, nullptr);
        }
        overlays.bubbles.push_back(std::move(made));
        // Adding to the vector may move its storage, so the iterator is taken afresh.
        bubble = std::prev(overlays.bubbles.end());
    }
    for (const SpeechPage& page : pages) {
        if (!page.choice.empty()) {
            // A game without its screens has no box to ask in.
            if (questions) {
                questions->answers.push_back(page);
                questions->askerId = speaker->id;
            }
        } else {
            bubble->pages.push_back(page);
        }
    }
    // The anchor is set straight to the speaker, also for a bubble already on show; placeBubble
    // then lets it glide after the speaker from there.
    bubble->anchor = speaker->displayPosition;
    bubble->speakerId = speaker->id;
    bubble->listenerId = listener ? listener->id : 0;
}

// Returns false when there is no world or the creature has nothing to say, and in both cases no
// bubble is touched.
bool Game::speakToPlayer(Creature& speaker)
{
    if (!world)
        return false;
    SpeechScript script;
    world->npcSpeech(script, speaker);
    if (script.tokens.empty())
        return false;
    std::vector<SpeechPage> pages;
    // The number passed on comes from the speaker's id alone, so it is the same at every talk: id
    // 1234567 gives 34567.
    speech.runScript(script, int32_t(speaker.id % 100000), pages, u"");
    showSpeech(&speaker, world->localPlayer, pages);
    return true;
}

namespace game_overlays {

// A page's items and places reach the player as it starts. The page is a
// copy: telling of a received item appends to the dialogue's own pages.
void applyPageStart(Game& game, const SpeechPage page, bool givenFirst)
{
    World& world = *game.world;
    Creature* me = world.localPlayer;
    if (!me)
        return;
    auto take = [&] {
        if (page.takeCount > 0 && page.takeItem.type != 0)
            me->inventory.remove(page.takeItem, page.takeCount);
    };
    auto give = [&] {
        // A gift that the player cannot carry is passed over together with its messages.
        if (page.giveCount <= 0 || page.giveItem.type == 0 || !me->canCarryMore(page.giveItem))
            return;
        me->inventory.add(page.giveItem, page.giveCount);
        game.showGiftMessages(page.giveItem, page.giveCount, me);
        game.successTimer = 60000;
        // A single item of type 24 is also told of in the dialogue box. When a bubble gave it,
        // this can open an empty box, which stepDialogueBox then shows in the same frame.
        if (page.giveCount == 1 && page.giveItem.type == 24) {
            std::vector<SpeechPage>& told = game.overlays.dialogue.pages;
            const Item& item = page.giveItem;
            if (givenFirst) {
                SpeechScript script;
                script.pushText("define_item").pushItem(item).pushText("you_received_the_item");
                game.speech.runScript(script, zarn::rand() % 10000, told, u"");
            } else {
                const std::vector<int32_t> codes{5, item.type, item.subtype, item.modifier, item.material,
                                                 item.rarity, 133};
                game.speech.runCodedScript(codes, zarn::rand() % 10000, told, u"");
            }
            // The showing gesture starts only from idle or once the current action has run its
            // full time, so it does not break off an action halfway.
            if (me->entity.action == actionIdle || me->entity.actionTime >= float(me->actionDuration())) {
                me->entity.action = actionShowItem;
                me->entity.actionTime = 0;
                me->entity.itemInUse = page.giveItem;
            }
        }
    };
    // The order matters to the room check: when taking comes first, the items handed over no
    // longer count against what the player can carry.
    if (givenFirst) {
        give();
        take();
    } else {
        take();
        give();
    }
    if (PlayerRecord* record = me->player.get()) {
        for (const SpeechCell& cell : page.loreCells) {
            // Every cell named becomes known, but only lore cells go on to count towards a realm's
            // lore.
            record->knownCells.insert(cell);
            if (!world.isLoreCell(cell.first, cell.second))
                continue;
            // Cells become regions, 64 cells to a side: cell 130 gives 2080 / 1024 = 2. Flooring
            // puts cell -1 in region -1 rather than 0, and the 64-bit product cannot overflow.
            const int32_t rx = int32_t(floorDivide64(int64_t{cell.first} * 16, 1024));
            const int32_t ry = int32_t(floorDivide64(int64_t{cell.second} * 16, 1024));
            const int32_t realm = world.realmSeedOfRegion(rx, ry);
            std::set<CellPair>& read = record->specialCellsByRealm[realm];
            // The insertion fails for a cell already read, so hearing of it again brings no
            // message, sound or progress.
            if (!read.insert(cell).second)
                continue;
            game.addChatMessage(game.speech.realmName(realmFactionKind(realm), uint32_t(realm)), 1.0f,
                                          0.8f, 0.5f);
            // Each cell read is worth ten percent, counted after the insertion: the third cell of
            // a realm reports 30%.
            game.addChatMessage(u" lore increased to " + wideText(std::to_string(10 * read.size())) + u"%.\n",
                                          0.6f, 1.0f, 1.0f);
            game.playSoundAtCamera(soundMissionProgress);
        }
        for (const SpeechCell& place : page.markedPlaces) {
            if (me->isPlaceKnown(place.first, place.second))
                continue;
            record->revealedPlaces.insert(place);
            record->visitedPlaces.insert(place);
            record->revealTimers[place] = 180000.0f;
            game.playSoundAtCamera(soundMissionProgress);
        }
    }
}

// The label a transcript gives the speaker.
std::u16string speakerLabel(const Game& game, const Creature& speaker)
{
    const EntityData& e = speaker.entity;
    const std::string_view own(e.name);
    // A name shorter than two characters counts as none, except for kind 0, which keeps whatever
    // it has. The others get a name generated from their id, and so the same one each time, or the
    // name of their kind.
    if (e.kind != 0 && own.size() < 2) {
        if (e.kind == 3 || (e.kind == 1 && (e.appearance.flags & 0x200) != 0))
            return generateCreatureName(uint32_t(uint64_t(speaker.id)), e.race);
        return game.speech.generateTagged(game.speech.creatureKindName(e.race), u"default", u"");
    }
    std::u16string name;
    // Going through uint8_t keeps bytes above 127 positive: 0xE9 becomes U+00E9, where a signed
    // char would give 0xFFE9.
    for (char c : own)
        name += char16_t(uint8_t(c));
    return name;
}

// The widget draws what the game keeps. The pages are few and short, so
// they are copied whole: a box emptied and filled again in one frame with
// as many pages is then never shown stale.
void showPagesIn(SpeechWidget* widget, const std::vector<SpeechPage>& pages, int32_t index, float time,
                 int64_t speaker)
{
    if (!widget)
        return;
    widget->pages = pages;
    widget->pageIndex = index;
    widget->pageTime = time;
    widget->speakerId = speaker;
}

} // namespace game_overlays

// Shows the box when there are answers to choose from and no bubble is addressed to the player.
// The answers are kept while it waits, so it appears once dropFinishedBubbles has removed the last
// such bubble.
void Game::showQuestionBox()
{
    QuestionWidget* box = interface.questionWidget;
    if (!box || !box->node)
        return;
    const Creature* me = world ? world->localPlayer : nullptr;
    // The question waits while a character is still speaking to the player.
    const bool spokenTo = me && std::any_of(overlays.bubbles.begin(), overlays.bubbles.end(),
                                            [&](const SpeechBubble& b) { return b.listenerId == me->id; });
    const bool show = !box->answers.empty() && !spokenTo;
    box->node->setVisible(show);
    if (show)
        box->fitToAnswers();
}

// Only a box on show is dismissed, so answers still waiting behind a bubble are kept. Emptying the
// list is enough, as showQuestionBox hides a box without answers.
void Game::dismissQuestion()
{
    if (QuestionWidget* box = interface.questionWidget; isShown(box))
        box->answers.clear();
}

namespace game_overlays {

bool showsEmote(const OverlayState& overlays, int64_t id)
{
    return std::any_of(overlays.emotes.begin(), overlays.emotes.end(),
                       [&](const auto& emote) { return emote.first == id; });
}

// Pages that have had their time move on, with their transcript.
void turnSpentPages(Game& game)
{
    for (SpeechBubble& bubble : game.overlays.bubbles) {
        // An emote page that came last, or a speech made only of choices, leaves no current page
        // to read.
        if (size_t(bubble.pageIndex) >= bubble.pages.size())
            continue;
        const SpeechPage& page = bubble.pages[size_t(bubble.pageIndex)];
        if (bubble.pageTime <= float(bubblePageLimit(speechPageDuration(page))))
            continue;
        // If the speaker is gone the page turns all the same, only without its transcript.
        if (const Creature* speaker = game.world->getCreature(bubble.speakerId))
            for (const TranscriptPiece& piece : speechTranscript(speakerLabel(game, *speaker), page))
                game.addChatMessage(piece.text, piece.colour.x, piece.colour.y, piece.colour.z);
        ++bubble.pageIndex;
        bubble.pageTime = 0;
        bubble.secondTimer = 0;
        // A page time of 0 together with this flag is what makes showBubbles apply the next page's
        // effects.
        bubble.pageStarted = false;
    }
}

// Finished bubbles go; the speaker hears that its speech ended.
void dropFinishedBubbles(Game& game, Creature* me)
{
    // Removes bubbles whose page index has passed their last page, including those that never had
    // a page.
    std::vector<SpeechBubble>& bubbles = game.overlays.bubbles;
    for (auto it = bubbles.begin(); it != bubbles.end();) {
        if (size_t(it->pageIndex) < it->pages.size()) {
            ++it;
            continue;
        }
        // The widget goes with its node, so the bubble must leave the list in this same step.
        if (it->node && it->node->engine)
            it->node->engine->destroyNode(it->node);
        // The end of a speech is reported through the player's interactions, and only if both
        // player and speaker still exist. The player's own bubble with an item reports that item
        // as kind 2; the others report the speaker's id as kind 4.
        if (me && game.world->getCreature(it->speakerId)) {
            Interaction done;
            if (it->speakerId == me->id && it->item.type != 0) {
                done.kind = 2;
                done.item = it->item;
            } else {
                done.kind = 4;
                done.targetCreatureId = it->speakerId;
            }
            me->interactions.push_back(done);
        }
        it = bubbles.erase(it);
    }
}

// The bubble follows its speaker's head on the screen; behind the camera it hides.
void placeBubble(Game& game, SpeechBubble& bubble, const Creature& speaker, double elapsedMs)
{
    WorldPosition target = speaker.displayPosition;
    // The target drops by the step offset, as the drawn body does, so the bubble does not run
    // ahead of a creature climbing a step.
    target.z -= fixedFromDouble(verticalDrawOffset(speaker));
    Game::smoothTowardsPosition(bubble.anchor, target, elapsedMs, 0.01f);
    if (!bubble.node)
        return;
    const quoral::Vector3f view = cameraSpacePoint(game, bubble.anchor, 0.5f * speaker.bodySize()[2] + 1);
    // Written as a negation so that a NaN depth hides the bubble too.
    if (!(view.z > 0)) {
        bubble.node->setVisible(false);
        return;
    }
    const quoral::Vector3f p = game.projectionMatrix.transformPoint(view);
    const float h = float(game.windowHeight);
    const float sx = float(game.windowWidth) * 0.5f * (1 + p.x);
    // The projected y runs from 1 at the top to -1 at the bottom. A speaker at the top edge would
    // give 0, but the clamp holds the bubble at 180 pixels at scale 1, leaving room above that
    // point.
    const float sy = std::clamp(h * 0.5f * (1 - p.y), 180 * game.interface.guiScale, h);
    bubble.node->setVisible(true);
    bubble.node->setPosition(quoral::Vector2f(sx, sy), quoral::Vector2f(-125, -170));
}

// A page that opens with an emote word shows the emote over the speaker
// instead of the page. True when the page was that emote.
bool startEmoteOfPage(Game& game, Creature& speaker, const SpeechPage& page)
{
    if (page.words.empty())
        return false;
    const int32_t slot = emoteModelSlot(page.words.front().word);
    if (slot < 0)
        return false;
    SpriteManager* models = game.world->spriteManager;
    if (speaker.drawer)
        speaker.drawer->emoteModel = models ? models->getSprite(slot) : nullptr;
    auto& emotes = game.overlays.emotes;
    // A new emote replaces the creature's running one, so each creature has at most one entry. Its
    // time of 0 tells advanceEmotes to play the sound.
    emotes.erase(std::remove_if(emotes.begin(), emotes.end(), [&](const auto& e) { return e.first == speaker.id; }),
                 emotes.end());
    emotes.push_back({speaker.id, 0.0f});
    return true;
}

// Places each bubble, starts its emote if the page is one, and applies the page's effects the
// first time it is seen. A bubble whose speaker is missing is passed over, but its time still runs
// in drawSpeechBubbles.
void showBubbles(Game& game, double elapsedMs)
{
    for (SpeechBubble& bubble : game.overlays.bubbles) {
        Creature* speaker = game.world->getCreature(bubble.speakerId);
        if (!speaker)
            continue;
        placeBubble(game, bubble, *speaker, elapsedMs);
        // The index is not checked here: dropFinishedBubbles has just removed the bubbles without
        // a current page.
        const SpeechPage& page = bubble.pages[size_t(bubble.pageIndex)];
        const bool consumed = startEmoteOfPage(game, *speaker, page);
        // This must follow placeBubble, which has just made the node visible again.
        if (showsEmote(game.overlays, speaker->id) && bubble.node)
            bubble.node->setVisible(false);
        if (!bubble.pageStarted && bubble.pageTime == 0) {
            bubble.pageStarted = true;
            applyPageStart(game, page, false);
        }
        // An emote page is passed at once, after its effects. The next page then stays at time 0
        // until the emote is over; if there is none, the bubble is dropped on the next frame.
        if (consumed) {
            ++bubble.pageIndex;
            bubble.pageTime = 0;
            bubble.pageStarted = false;
        }
    }
}

// Emotes show for two seconds, with their sound as they begin.
void advanceEmotes(Game& game, float dt)
{
    auto& emotes = game.overlays.emotes;
    for (auto it = emotes.begin(); it != emotes.end();) {
        Creature* creature = game.world->getCreature(it->first);
        if (!creature) {
            it = emotes.erase(it);
            continue;
        }
        // The time is exactly 0 only before the first step is added, so the sound plays once.
        if (it->second == 0)
            game.playSoundAt(soundDrop, creature->entity.position, 1.0f, 1.0f);
        it->second += dt;
        if (creature->drawer)
            creature->drawer->emoteTime = int32_t(it->second);
        // The model is taken off the drawer before the entry goes, as nothing later would know to
        // remove it.
        if (it->second > 2000) {
            if (creature->drawer)
                creature->drawer->emoteModel = nullptr;
            it = emotes.erase(it);
            continue;
        }
        ++it;
    }
}

// The player's own dialogue box: with no pages it is cleared away (and the
// crosshair may show); its pages turn with the keys.
void stepDialogueBox(Game& game, float dt)
{
    DialogueBox& box = game.overlays.dialogue;
    Interface& ui = game.interface;
    // This is checked before the box is stepped, so a box emptied by its last turn is hidden on
    // the next frame.
    if (box.empty() && ui.speechWidget)
        static_cast<quoral::Widget*>(ui.speechWidget)->node->setVisible(false);
    if (!box.empty()) {
        if (!box.pageStarted && box.pageTime == 0 && size_t(box.pageIndex) < box.pages.size()) {
            box.pageStarted = true;
            applyPageStart(game, box.pages[size_t(box.pageIndex)], true);
        }
        if (ui.speechWidget)
            static_cast<quoral::Widget*>(ui.speechWidget)->node->setVisible(true);
        // Action states 0 and 11 are passed as attack and use; step compares them with the last
        // frame's to find a release.
        switch (box.step(dt, game.actionStates[0] != 0, game.actionStates[11] != 0)) {
        case DialogueBox::Turn::next: game.playSoundAtCamera(soundSpeechNext); break;
        case DialogueBox::Turn::last: game.playSoundAtCamera(soundSpeechEnd); break;
        case DialogueBox::Turn::none: break;
        }
    }
    // The copy is made for an empty box too, so that the widget lets go of the old pages.
    showPagesIn(ui.speechWidget, box.pages, box.pageIndex, box.pageTime, box.speakerId);
}

} // namespace game_overlays

// Runs one frame of all speech. The order of the calls below carries the page from one stage to
// the next and should be kept.
void Game::drawSpeechBubbles(double elapsedMs)
{
    if (!world)
        return;
    const float dt = float(elapsedMs);
    turnSpentPages(*this);
    dropFinishedBubbles(*this, world->localPlayer);
    showBubbles(*this, elapsedMs);
    advanceEmotes(*this, dt);
    stepDialogueBox(*this, dt);
    // A bubble's page waits while its speaker shows an emote.
    for (SpeechBubble& bubble : overlays.bubbles) {
        if (!showsEmote(overlays, bubble.speakerId)) {
            // Time is added only after showBubbles, which takes a page time of 0 to mean that the
            // page has not begun.
            bubble.pageTime += dt;
            bubble.secondTimer += dt;
        }
        showPagesIn(bubble.widget, bubble.pages, bubble.pageIndex, bubble.pageTime, bubble.speakerId);
    }
}

} // namespace zarn
