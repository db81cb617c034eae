#pragma once

// The running game and what the process entry hands it. Find a declaration
// by its section; each "// ----" heading below names one, and the folder
// that defines it:
//   WorldInfo, ThreadSlot, GameSetup: the world list's entries, the worker
//     threads' slots, what the entry and the tests put in place
//   Game
//     What the main loop calls
//     Settings hand-over and small operations
//     The multiplayer screen's friends and links
//     Saves; Easing, and the orders of the inventory and crafting lists
//     Keyboard, mouse and pad (game/input/)
//     The local player's controls (game/control/)
//     Members: the services, settings, input state, camera and map view
//     The frame and the camera (game/frame/)
//     Overlays: name tags, speech bubbles, item tooltips (game/overlays/)
//     Item lists, trading and crafting clicks (game/items/)
//     Worker loops and saves (game/threads/, game/saves/)
//     The start menu's actions and the friends list (game/frontend/)
//     Effects, received events, music and the HUD's slots
//     The game's side of the network (game/net/)
//     Private: construction steps, and the steps of runFrame and of
//       mouseButtonDown
//   Small operations the game's texts and values share

#include "core/math/matrix.h"
#include "core/math/world_position.h"
#include "core/records/block.h"
#include "core/records/entity_data.h"
#include "core/records/inventory.h"
#include "core/records/item.h"
#include "core/storage/character_store.h"
#include "game/control/player_control.h"
#include "game/control_bindings.h"
#include "game/display_mode_list.h"
#include "game/effects/effects.h"
#include "game/frame/frame_state.h"
#include "game/input/input_screens.h"
#include "game/key_name_table.h"
#include "game/net/game_peers.h"
#include "game/net/peer_request_callback.h"
#include "game/options.h"
#include "game/play/play_state.h"
#include "game/saves/closing_save_record.h"
#include "game/overlays/overlay_state.h"
#include "game/sound_slots.h"
#include "interface/interface.h"
#include "interface/screens/settings/friend_links.h"
#include "net/client.h"
#include "net/host.h"
#include "platform/files/content_folder.h"
#include "render/frame/lights.h"
#include "render/frame/particle.h"
#include "speech/speech.h"
#include "world/trade/formula.h"
#include "world/world_update.h"
#include "world/zone_object_ref.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gfx {
class D3D11Renderer;
struct FrameArguments;
class Graphics;
}
namespace platform {
class PeerTransport;
}
namespace platform::online {
class Identity;
}
namespace quoral {
class Engine;
class Widget;
}

namespace zarn {

class Audio;
class BaseWidget;
struct GroundItem;
class Creature;
class InventoryWidget;
struct ItemClick;
struct PlayerRecord;
class Sprite;
class SpriteManager;
class World;
class WorldMap;

// One entry of the world list: an owned thumbnail model (may be null), the
// name, the seed and one more value.
struct WorldInfo {
    virtual ~WorldInfo();
    std::unique_ptr<Sprite> thumbnail;
    std::string name;
    int32_t seed = 0;
    int32_t extra = 0;
};

// The game's worker threads, by their slot. Six are started; the receive
// and send slots never hold a thread.
enum class ThreadSlot : int32_t { generation, chunk, map, ai, music, receive, send, host };
inline constexpr int32_t threadSlotCount = 8;
const char* threadName(ThreadSlot slot);

// What the process entry hands the game besides the objects it owns, and
// what tests put in place of a worker's loop.
struct GameSetup {
    // The local player's identity; null in tests that need none.
    const platform::online::Identity* identity = nullptr;
    // The peer services (friends, sessions); null while there are none.
    platform::PeerTransport* peers = nullptr;
    // Runs first on every worker thread, when set; the thread's own loop
    // follows only when it answers false.
    std::function<bool(class Game&, ThreadSlot)> threadBody;
    // Told each construction and destruction step by name, when set.
    std::function<void(const std::string&)> trace;
    // Whether the host keeps the zones round its players, and the client
    // receives, on threads of their own; tests that drive those passes
    // themselves turn them off.
    bool networkThreads = true;
};

// The running game: one per process, made by the process entry after the
// top-level objects and deleted by it first. It holds the services of play
// (speech, interface, host, client), the player's settings and bindings, the
// input state, the camera and map view, the character saves and the worker
// threads. Members are public: the parts of the game that act on it each
// own their share of them.
class Game {
public:
    Game(World* world, WorldMap* worldMap, gfx::D3D11Renderer* renderer, quoral::Engine* engine, Audio* audio,
         const Options& options, const DisplayModeList& displayModes, GameSetup setup = {});
    virtual ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- What the main loop calls ------------------------------------------

    // One frame of play with the elapsed milliseconds (at most 1,000 are
    // used). The world and everything it shows are not run yet: the frame
    // takes the world's lock for the time of a frame and keeps the clock.
    void update(double elapsedMs);
    void keyDown(int32_t virtualKey);
    void keyUp(int32_t virtualKey);
    void charInput(char16_t unit);
    void mouseButtonDown(int32_t button);
    void mouseButtonUp(int32_t button);
    void mouseWheel(int32_t step);
    void resize(int32_t width, int32_t height);
    bool quitRequested() const { return quitFlag.load(); }
    void requestQuit() { quitFlag = true; }
    // Quits with the exit code the process ends with: not 0 when the game
    // cannot run (its interface did not build).
    void requestQuit(int32_t exitCode)
    {
        quitExitCode = exitCode;
        quitFlag = true;
    }
    std::atomic<int32_t> quitExitCode{0};

    // ---- Settings hand-over and small operations ---------------------------

    // The answer to a trainer's or innkeeper's question.
    void answerQuestion(Creature* creature, const std::string& key);
    // Takes the edited bindings and writes "controls.cfg".
    void applyControls(const ControlBindings& edited);
    // Takes the edited options and writes "options.cfg"; the music follows
    // the new volume.
    void applyOptions(const Options& edited);
    // Asks for the world of this seed and name; the frame notices.
    void startWorld(int32_t seed, const std::string& name);
    void showGiftMessages(const Item& item, int32_t count, const Creature* creature);
    static std::u16string featText() { return u"FEAT!"; }
    // A line for the chat box, channels 0..1; a text without a final line
    // feed leaves its row open for the next. Whoever listens (the action
    // report, a test) hears it as well; a game without screens shows it
    // nowhere else.
    void addChatMessage(const std::u16string& text, float red, float green, float blue);
    std::function<void(const std::u16string& text, const quoral::Vector3f& colour)> chatListener;

    // ---- The multiplayer screen's friends and links ------------------------
    // (interface/screens/settings/multiplayer_links.cpp) The host keeps the
    // invitations it sent and its connections, the client the invitations
    // it received and the host it plays on.

    // The player's immediate friends with a valid id: the peer services'
    // list (friendList) when there are peer services, else the identity
    // file's, in its order.
    std::vector<FriendEntry> friendEntries() const;
    FriendFacts friendFacts(uint64_t id) const;
    // Whether the friend's game answers: the peer transport asks it (a
    // handshake); without peer services every friend counts as playing.
    bool friendPlaysThisGame(uint64_t id) const;
    void inviteFriend(uint64_t id);
    void kickFriend(uint64_t id);
    void joinFriend(uint64_t id);
    void returnToOwnHost();


    // ---- Saves -------------------------------------------------------------

    // The character at the save index into the creature; false when there
    // is none or it is damaged (the creature then keeps what it had).
    bool loadCharacter(int32_t index, Creature& character);
    // At most this many stored characters are read, however many the save
    // claims: a count beyond what any player makes is damage.
    static constexpr int32_t maxStoredCharacters = 1000;

    // ---- Easing ------------------------------------------------------------

    static void smoothTowardsPosition(WorldPosition& position, const WorldPosition& target, double elapsedMs,
                                      float rate);
    static void smoothTowardsCoordinate(int64_t& value, int64_t target, double elapsedMs, float rate);
    static float smoothTowardsVector2(quoral::Vector2f& value, const quoral::Vector2f& target, double elapsedMs,
                                      float rate);
    // Inventory order: filled before empty, the selected biome cell's items
    // first, then by type and subtype.
    bool compareInventoryOrder(const ItemStack& a, const ItemStack& b) const;
    // Usable-item lists: filled before empty, the selected cell's first, what
    // the local player can use first, then the most powerful for it first.
    bool compareCraftingOrder(const ItemStack& a, const ItemStack& b) const;
    // What both orders put first: filled before empty, then the selected
    // cell's items; nothing when that does not tell the two apart.
    std::optional<bool> emptyOrSelectedFirst(const ItemStack& a, const ItemStack& b) const;
    static void appendItemKey(const Item& item, std::vector<int32_t>& key);

    // ---- Keyboard, mouse and pad (game/input/) -----------------------------
    // Each takes the world's lock where it touches the world or the player.

    // The cursor while a window is open, else the relative mouse motion.
    void mouseMove(float x, float y);
    void setActionState(int32_t action, uint8_t pressed);
    // Sticks shorter than 0.2 read as centred.
    void setMoveStick(float x, float y);
    void setLookStick(float x, float y);
    bool isCapturingBinding() const;
    void bindCapturedInput(const ControlBinding& binding);
    void endBindingCapture();
    bool isAnyWindowOpen() const;
    void closeAllWindows();
    // The input's records of open screens and the inventory screen's flag
    // copied from the interface (interface/input/game_windows.cpp).
    void mirrorInterfaceWindows();
    // What the frame asks of the interface's screens: the start menu or the
    // character selection (the menu pose), those or the character creation
    // (the front end); the whole interface hidden (F4), and with it or on
    // its own the HUD. A game without a scene engine shows none of them.
    bool isMenuPoseShown() const;
    bool isFrontEndShown() const;
    bool isInterfaceHidden() const;
    bool isHudHidden() const;
    // Whether the frame leaves out the map overlay and the HUD's models.
    bool hudModelsHidden(bool frontEnd) const;
    void turnCamera(float horizontal, float vertical);
    void runChatLine(const std::u16string& line);
    // The chat line's one typing state: the chat box's when the interface
    // has one, else the input's record. Setting it keeps the other records
    // (the input's, the controller's) in step; closing it empties the line.
    bool isChatTyping() const;
    void setChatTyping(bool typing);
    void relayoutInterface();
    // Hands the requests the handlers wrote into `screens.calls` to the
    // built interface's widgets (game/input/screen_calls.cpp).
    void deliverScreenCalls();
    InputScreens screens;
    // Typed chat lines for the client to send to the other players.
    std::list<ChatMessage> clientChat;

    // ---- The local player's controls (game/control/) ------------------------

    // The deeds of the held and pressed actions, once a frame under the
    // world's main lock, with the creatures the frame found near the player.
    void controlPlayer(double elapsedMs, const std::vector<CandidateCreature>& candidates);
    // The movement vector, jumps and the roll; run by controlPlayer.
    void movePlayer(double elapsedMs);
    // The (bag, slot) of every consumable stack the local player carries.
    std::vector<std::pair<int32_t, int32_t>> consumableSlots() const;
    PlayerControl playerControl;
    ControlHooks controlHooks; // set by the parts that own the chat, sounds, prompt and item use
    int32_t quickItemIndex = 0;
    // The left mouse button as the game's button handlers last heard it.
    bool leftMouseHeld = false;
    // The inventory screen shows, as the frame last found it.
    bool inventoryScreenVisible = false;
    // The quick-item ring (the HUD's selector) is open.
    bool ringMenuVisible = false;
    std::u16string useButtonInfo;
    std::array<float, 4> useButtonInfoColour{1, 1, 1, 1};
    Item useSlotItem;

    // ---- Members -----------------------------------------------------------

    World* world;                   // the client's copy; not owned
    WorldMap* worldMap;             // not owned; null until the world map exists
    gfx::D3D11Renderer* renderer;   // not owned
    quoral::Engine* engine;         // the scene library's; not owned
    Audio* audio;                   // not owned
    GameSetup setup;                // before the services: their making is traced
    // Made before and gone after the host and the client, whose workers
    // make the last saves as the game closes.
    ClosingSaveRecord closingSaves{"Save"};
    KeyNameTable keyNames;
    Speech speech;
    Interface interface;
    GamePeers peers; // what the host and the client speak through
    Host host;
    Client client;
    int32_t selectedWorld = 0;
    std::vector<std::unique_ptr<Creature>> characters; // position = save index
    std::vector<std::unique_ptr<WorldInfo>> worlds;
    Inventory craftingBags; // a bag per crafting tab: (makeable count, product)
    Inventory tradeBags;    // the trader's stock (bag 0) or buy-back (bag 1)
    std::map<int64_t, int32_t> craftingCountsA;
    std::map<int64_t, int32_t> craftingCountsB;
    std::atomic<bool> padInUse{false};
    PeerRequestCallback p2pSessionRequestCallback;
    WorldUpdate receivedEvents;
    std::array<uint8_t, numActions> actionStates{};
    std::array<uint8_t, 256> keyStates{};
    Options options;           // written under the world's main lock
    ControlBindings bindings;
    std::mutex characterSaveLock; // around every characters-database call
    std::mutex musicLock;         // guards wantedMusic and wantedMusicVolume
    // Held through a whole followWantedWorld: the generation thread and a
    // developer's direct entry may both move the worlds at once, and the
    // second would close a save the first is still writing.
    std::mutex worldSwitchLock;
    // Set to end the program; the main loop sees it.
    std::atomic<bool> quitFlag{false};
    quoral::Vector2f moveStick{0, 0};
    quoral::Vector2f lookStick{0, 0};

    // Camera: pitch, roll, yaw in degrees; distance in blocks.
    std::array<double, 3> cameraAngles{90, 0, 180};
    std::array<double, 3> cameraTargetAngles{90, 0, 180};
    float cameraDistance = 8.0f;
    float cameraTargetDistance = 8.0f;
    WorldPosition cameraPosition{};
    WorldPosition cameraFocus{};
    int64_t drawingOriginX = 0;
    int64_t drawingOriginY = 0;
    float cameraShake = 0.0f;
    quoral::Matrix cameraMatrix;
    quoral::Matrix viewMatrix;
    quoral::Matrix shakenViewMatrix;
    quoral::Matrix projectionMatrix;
    // The point the shaken view is taken from (the drawing origin's point):
    // what is turned by that view is first made blocks from here.
    WorldPosition viewOrigin() const
    {
        return {int64_t(0 - uint64_t(drawingOriginX)), int64_t(0 - uint64_t(drawingOriginY)), 0};
    }

    // World map view.
    int32_t mapZoom = 3;
    WorldPosition mapTarget{};
    WorldPosition mapView{};
    bool mapViewMoved = false;
    quoral::Vector2f mapPlacement{0.8f, 0.8f};
    float mapScale = 1.0f;

    // Hover and interaction, rebuilt each frame.
    int64_t hoveredCreatureId = 0;
    int64_t interactionTargetId = 0;
    ZoneObjectRef hoveredGroundItem{2147483647, 2147483647, 0};
    ZoneObjectRef hoveredObject{2147483647, 2147483647, 0};
    bool crosshairOnCreature = false;
    bool mouseDragged = false;
    int64_t tradePartnerId = 0;
    int32_t tradeVendorKind = 0;

    std::array<std::thread, threadSlotCount> threads;
    std::string wantedMusic;        // guarded by musicLock
    float wantedMusicVolume = 1.0f; // guarded by musicLock
    int32_t successTimer = 0;       // ms
    // Set from construction until destruction begins; every worker loops
    // while it holds.
    std::atomic<bool> running{false};
    int32_t wantedWorldSeed = 123;
    std::string wantedWorldName = "world";
    int32_t mapMarkerIndex = 0;
    float craftingProgress = -1.0f;
    float craftingRate = 0.001f;
    Item craftingFormula;
    std::list<ChatMessage> chatQueue;
    std::vector<ItemStack> buyBackList;
    ItemStack* portalStoneInUse = nullptr;
    std::vector<std::pair<int32_t, int32_t>> zoneRequests;
    int32_t characterSlot = -1;
    CharacterStore charactersDatabase;
    // The saved characters that did not load, by index: shown and kept, but
    // never played nor saved over.
    std::set<int32_t> unreadableCharacters;
    // The slot whose last save failed (-1 for none): continuing it must not
    // load the older save over what the player has done since.
    std::atomic<int32_t> failedSaveSlot{-1};
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t frames = 0;      // frames run since the game began
    double lastFrameMs = 0.0; // the last frame's elapsed time as the frame used it

    // ---- The frame and the camera (game/frame/) ----------------------------

    // The steps of the frame, in order; the camera; crafting by holding the
    // button; sounds in the world as the camera hears them.
    void runFrame(double dt);
    void updateCamera(double dt);
    // With the pad, the open map pans by the move stick under a cursor
    // parked at the map's place.
    void panMapByPad(double dt);
    // The map's cursor tells how far the marker lies, while both show.
    void showMapDistance();
    // Crafting by holding the recipe panel's button (game/items/crafting.cpp).
    void updateCraftingProgress(double dt);
    bool craftButtonHeld();
    void startCrafting();
    void showCraftingProgress();
    void showRecipePanelWithCraftingScreen();
    void chooseRecipe();
    // Travel on the world map (game/items/flights.cpp).
    void openTravelMap();
    void leaveTravelModeWithTheMap();
    void openMapForPortalStone(ItemStack* stone);
    void flyOrBuyFlight();
    void preloadSounds();
    void playSoundAt(int32_t slot, const WorldPosition& position, float volume, float pitch);
    void playSoundAtCamera(int32_t slot);
    // The world is the one asked for (not being reset to another).
    bool isWantedWorld() const;

    SoundSlots soundSlots{audio, platform::contentPath("Sounds") + "/"};
    // ---- Overlays: name tags, speech bubbles, item tooltips (game/overlays/) ----

    // Tags and life bars over the frame's creatures, farthest first.
    void drawNameTags(const std::vector<CandidateCreature>& candidates);
    // Bubbles over talking creatures and the player's own dialogue box.
    void drawSpeechBubbles(double elapsedMs);
    // The speaker's pages in its bubble (questions to the question box).
    void showSpeech(Creature* speaker, Creature* listener, const std::vector<SpeechPage>& pages);
    // The character's words to the local player, as the world makes them,
    // in its bubble; false when it has nothing to say. World's lock held.
    bool speakToPlayer(Creature& speaker);
    // The item's description drawn into the widget from (x, y); the
    // cursor after its last line (also written to `cursor`).
    quoral::Vector2f& itemTooltip(quoral::Vector2f& cursor, BaseWidget* widget, const Item* item, int32_t spare,
                                  int32_t x, int32_t y, float scale, int32_t wrapWidth, bool showName,
                                  bool showClasses, bool spareFlag, const GroundItem* ground, const Item* compare);
    OverlayState overlays;

    // The player's own dialogue box (the speech window) shows while it
    // holds pages; its creature is the one it speaks for.
    bool isSpeechWindowShown() const { return !overlays.dialogue.empty(); }
    // The question box: shown while it has answers, unless a character is
    // still speaking to the player; dismissed, it drops them.
    void showQuestionBox();
    void dismissQuestion();

    FrameHooks frameHooks;
    FrameMemory frameMemory;
    std::vector<TargetCandidate> targetCandidates;
    std::vector<Particle> debrisParticles;
    std::vector<GameLight> sparks;
    float soundsDanger = 0.0f;       // 0 … 1, raised by explosions near the player
    float fieldOfView = 0.8726647f;  // radians, eased toward 50 or 30 degrees
    int32_t craftingCounterA = -1;   // the formula details window's counters
    int32_t craftingCounterB = 0;
    int32_t mapZoomLevels = 9;       // the world map's levels

    // ---- Item lists, trading and crafting clicks (game/items/) --------------
    // Main thread; every change to the local player takes the world's lock.

    void refreshCraftingLists();
    void fillCraftingTab(int32_t tab, const std::vector<Formula>& formulas);
    void sortInventory();
    void refreshTradeLists();
    void useItem(ItemStack* stack);
    void craftItem();
    // A tab change of an item screen: the trade screen's lists follow it.
    void onInventoryTabChanged(InventoryWidget* screen);
    // (bag, slot) of the hovered stack, (-1, -1) none.
    std::pair<int32_t, int32_t> hoveredInventorySlot() const;
    // The equipment slot under the mouse with an item in it, -1 none.
    int32_t hoveredEquipmentSlot() const;
    const Item* hoveredEquipment() const;
    const Item* hoveredRecipe() const;
    const Item* hoveredTradeItem() const;
    const Item* selectedEnchantItem() const;
    // The name the inventory shows for a land: its biome's, named.
    std::u16string landName(int32_t x, int32_t y) const;
    // Points the item screens at the inventories they show.
    void pointItemScreens();
    // Hands the controller's quick item and the frame's crafting to the
    // calls above.
    void installItemHooks();
    // The item the preview describes this frame, chosen by
    // updateInventoryPanel: none while `shown` is false.
    struct ItemPreview {
        bool shown = false;
        Item item;
        int32_t count = 1;
        bool ground = false;    // the item lies on the ground
        Item comparison;        // the worn item it is compared with; type 0 none
        int32_t source = -1;    // the screen it came from (ItemPreviewSource), -1 none
    };
    enum ItemPreviewSource : int32_t { previewRing, previewMap, previewInventory, previewEquipment,
                                       previewCrafting, previewVendor, previewRecipe, previewEnchant,
                                       previewGround };
    void updateInventoryPanel();
    ItemPreview itemPreview;
    Formula craftingRecipe; // the chosen recipe with its ingredients
    // The equipment slot under the mouse, -1 none: asked of the interface's
    // slot pictures unless set (tests set their own).
    std::function<int32_t()> equipmentSlotUnderMouse;
    uint32_t lastPressMs = 0;  // the time of the last button press
    bool hasPressed = false;   // a press happened before
    bool enchantShownAtPress = false;
    std::function<uint32_t()> pressClock; // ms; tests set their own

    // ---- Worker loops and saves (game/threads/, game/saves/) ----------------

    // The thread bodies; each loops while `running` holds and does its last
    // act when it ends. The chunk loop meshes through this graphics (null:
    // the world's model graphics).
    void chunkLoop(gfx::Graphics* graphics = nullptr);
    void generationLoop();
    void hostLoop();
    void mapLoop();
    void aiLoop();
    // One pass of each, on the calling thread, with the time given.
    // The zones listed for meshing.
    std::vector<std::pair<int32_t, int32_t>> chunkPass(gfx::Graphics* graphics);
    // The zones asked for; the character is saved when due.
    std::vector<std::pair<int32_t, int32_t>> generationPass(uint32_t now, uint32_t& lastSave);
    // The milliseconds to sleep after a host tick that began at `now` and
    // ended at `end`.
    static uint32_t hostSleep(uint32_t now, uint32_t end);
    // The host pass: ticks the host unless the player is elsewhere; the
    // milliseconds to sleep.
    uint32_t hostPass(uint32_t now, uint32_t& last, const std::function<uint32_t()>& clock);
    void mapPass(uint32_t now, uint32_t& lastPrune);
    static uint32_t aiSleep(uint32_t start, uint32_t end);
    // The block position the worker threads work around: the player's, or
    // its flight destination while it flies to a flight point. Main lock held.
    std::pair<int64_t, int64_t> workCentre(bool towardZero) const;
    // Whether the start menu, character selection or character creation is
    // up: no periodic save meanwhile. Set by the interface.
    std::atomic<bool> frontEndShown{false};
    // Set once the generation thread has been joined at shut-down: the
    // chunk thread unloads the zones only after it, so that no zone the
    // generation thread was still making stays loaded.
    std::atomic<bool> generationEnded{false};
    // The milliseconds of the worker loops' timers; tests set their own
    // before the game is made.
    static std::function<uint32_t()>& workerClock();

    // Stores the local player under the character slot; nothing for a
    // negative slot. A failed save is told to the player.
    void saveCharacter();
    // The save problems met since the last call (on any thread), told to the
    // player on the main thread: in the chat box in light red while they
    // play; in the front end, where the chat box is hidden, they are
    // returned for a message box. Those of the last close come first, and
    // their record goes once they are told.
    std::vector<std::string> tellSaveProblems();
    static constexpr float saveProblemColour[3] = {1.0f, 0.6f, 0.6f};
    // Stores the world record of the entry under the index in the worlds
    // database, with a fresh thumbnail when it describes the running world.
    void saveWorldInfo(int32_t index, WorldInfo* info, bool lockWorld);
    // The record stored for a world entry.
    static std::vector<uint8_t> worldRecord(const WorldInfo& info);
    // The entry a stored record describes; null when it is damaged. Its
    // thumbnail is meshed for drawing with the models' device, when given.
    static std::unique_ptr<WorldInfo> readWorldRecord(const std::vector<uint8_t>& record,
                                                      const SpriteManager* models = nullptr);
    // Opens "Save/worlds.db" and reads the world list back. A record that
    // does not read is kept aside under "<index>.damaged" and the list is
    // stored again without it; a list that cannot be read at all is never
    // written over this session. The player is told of either.
    void loadWorlds(const std::string& path = "Save/worlds.db");
    // The world list's writes, which stop once it could not be read; a
    // failed one is told to the player.
    void storeInWorldList(const std::string& key, const std::vector<uint8_t>& value);
    void storeWorldCount(int32_t count);
    void removeFromWorldList(const std::string& key);
    bool worldListRefused = false;
    // The character slot after the character at the index was deleted.
    void characterDeleted(int32_t index);
    // A new thumbnail of the running world: the world map's tiles round the
    // player at the map's zoom level; null while the map has none there.
    std::unique_ptr<Sprite> runningWorldThumbnail() const;
    Database worldsDatabase;

    // ---- The start menu's actions and the friends list (game/frontend/) ----
    // Each is a button of the front end's screens (interface/) or a call of
    // the window; all run on the main thread.

    void goBack();
    void showDeleteCharacter();
    void showDeleteWorld();
    // The selected row's character, or a new one on the empty row.
    void selectCharacter();
    void createCharacter();
    // Shows the world list once a character is chosen or made.
    void showWorldSelection();
    // The start menu's "Continue": the selected character, loaded again,
    // in the world it was saved in; after a failed save, the character as
    // it stands, with a word to the player.
    void continuePlaying();
    void deleteCharacter();
    void selectWorld();
    // Refuses a name that could name a file outside the save folder.
    void createWorld();
    void deleteWorld();
    void toggleWorldList();
    void returnToMenu();
    void centreMapOn(int32_t x, int32_t y);
    // The class's kit, with modifiers seeded from the player's account, and
    // the starting recipes. World's lock held.
    void outfitNewCharacter();
    // A new character's kit belongs to the land it stands in, where its
    // inventory opens: made in the menu, the kit is moved to the land of
    // the start in the world entered. World's lock held.
    static void moveKitToCurrentLand(Creature& player);
    // The starting recipes not yet known, of the rarity.
    void grantStartingRecipes(int32_t rarity);
    // A new character straight into a new world of the seed, as the front
    // end's buttons make one (the developer setting DRAVENMOOR_START_WORLD).
    void enterNewWorld(int32_t seed);
    // The local player's money set to this many coins (a developer's start).
    void giveStartingCoins(int32_t coins);
    // Puts the world on the wanted seed and name when it is on others; a new
    // character then starts at the new world's start. Worker thread, or the
    // main thread when a new world is entered directly; one at a time.
    void followWantedWorld();
    // The 3 × 3 zones round the player are generated and meshed in the
    // wanted world.
    bool isNeighbourhoodMeshed() const;
    // A peer's request to connect: accepted only from a friend. On the
    // thread that runs the peer callbacks.
    void onP2PSessionRequest(uint64_t requester);
    void sessionRenewed(uint64_t peer);
    void refreshFriendList();
    // The multiplayer screen's list, in the peer service's order.
    std::vector<FriendEntry> friendList;
    // What the interface's screens do for these actions, once they can.
    struct FrontEndHooks {
        std::function<void(Game&)> rebuildCharacterList;
        std::function<void(Game&)> rebuildWorldList;
        // The style widget's choices reset and applied to the new character;
        // unset, the character is outfitted directly.
        std::function<void(Game&)> resetStyleAndPreview;
    } frontEndHooks;
    bool newCharacterAwaitsWorld = false; // main lock
    // Notes which front-end screens show, for the frame and the periodic save.
    void noteFrontEndScreens();
    void resetCamera(bool yawZero);
    // At the world's start position: its start cell, the ground there, and
    // the land of that place. World's lock held.
    void placeAtStart(Creature& player);
    void enterChosenWorld(int32_t seed, const std::string& name);
    // ---- Effects, received events, music and the HUD's slots ---------------
    // (game/effects/, game/events/, game/play/; their frame and controller
    // hooks are installed by installPlaySideHooks)

    void updateParticles(int32_t dt);
    void updateSparks(int32_t dt);
    void projectFloatingTexts(int32_t dt);
    void showCombatTexts();
    void spawnAmbientParticles(int32_t dt);
    void showGainTexts(int64_t experienceBefore, int32_t levelBefore);
    // What the host sent and the world's own tick: blocks, zones, effects,
    // chat, hits and kills; then bursts, sounds and pick-ups.
    void applyReceivedEvents();
    void applyTickEvents();
    // About half the surface voxels of the model fly off as debris; nothing
    // for a null model.
    void burstModel(const Sprite* model, const quoral::Matrix& placement, const quoral::Vector4f& tint,
                    int32_t kind);
    // What the Use action would do now, shown on the Use button; a new press
    // does it. False when there is nothing to prompt.
    bool updateInteraction(ControlOutput& out);
    Interaction& requestCreatureInteraction(const Creature& creature);
    void chooseMusic(double dt);
    void updateLandPanel();
    void refreshSlotLabels();
    void refreshSkillSlots();
    // The quick-item slot, and the ring (the interface's selector node) that
    // chooses its item: shown, stepped, turned and written to its nodes
    // (game/play/quick_item_ring.cpp).
    void showQuickItemSlot();
    void updateQuickItemRing(double dt);
    bool ringShown() const;
    void showRing(bool shown);
    void followRingNode();
    void stepRing(double dt);
    void turnRing(double dt, int32_t itemCount);
    void writeRingNodes();
    void handRingToRenderer(gfx::FrameArguments& frame);
    // The Use slot as the controller and the prompt left it this frame.
    void showUseSlot();
    // The player panel and the action slots give way to the open world map;
    // a slot with nothing to say stays hidden.
    void showHudPanels();
    void toggleCraftingAt(int32_t tab);
    void showBesideInventory(quoral::Widget* screen);
    void tellLoreNear(int32_t cellX, int32_t cellY);
    void openTreasureChest(Creature& player, const CellPair& cell, const Item& treasure);
    void installPlaySideHooks();
    std::vector<FloatingText> floatingTexts;
    PlayState play;
    int32_t moneyBefore = 0;          // at the start of the frame
    int32_t coinsBefore = 0;
    std::array<int32_t, 2> landBefore{0, 0};

    // ---- The game's side of the network (game/net/) -------------------------

    // What the client asks of the game: chat lines for the chat list, lines
    // for the chat box, the zones still waiting for their host's contents.
    ClientHooks clientHooks();
    // The frame's client step, the world's lock held: the typed chat lines
    // handed to the client, then its update.
    void updateClient();
    // Keeps the host's world on the seed of the world the player is in: a
    // host on other land would send creatures that stand on nothing. The
    // client then joins its own host again. Worker or main thread.
    void keepHostOnWantedWorld();
    // Set when the host's world was put on another seed; the next client
    // step joins the own host anew.
    std::atomic<bool> rejoinOwnHost{false};
    // The client plays on another player's host, as the main thread last
    // saw it: the host thread reads this rather than the client's own state.
    std::atomic<bool> playingElsewhere{false};

private:
    void traceStep(const std::string& step);
    void startThread(ThreadSlot slot);
    void runThread(ThreadSlot slot);
    void createLocalPlayer();
    void loadSavedCharacters();
    void keepUnreadableCharacter(int32_t index, CharacterStore::Load why, Creature& row);
    void loadSelectedCharacter();
    bool keepWorldRecordAside(int32_t index, const std::vector<uint8_t>& record, const std::string& path);
    void rewriteWorldList(int32_t storedCount);
    void refuseWorldListWrites(const std::string& path);
    static void noteDamagedFile(const Database& file, const std::string& path);

    // The steps of runFrame (game/frame/frame_update.cpp).
    void poseOnMenus(Creature* player, double dt, bool frontEnd);
    void clearHoverAndZoomMap(Creature* player);
    void stepWorld(Creature* player, double dt, bool frontEnd);
    void tellClearedPlace(Creature* player, int32_t regionX, int32_t regionY);
    void followMapTarget(const EntityData& me, double dt);
    void gatherTargetCandidates(const EntityData& me);
    void faceSpeechPartner(Creature* player);
    void turnCameraByLookStick(double dt);
    void listZoneRequests(Creature* player);
    void handleWindowKeys(bool frontEnd);
    void closeWindowsWhenMoving(double dt);
    void drawWorldFrame(double dt, bool frontEnd);

    // The steps of mouseButtonDown (game/items/item_clicks.cpp).
    void pressOnWorldMap(int32_t button, bool mapOpen, PlayerRecord* record);
    void dropHoveredStack(int32_t button, ItemClick& click);
    void clickWornOrTradeItem(ItemClick& click);
    void buyBack(int32_t row, ItemClick& click);
    void buyFromVendor(ItemClick& click);
    void clickInventoryStack(int32_t button, ItemClick& click);
    void wearStack(int32_t button, ItemClick& click);

    // Worker loops.
    void musicLoop();
};

// ---- Small operations the game's texts and values share --------------------

// "9 m", "40 m", "500 m", "1.2 km", "12 km".
std::u16string distanceText(int32_t metres);
// "9999", "12.3K", "1.2M".
std::u16string shortNumberText(int32_t number);
std::string numberToText(int32_t number);
std::u16string numberToText(uint64_t number);
// A count, an amount or whole seconds as the HUD and its texts write them.
std::u16string decimalText(int64_t number);
// The block lies inside a building or a dungeon.
inline bool isInteriorBlock(const Block& block) { return (block.flags & 0x20) != 0; }
// Sets (on) or clears the mask's bits of the creature's flag word.
void setFlagBits(EntityData& entity, int32_t mask, bool on);
// The camera's sailing weight: one step per hundredth of a millisecond.
double smoothingFactorDouble(double elapsedMs, float rate);

} // namespace zarn
