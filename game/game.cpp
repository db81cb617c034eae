/*
 * Builds the game from its services, starts its worker threads and ends them again. The
 * constructor prepares world, saved characters, interface and local player in that order, and only
 * then starts the workers, which run until the destructor clears running and joins them. World and
 * player state is guarded by the world's main mutex, the character saves by characterSaveLock and
 * the wanted music by musicLock. The rest are small operations the frame and the screens call:
 * chat lines, settings, easing, the ordering of item stacks and the wording of numbers.
 */
#include "game/game.h"

#include "core/math/smoothing.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "core/storage/save_notices.h"
#include "game/audio.h"
#include "interface/screens/creation/character_style_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "game/diagnostics.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/menus/front_end.h"
#include "interface/widgets/chat_widget.h"
#include "platform/clock/millisecond_clock.h"
#include "quoral/core/engine.h"
#include "platform/online/identity.h"
#include "world/world.h"

#include <algorithm>
#include <chrono>

namespace zarn {

namespace {

// The order the constructor starts the workers in; the client is linked to
// the host between the second and the third.
constexpr ThreadSlot startOrder[] = {ThreadSlot::chunk, ThreadSlot::generation, ThreadSlot::host,
                                     ThreadSlot::map,   ThreadSlot::ai,         ThreadSlot::music};
// The order the destructor waits for them in: music first, so that the music
// can be stopped while the others finish.
constexpr ThreadSlot joinOrder[] = {ThreadSlot::music, ThreadSlot::ai,   ThreadSlot::generation,
                                    ThreadSlot::chunk, ThreadSlot::host, ThreadSlot::map};

constexpr const char* defaultPlayerName = "Wanderer";

void sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Each char becomes one UTF-16 unit with no decoding, which is exact for ASCII text such as the
// numbers and units built below.
std::u16string widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

const char* threadName(ThreadSlot slot)
{
    switch (slot) {
    case ThreadSlot::generation: return "generation";
    case ThreadSlot::chunk: return "chunk";
    case ThreadSlot::map: return "map";
    case ThreadSlot::ai: return "ai";
    case ThreadSlot::music: return "music";
    case ThreadSlot::receive: return "receive";
    case ThreadSlot::send: return "send";
    case ThreadSlot::host: return "host";
    }
    // Reached only by a value outside the enumeration, since each named slot returns above.
    return "?";
}

// Each service is announced to the trace just before it is made, so that a
// test sees the order of their construction.
Game::Game(World* world, WorldMap* worldMap, gfx::D3D11Renderer* renderer, quoral::Engine* engine, Audio* audio,
           const Options& givenOptions, const DisplayModeList& displayModes, GameSetup givenSetup)
    : world(world), worldMap(worldMap), renderer(renderer), engine(engine), audio(audio),
      setup(std::move(givenSetup)), keyNames((traceStep("key names"), KeyNameTable())),
      speech((traceStep("speech"), platform::contentPath("dict_en.xml"))), interface((traceStep("interface"), this)),
      peers(setup.peers, setup.identity),
      host((traceStep("host"), world ? world->spriteManager : nullptr), peers.transport(), "Save",
           setup.networkThreads),
      client((traceStep("client"), *world), receivedEvents, peers.transport(), clientHooks(),
             setup.networkThreads)
{
    p2pSessionRequestCallback.registerFor(*this);
    traceStep("peer requests registered");
    options = givenOptions;
    // Set before any worker starts, because musicLoop leaves as soon as it reads false.
    running = true;
    closingSaves.keepFromNowOn();
    bindings.read();
    traceStep("controls read");

    // Comes before the characters, the interface and the local player: createLocalPlayer asks this
    // world for its spawn position.
    world->initialise(wantedWorldSeed, wantedWorldName);
    traceStep("world initialised");

    diagnosticLine("preload sounds");
    preloadSounds();
    keyStates.fill(0);
    // The frame hands the controller the creatures it found near the player.
    frameHooks.controlPlayer = [](Game& game, double elapsedMs, std::vector<TargetCandidate>& candidates) {
        game.controlPlayer(elapsedMs, candidates);
    };
    installPlaySideHooks();
    frameHooks.updateClient = [](Game& game) { game.updateClient(); };

    diagnosticLine("load characters");
    loadSavedCharacters();

    loadWorlds();

    diagnosticLine("create iface");
    // Land titles and the front end's lists read the game while they are built.
    interface.speech = &speech;
    frontEndHooks.rebuildCharacterList = [](Game& game) { game.interface.rebuildCharacterList(); };
    frontEndHooks.rebuildWorldList = [](Game& game) { game.interface.rebuildWorldList(); };
    // Without a style widget, as in a game that built no screens, the character is outfitted
    // directly, so a new one gets its outfit either way.
    frontEndHooks.resetStyleAndPreview = [](Game& game) {
        if (CharacterStyleWidget* style = game.interface.characterStyleWidget) {
            style->resetChoices();
            style->applyToPreview(); // outfits the character
        } else {
            game.outfitNewCharacter();
        }
    };
    // An interface whose scene files are incomplete has printed what is
    // missing; the game then asks to quit instead of running without its
    // screens. A game without a scene engine has none to build.
    if (engine && !interface.init(displayModes))
        requestQuit(1);
    interface.guiScale = options.guiScale;
    noteFrontEndScreens();
    // The HUD follows the player once a frame, after the camera has moved.
    frameHooks.updateInterface = [](Game& game, double elapsedMs) {
        game.deliverScreenCalls();
        game.interface.update(float(elapsedMs));
        game.updateInventoryPanel();
    };
    // Name tags over the creatures the frame found, then the speech bubbles.
    frameHooks.updateOverlays = [](Game& game, double elapsedMs, std::vector<TargetCandidate>& candidates) {
        game.drawNameTags(candidates);
        game.drawSpeechBubbles(elapsedMs);
    };
    // These calls are given no game, unlike the frame and front end hooks, so they capture this.
    interface.windowCalls.refreshCraftingLists = [this] { refreshCraftingLists(); };
    interface.windowCalls.refreshFriendList = [this] { refreshFriendList(); };
    // An item screen just shown looks at the player's own items, scrolled
    // within what they now hold.
    interface.windowCalls.itemScreenShown = [this](InventoryWidget& screen) {
        pointItemScreens();
        screen.updateScrollLimits();
        screen.placeScrollButton();
    };

    // Passing the game's own bindings assigns them to themselves; the effect here is that they are
    // written back to storage.
    applyControls(bindings);
    traceStep("controls applied");

    // Has to precede loadSelectedCharacter, which loads into world->localPlayer without testing it
    // for null.
    createLocalPlayer();
    traceStep("local player");
    installItemHooks();
    loadSelectedCharacter();

    // Angles and target start out equal, so the camera has no distance to ease over at first.
    cameraAngles = {90, 0, 180};
    cameraTargetAngles = {90, 0, 180};

    for (ThreadSlot slot : startOrder) {
        // The link is made while no host thread exists, so hostLoop finds both ends set from its
        // first pass and nothing changes them under it.
        if (slot == ThreadSlot::host) {
            client.localHost = &host;
            host.setLocalClient(&client, &Client::deliverLocalMessage);
            traceStep("client linked to host");
        }
        startThread(slot);
    }
}

Game::~Game()
{
    running = false;
    // Every slot that startOrder starts must also be in joinOrder: destroying a std::thread that
    // is still joinable ends the program. A slot that never started is not joinable and is passed
    // over.
    for (ThreadSlot slot : joinOrder) {
        diagnosticLine(std::string("waiting for ") + threadName(slot) + " thread...");
        std::thread& thread = threads[size_t(slot)];
        if (thread.joinable())
            thread.join();
        traceStep(std::string("joined ") + threadName(slot));
        // Set only after the join, so whoever sees it true knows that the generation thread no
        // longer touches anything.
        if (slot == ThreadSlot::generation)
            generationEnded = true;
        // musicLoop has returned by now, so this thread has the audio object to itself when it
        // stops the music.
        if (slot == ThreadSlot::music && audio) {
            audio->stopMusic();
            traceStep("music stopped");
        }
    }
    diagnosticLine("waiting for receive thread...");
    diagnosticLine("waiting for send thread...");
    // The lists and the database go only after the joins, when none of the joined workers can
    // still be using them.
    characters.clear();
    worlds.clear();
    charactersDatabase.close();
    p2pSessionRequestCallback.unregister();
    traceStep("destroyed");
}

// The constructor calls this from its initialiser list, through comma expressions that trace
// before the member is built. Members are initialised in the order the class declares them, so
// setup must stay declared ahead of those that trace.
void Game::traceStep(const std::string& step)
{
    if (setup.trace)
        setup.trace(step);
}

void Game::startThread(ThreadSlot slot)
{
    traceStep(std::string("start ") + threadName(slot));
    // The thread keeps a pointer to this game, so the game must stay at its address until the
    // destructor has joined the thread.
    threads[size_t(slot)] = std::thread([this, slot] { runThread(slot); });
}

void Game::runThread(ThreadSlot slot)
{
    // A body supplied by the setup that returns true replaces the built-in loop; if it returns
    // false, the loop below still runs.
    if (setup.threadBody && setup.threadBody(*this, slot))
        return;
    switch (slot) {
    case ThreadSlot::music: musicLoop(); break;
    case ThreadSlot::chunk: chunkLoop(); break;
    case ThreadSlot::generation: generationLoop(); break;
    case ThreadSlot::host: hostLoop(); break;
    case ThreadSlot::ai: aiLoop(); break;
    case ThreadSlot::map: mapLoop(); break;
    // Never started: the peer transport receives and sends on its own.
    case ThreadSlot::receive:
    case ThreadSlot::send: break;
    }
}

// Follows the music and volume the frame asks for.
void Game::musicLoop()
{
    std::string playing;
    while (running) {
        // Sleeping at the top keeps the loop from spinning when there is no audio and the pass
        // ends at the continue.
        sleepMs(16);
        std::string name;
        float volume;
        {
            // The wishes are copied out so that the audio calls below run without the lock and
            // cannot hold up applyOptions.
            std::lock_guard guard(musicLock);
            name = wantedMusic;
            volume = wantedMusicVolume;
        }
        if (!audio)
            continue;
        if (volume < 0.01f)
            audio->stopMusic();
        else
            audio->setMusicVolume(volume, 0.0f);
        // Only a changed name starts a track; otherwise the same piece would begin again on every
        // 16 ms pass.
        if (name != playing) {
            audio->playMusic(name, "", true);
            audio->setMusicVolume(volume, 0.0f);
            playing = name;
        }
        audio->update();
    }
}

void Game::loadSavedCharacters()
{
    // A character's place in the list is also its index in the save, so a row may be marked
    // unreadable but never left out. Without that, a failure at index 1 of three would make the
    // third character answer to index 1.
    std::lock_guard guard(characterSaveLock);
    unreadableCharacters.clear();
    if (!charactersDatabase.open()) {
        noteSaveProblem(std::string("The saved characters ") + CharacterStore::defaultPath +
                        " cannot be opened: " + charactersDatabase.file().lastError() + ".");
        return;
    }
    noteDamagedFile(charactersDatabase.file(), CharacterStore::defaultPath);
    int32_t count = 0;
    const Database::Read countRead = charactersDatabase.loadCount(count);
    // A save with no count yet is a normal first start: the list stays empty and writing stays
    // allowed.
    if (countRead == Database::Read::absent)
        return;
    if (countRead == Database::Read::failed) {
        // An unknown count would make a new character's slot 0, over the
        // first one saved.
        charactersDatabase.refuseWrites();
        noteSaveProblem(std::string("The saved characters in ") + CharacterStore::defaultPath +
                        " could not be read: nothing is saved over them.");
        return;
    }
    // The cap bounds the loop when the stored count is absurdly large; the rows within it are
    // still read.
    if (count > maxStoredCharacters) {
        diagnosticLine("characters: the save claims " + std::to_string(count) + "; reading at most " +
                       std::to_string(maxStoredCharacters));
        count = maxStoredCharacters;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto character = std::make_unique<Creature>(0);
        const CharacterStore::Load loaded = charactersDatabase.load(i, *character);
        // Indices past the last stored one hold nothing: the count was wrong.
        if (loaded == CharacterStore::Load::missing)
            break;
        // Any other failure still falls through to the push below, which is what keeps the later
        // indices in step.
        if (loaded != CharacterStore::Load::loaded)
            keepUnreadableCharacter(i, loaded, *character);
        characters.push_back(std::move(character));
    }
}

// It keeps its row, so that the others keep their indices and it is seen.
void Game::keepUnreadableCharacter(int32_t index, CharacterStore::Load why, Creature& row)
{
    // loadSelectedCharacter looks in this set and refuses to play such an index.
    unreadableCharacters.insert(index);
    setEntityName(row.entity.name, "(unreadable)");
    const std::string kept = why == CharacterStore::Load::damaged
                                 ? ", and a copy is kept as \"" + CharacterStore::damagedKeyOf(index) + "\""
                                 : "";
    // The message counts from one, so index 0 is reported as Character 1.
    noteSaveProblem("Character " + std::to_string(index + 1) + " could not be read: it stays as it was in " +
                    CharacterStore::defaultPath + kept + ".");
}

bool Game::loadCharacter(int32_t index, Creature& character)
{
    // The main mutex comes first and the save lock second. Code that needs both must keep this
    // order, or two threads can each wait for the other.
    std::lock_guard worldGuard(world->mainMutex());
    std::lock_guard guard(characterSaveLock);
    if (charactersDatabase.load(index, character) != CharacterStore::Load::loaded)
        return false;
    // Every loaded character knows the recipe of the snow-berry mash.
    Item mash;
    mash.type = 1;
    mash.subtype = 7;
    // The test keeps the recipe from being added twice to a character whose save already holds it.
    // The rows loadSavedCharacters reads do not pass through here.
    if (character.player && !character.knowsItem(mash))
        character.player->items.push_back(mash);
    return true;
}

void Game::createLocalPlayer()
{
    // The creature is built outside the lock, as no other thread can reach it until addCreature
    // hands it to the world, which owns it from then on.
    auto player = std::make_unique<Creature>(1);
    setEntityName(player->entity.name, defaultPlayerName);
    player->entity.position = {0, 0, 0};
    player->displayPosition = {0, 0, 0};
    player->flightStart() = world->defaultSpawnPosition();
    player->entity.rotation = {0, 0, 0};
    player->entity.physicsFlags = 0;
    player->entity.kind = creature_kind::kPlayer;
    player->entity.level = 1;
    player->entity.classId = 1;
    player->entity.race = 1;
    player->entity.specialization = 1;
    Item weapon;
    weapon.type = 3;
    weapon.subtype = 0;
    weapon.material = 1;
    player->entity.equipment[kSlotLeftHand] = weapon;
    player->entity.equipment[kSlotRightHand] = weapon;
    player->player = std::make_unique<PlayerRecord>();
    player->setAppearanceForType(player->player.get(), false);
    // Health comes last, so that the maximum is worked out from a creature that already has its
    // class, level, weapons and player record.
    player->entity.health = player->maxHitPoints();
    std::lock_guard guard(world->mainMutex());
    world->localPlayer = world->addCreature(std::move(player));
    world->indexKnownSpecialCells();
}

void Game::loadSelectedCharacter()
{
    // Stays -1, which the range test below refuses, unless the save supplies a slot.
    int32_t slot = -1;
    {
        // This block lets the save lock go before the main mutex is taken, in keeping with the
        // order in loadCharacter.
        std::lock_guard guard(characterSaveLock);
        if (charactersDatabase.loadSlot(slot) != Database::Read::found)
            return;
    }
    // A stored slot past the list names no character: saving under it
    // would write over another one. Nor is a character that did not load
    // played, or its place would be saved over.
    if (slot < 0 || size_t(slot) >= characters.size() || unreadableCharacters.count(slot))
        return;
    {
        // loadCharacter locks the main mutex again on this same thread, so it must be a mutex its
        // owner can take twice.
        std::lock_guard guard(world->mainMutex());
        if (!loadCharacter(slot, *world->localPlayer))
            return;
        // Set only after a successful load; on any earlier return the slot keeps its former value.
        characterSlot = slot;
        world->indexKnownSpecialCells();
    }
    grantStartingRecipes(0);
    interface.buildCraftingTabs();
    refreshCraftingLists();
    traceStep("selected character");
}

// ---- The main loop's calls ---------------------------------------------------

void Game::resize(int32_t width, int32_t height)
{
    windowWidth = width;
    windowHeight = height;
    interface.relayout(width, height);
}

// ---- Settings hand-over and small operations ------------------------------------

void Game::addChatMessage(const std::u16string& text, float red, float green, float blue)
{
    // Widget and listener are independent, so a listener hears each message even when no chat
    // screen exists.
    if (interface.chatWidget)
        interface.chatWidget->addMessage(text, red, green, blue);
    if (chatListener)
        chatListener(text, {red, green, blue});
}

void Game::answerQuestion(Creature* creature, const std::string& key)
{
    // The answers go before any test, so the question is closed even if the creature that asked is
    // gone.
    if (interface.questionWidget)
        interface.questionWidget->answers.clear();
    if (!creature)
        return;
    Creature* player = world->localPlayer;
    if (!player)
        return;
    if (key == "change_specialization?") {
        // Switches between 0 and 1. A new player starts at 1, so the first change leads to 0.
        player->entity.specialization = player->entity.specialization == 0 ? 1 : 0;
        SpeechScript script;
        script.pushWord("define_specialization");
        script.pushNumber(player->entity.classId).pushNumber(player->entity.specialization);
        script.pushWord("your_specialization_is_now");
        speech.runScript(script, int32_t(uint32_t(uint64_t(creature->id))), overlays.dialogue.pages, u"");
    } else if (key == "rest_inn?") {
        const float time = world->worldState.timeOfDay;
        // The night runs across the end of the day, so its two bounds are joined with "or"; no
        // time could meet both. With 9 coins, or by day, nothing is taken and nothing is queued.
        if (player->inventory.money >= 10 && (time >= 64800000.0f || time <= 21600000.0f)) {
            player->inventory.money -= 10;
            Interaction rest;
            rest.kind = Interaction::useObject;
            rest.targetCreatureId = creature->id;
            rest.flag = 1;
            player->interactions.push_back(rest);
        }
    }
}

void Game::applyControls(const ControlBindings& edited)
{
    bindings = edited;
    bindings.write();
}

void Game::applyOptions(const Options& edited)
{
    {
        // The two locks are taken one after the other, never nested, so no order between them has
        // to be kept.
        std::lock_guard guard(world->mainMutex());
        options = edited;
        options.write();
    }
    std::lock_guard guard(musicLock);
    // The option is a percentage: 40 becomes 0.4, which musicLoop picks up on its next pass.
    wantedMusicVolume = float(edited.musicVolume) * 0.01f;
}

void Game::startWorld(int32_t seed, const std::string& name)
{
    // Only records the wish and clears out the other creatures; followWantedWorld does the actual
    // switch. Seed and name change under one lock, so a reader holding it never sees the seed of
    // one world with the name of another.
    std::lock_guard guard(world->mainMutex());
    if (world->localPlayer && world->localPlayer->player) {
        world->localPlayer->player->worldSeed = seed;
        world->localPlayer->player->worldName = name;
    }
    wantedWorldSeed = seed;
    wantedWorldName = name;
    world->removeOtherCreatures();
}

void Game::showGiftMessages(const Item& item, int32_t count, const Creature* creature)
{
    // Items of type 12 are received without a message.
    if (item.type == 12 || !creature)
        return;
    const Creature* player = world->localPlayer;
    if (creature == player) {
        if (item.type == 22)
            addChatMessage(u"You receive ", 1.0f, 0.8f, 0.3f);
        else
            addChatMessage(u"You receive ", 0.5f, 1.0f, 1.0f);
    } else {
        addChatMessage(widen(creature->entity.name) + u" receives ", 0.5f, 1.0f, 1.0f);
    }
    // The announcement is three chat messages: who receives, the item in its own colour, and a
    // closing full stop with the line break.
    std::u16string line;
    // Only these kinds show their number, such as "3 X " before the name; other items are named
    // without one, whatever the count.
    const int type = item.type;
    if ((type == 1 || type == 10 || type == 11 || type == 13 || type == 22 || type == 28) && count > 0)
        line += widen(numberToText(count)) + u" X ";
    line += speech.itemName(item);
    const bool gear = (type >= 3 && type <= 9) || type == 26;
    int32_t cellX = 0, cellY = 0;
    if (player) {
        cellX = player->entity.currentLand[0];
        cellY = player->entity.currentLand[1];
    }
    // The added 10 keeps the divisor above zero at rarity 0. At rarity 2 it is 30, so a modifier
    // of 60 earns the plus and 61 does not.
    if (gear && uint32_t(item.modifier) % (uint32_t(item.rarity) * 10u + 10u) == 0)
        line += u"+";
    if (options.showRarity && gear) {
        line += u" ";
        const int rarity = rarityInRegion(item, cellX, cellY);
        // One mark more than the rarity, so that rarity 0 still shows one.
        for (int i = 0; i < rarity + 1; ++i)
            line += u"\u00b1";
    }
    const quoral::Vector4f colour = nameColor(item, cellX, cellY);
    addChatMessage(line, colour.x, colour.y, colour.z);
    addChatMessage(u".\n", 0.5f, 1.0f, 1.0f);
}

// ---- Easing and orderings ----------------------------------------------------------

void Game::smoothTowardsPosition(WorldPosition& position, const WorldPosition& target, double elapsedMs,
                                 float rate)
{
    const float f = smoothingFactor(elapsedMs, rate);
    // The weight is applied in whole numbers, because a float could not hold large coordinates
    // exactly. At a factor of 0.5 a difference of 1000 moves the position by 500.
    const int64_t weight = fixedFromFloat(f);
    // Each difference times the 16-bit weight stays within 64 bits for any
    // two points of the world.
    position.x += (target.x - position.x) * weight / fixedOne;
    position.y += (target.y - position.y) * weight / fixedOne;
    position.z += (target.z - position.z) * weight / fixedOne;
}

void Game::smoothTowardsCoordinate(int64_t& value, int64_t target, double elapsedMs, float rate)
{
    const float f = smoothingFactor(elapsedMs, rate);
    // The step is cut towards zero: from 0 to 10 at a factor of 0.25 the value moves by 2, not
    // 2.5.
    value += int64_t(f * float(target - value));
}

float Game::smoothTowardsVector2(quoral::Vector2f& value, const quoral::Vector2f& target, double elapsedMs,
                                 float rate)
{
    const float f = smoothingFactor(elapsedMs, rate);
    value.x += (target.x - value.x) * f;
    value.y += (target.y - value.y) * f;
    // Returned so that the caller can ease something else by the same factor without working it
    // out again.
    return f;
}

// Settles the part both orderings share: filled stacks before empty ones, then items of the
// selected land before others. An empty optional means undecided, and the caller goes on to its
// own rule.
std::optional<bool> Game::emptyOrSelectedFirst(const ItemStack& a, const ItemStack& b) const
{
    const bool aEmpty = a.count <= 0 || a.item.type == 0, bEmpty = b.count <= 0 || b.item.type == 0;
    if (aEmpty != bEmpty)
        return bEmpty;
    // Both are empty here. Sorting needs equal elements to compare false in both directions, so
    // neither comes first.
    if (aEmpty)
        return false;
    // Without an inventory screen no land is selected.
    const InventoryWidget* screen = interface.inventoryWidget;
    if (!screen)
        return std::nullopt;
    const auto [cellX, cellY] = screen->shownBiomeCell;
    const bool aHere = a.item.cellX == cellX && a.item.cellY == cellY;
    const bool bHere = b.item.cellX == cellX && b.item.cellY == cellY;
    if (aHere != bHere)
        return aHere;
    return std::nullopt;
}

bool Game::compareInventoryOrder(const ItemStack& a, const ItemStack& b) const
{
    if (const std::optional<bool> first = emptyOrSelectedFirst(a, b))
        return *first;
    // Lower types come first, and subtypes decide within a type; stacks alike in both count as
    // equal.
    if (a.item.type != b.item.type)
        return a.item.type < b.item.type;
    return a.item.subtype < b.item.subtype;
}

bool Game::compareCraftingOrder(const ItemStack& a, const ItemStack& b) const
{
    if (const std::optional<bool> first = emptyOrSelectedFirst(a, b))
        return *first;
    const Creature* player = world->localPlayer;
    // Without a player nobody can be asked what is usable, so the remaining stacks count as equal.
    if (!player)
        return false;
    const bool aUsable = player->canUseItem(a.item), bUsable = player->canUseItem(b.item);
    if (aUsable != bUsable)
        return aUsable;
    // Greater than, not less than: the stronger item comes first among those that are equally
    // usable.
    return powerFactor(a.item, *player, a.item.validUpgradeCount()) >
           powerFactor(b.item, *player, b.item.validUpgradeCount());
}

void Game::appendItemKey(const Item& item, std::vector<int32_t>& key)
{
    // Each item adds exactly five numbers, so keys of several items can be joined without a
    // separator. Land and upgrades are left out: items differing only in those give the same key.
    key.insert(key.end(), {int32_t(item.type), item.subtype, item.modifier, int32_t(item.material),
                           int32_t(item.rarity)});
}

// ---- Texts and values ------------------------------------------------------------------

std::string numberToText(int32_t number)
{
    return std::to_string(number);
}

// The argument's type picks the overload and with it the kind of string: int32_t gives a narrow
// one, uint64_t a UTF-16 one. An int64_t fits neither better and would not compile, which is where
// decimalText serves.
std::u16string numberToText(uint64_t number)
{
    return widen(std::to_string(number));
}

std::u16string decimalText(int64_t number) { return widen(std::to_string(number)); }

// Steps grow coarser with distance and always round down: 47 gives "40 m", 847 gives "800 m", 1250
// gives "1.2 km".
std::u16string distanceText(int32_t metres)
{
    std::string text;
    if (metres <= 9)
        text = std::to_string(metres) + " m";
    else if (metres < 500)
        text = std::to_string(metres / 10 * 10) + " m";
    else if (metres < 1000)
        text = std::to_string(metres / 100 * 100) + " m";
    else {
        const int32_t k = metres / 1000;
        // For 1250 this is 12 - 10 = 2. For 3050 it is 30 - 30 = 0, and the text is then plain "3
        // km".
        const int32_t tenths = metres / 100 - 10 * k;
        if (metres > 9999 || tenths == 0)
            text = std::to_string(k) + " km";
        else
            text = std::to_string(k) + "." + std::to_string(tenths) + " km";
    }
    return widen(text);
}

// Cuts rather than rounds: 9999 stays whole, 12,345 becomes "12.3K" and 1,270,000 becomes "1.2M".
// Negative numbers are below 10,000 and so are written in full.
std::u16string shortNumberText(int32_t n)
{
    std::string text;
    if (n >= 1000000)
        text = std::to_string(n / 1000000) + "." + std::to_string(n / 100000 % 10) + "M";
    else if (n < 10000)
        text = std::to_string(n);
    else
        text = std::to_string(n / 1000) + "." + std::to_string(n / 100 % 10) + "K";
    return widen(text);
}

void setFlagBits(EntityData& entity, int32_t mask, bool on)
{
    // Only the low 16 bits of the mask count: 0x10001 touches bit 0 alone.
    const uint16_t bits = uint16_t(uint32_t(mask));
    if (on)
        entity.actionVariant = uint16_t(entity.actionVariant | bits);
    else
        entity.actionVariant = uint16_t(entity.actionVariant & ~bits);
}

double smoothingFactorDouble(double elapsedMs, float rate)
{
    // Each step stands for a hundredth of a millisecond, so 16 ms takes 1600 rounds of the loop.
    // Less than one step gives 0, which also keeps the division below from dividing by zero.
    const int64_t steps = int64_t(elapsedMs * 100.0);
    if (steps <= 0)
        return 0.0;
    const double k = double(rate / 100.0f);
    double s = 0.0;
    // The value chases a target that itself climbs evenly from 0 to 1 over the elapsed time. With
    // two steps and a rate of 50, k is 0.5: s goes to 0.25, then by (1 - 0.25) * 0.5 to 0.625.
    for (int64_t i = 0; i < steps; ++i)
        s += (double(i + 1) / double(steps) - s) * k;
    return s;
}

} // namespace zarn
