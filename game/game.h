#pragma once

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
#include "game/options.h"
#include "game/play/play_state.h"
#include "game/sound_slots.h"
#include "game/stand_ins.h"
#include "platform/files/content_folder.h"
#include "render/frame/lights.h"
#include "render/frame/particle.h"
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
#include <string>
#include <thread>
#include <vector>

namespace gfx {
class D3D11Renderer;
class Graphics;
}
namespace platform::online {
class Identity;
}
namespace quoral {
class Engine;
}

namespace zarn {

class Audio;
class Creature;
class Sprite;
class World;
class WorldMap;

struct ChatMessage {
    int64_t sender = 0;
    std::u16string text;
};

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
    // Runs first on every worker thread, when set; the thread's own loop
    // follows only when it answers false.
    std::function<bool(class Game&, ThreadSlot)> threadBody;
    // Told each construction and destruction step by name, when set.
    std::function<void(const std::string&)> trace;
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
    void turnCamera(float horizontal, float vertical);
    void runChatLine(const std::u16string& line);
    void relayoutInterface();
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
    bool leftMouseHeld = false;
    bool inventoryScreenVisible = false;
    bool ringMenuVisible = false;
    bool chatTyping = false;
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
    KeyNameTable keyNames;
    SpeechStandIn speech;
    InterfaceStandIn interface;
    HostStandIn host;
    ClientStandIn client;
    int32_t selectedWorld = 0;
    std::vector<std::unique_ptr<Creature>> characters; // position = save index
    std::vector<std::unique_ptr<WorldInfo>> worlds;
    std::vector<Inventory> craftingBags;
    std::vector<Inventory> tradeBags;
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
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    uint32_t frames = 0;      // frames run since the game began
    double lastFrameMs = 0.0; // the last frame's elapsed time as the frame used it

    // ---- The frame and the camera (game/frame/) ----------------------------

    // The steps of the frame, in order; the camera; crafting by holding the
    // button; sounds in the world as the camera hears them.
    void runFrame(double dt);
    void updateCamera(double dt);
    void updateCraftingProgress(double dt);
    void preloadSounds();
    void playSoundAt(int32_t slot, const WorldPosition& position, float volume, float pitch);
    void playSoundAtCamera(int32_t slot);
    // The world is the one asked for (not being reset to another).
    bool isWantedWorld() const;

    SoundSlots soundSlots{audio, platform::contentPath("Sounds") + "/"};
    FrameHooks frameHooks;
    FrameScreens frameScreens;
    FrameMemory frameMemory;
    std::vector<TargetCandidate> targetCandidates;
    std::vector<Particle> debrisParticles;
    std::vector<GameLight> sparks;
    float soundsDanger = 0.0f;       // 0 … 1, raised by explosions near the player
    float fieldOfView = 0.8726647f;  // radians, eased toward 50 or 30 degrees
    int32_t craftingCounterA = -1;   // the formula details window's counters
    int32_t craftingCounterB = 0;
    int32_t mapZoomLevels = 9;       // the world map's levels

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
    // The milliseconds of the worker loops' timers; tests set their own
    // before the game is made.
    static std::function<uint32_t()>& workerClock();

    // Stores the local player under the character slot; nothing for a
    // negative slot.
    void saveCharacter();
    // Stores the world record of the entry under the index in the worlds
    // database, with a fresh thumbnail when it describes the running world.
    void saveWorldInfo(int32_t index, WorldInfo* info, bool lockWorld);
    // The record stored for a world entry.
    static std::vector<uint8_t> worldRecord(const WorldInfo& info);
    // The entry a stored record describes; null when it is damaged.
    static std::unique_ptr<WorldInfo> readWorldRecord(const std::vector<uint8_t>& record);
    // Opens "Save/worlds.db" and reads the world list back.
    void loadWorlds(const std::string& path = "Save/worlds.db");
    // The character slot after the character at the index was deleted.
    void characterDeleted(int32_t index);
    // The thumbnail source for the running world; null while the world map
    // has none.
    const Sprite* runningWorldThumbnail() const;
    Database worldsDatabase;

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
    void updateQuickItemRing(double dt);
    // The Use slot as the controller and the prompt left it this frame.
    void showUseSlot();
    void toggleCraftingAt(int32_t tab);
    void tellLoreNear(int32_t cellX, int32_t cellY);
    void openTreasureChest(Creature& player, const CellPair& cell, const Item& treasure);
    void installPlaySideHooks();
    std::vector<FloatingText> floatingTexts;
    PlayState play;
    int32_t moneyBefore = 0;          // at the start of the frame
    int32_t coinsBefore = 0;
    std::array<int32_t, 2> landBefore{0, 0};

private:
    void traceStep(const std::string& step);
    void startThread(ThreadSlot slot);
    void runThread(ThreadSlot slot);
    void createLocalPlayer();
    void loadSavedCharacters();
    void loadSelectedCharacter();
    // Stand-ins until starting recipes and crafting lists exist.
    void grantStartingRecipes(int32_t /*level*/) {}
    void refreshCraftingLists() {}

    // Worker loops.
    void musicLoop();
    // The loops not built yet keep their thread's place and period: they
    // wait out their period until the game ends.
    void idleLoop(uint32_t periodMs);
};

// ---- Small operations the game's texts and values share --------------------

// "9 m", "40 m", "500 m", "1.2 km", "12 km".
std::u16string distanceText(int32_t metres);
// "9999", "12.3K", "1.2M".
std::u16string shortNumberText(int32_t number);
std::string numberToText(int32_t number);
std::u16string numberToText(uint64_t number);
// The block lies inside a building or a dungeon.
inline bool isInteriorBlock(const Block& block) { return (block.flags & 0x20) != 0; }
// Sets (on) or clears the mask's bits of the creature's flag word.
void setFlagBits(EntityData& entity, int32_t mask, bool on);
// The camera's sailing weight: one step per hundredth of a millisecond.
double smoothingFactorDouble(double elapsedMs, float rate);

} // namespace zarn
