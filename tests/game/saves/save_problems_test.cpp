// What cannot be read of a player's saves is kept where it was or beside
// it, named, and never written over; a save that fails is told, and
// "Continue" after it does not take back what the player did.
#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "core/storage/byte_buffer.h"
#include "core/storage/character_store.h"
#include "core/storage/save_notices.h"
#include "core/storage/save_serializer.h"
#include "game/game.h"
#include "game/options.h"
#include "render/models/sprite.h"
#include "tests/game/chat_log.h"
#include "tests/game/game_rig.h"
#include "world/state/world_save_file.h"
#include "world/world_state_store.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// Ten bytes stored where a record belongs. The checks compare them byte for byte afterwards, so a
// rewrite or a partial copy of the entry would show.
const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
// One case stores a damaged state in this file before the start, and the failed-save test puts a
// folder at the same path.
const std::string hostSave = zarn::worldSaveFile("Save", zarn::Host::worldName);

// A missing file reads as an empty string, so comparing with text that is not empty also proves
// that the file exists.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads one entry through a database of its own, so the checks see what is on disk and not what
// the game holds in memory. A file that does not open or a key that is not found fails the test
// with both names, but the function still returns.
std::vector<uint8_t> stored(const std::string& file, const std::string& key)
{
    zarn::Database db;
    zarn::ByteBuffer value;
    EXPECT_TRUE(db.open(file) && db.get(key, value)) << file << " " << key;
    return value.data;
}

// The bytes of a count as the world list stores it under "num", for writing one beforehand and for
// comparing one afterwards.
std::vector<uint8_t> int32Value(int32_t v)
{
    zarn::ByteBuffer b;
    b.writeInt32(v);
    return b.data;
}

// Saved characters as a game leaves them: the count, the slot and blobs.
void storeCharacters(int32_t count, int32_t slot, const std::map<std::string, std::vector<uint8_t>>& raw)
{
    zarn::CharacterStore store;
    ASSERT_TRUE(store.open());
    zarn::Creature hero(0);
    hero.player = std::make_unique<zarn::PlayerRecord>();
    // Level 7 marks this hero, so a check can tell whether slot 0 still holds it after a new
    // character was made.
    hero.entity.level = 7;
    ASSERT_TRUE(store.save(0, hero));
    store.saveCount(count);
    store.saveSlot(slot);
    store.close();
    // The raw entries go in last, so they replace what the store has just written under the same
    // key: {"num", {1, 0, 0}} leaves three bytes where the count was.
    zarn::Database db;
    ASSERT_TRUE(db.open(zarn::CharacterStore::defaultPath));
    for (const auto& [key, value] : raw)
        ASSERT_TRUE(db.put(key, value));
}

// Takes the waiting lines and joins them, each ended by a newline. Calling it and dropping the
// result clears what earlier steps left, so the next call holds only what came after.
std::string allProblems()
{
    std::string text;
    for (const std::string& line : zarn::takeSaveProblems())
        text += line + "\n";
    return text;
}

// The index one past the last character stands for a new one. With two characters listed it
// selects 2, which is also the slot the new character then gets.
void playANewCharacter(zarn::Game& game)
{
    game.interface.selectedCharacter = int32_t(game.characters.size());
    game.selectCharacter();
    game.createCharacter();
}

// A disk with room for so many bytes of a file, for the time of a scope: a
// write past them fails as on a full disk. What is printed meanwhile is
// dropped.
class DiskRoom {
public:
    // The limit holds for the whole process, so saves made on the game's other threads meet it
    // too. Google Test allows one capture of standard output at a time, so none may be running
    // when this is made.
    explicit DiskRoom(rlim_t bytes)
    {
        // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write itself return an error, which is what the save code has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &was);
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        rlimit room{bytes, was.rlim_max};
        testing::internal::CaptureStdout();
        setrlimit(RLIMIT_FSIZE, &room);
    }
    ~DiskRoom()
    {
        // The limit goes back before the signal does. The other way round, a write by another
        // thread in between could end the process.
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, SIG_DFL);
        testing::internal::GetCapturedStdout();
    }

private:
    // The limits found at construction, which the destructor puts back.
    rlimit was{};
};

// A world state as stored, with four of its bytes changed where any value
// still reads (the dead creatures' ids).
std::vector<uint8_t> flippedWorldState()
{
    zarn::WorldState state;
    state.dayCount = 3;
    state.deadCreatures = {11, 12};
    zarn::ByteBuffer b;
    zarn::SaveSerializer(b).saveWorldState(state);
    // The offsets follow the layout the serializer writes, so they must be looked at again when
    // anything before the ids changes its size. XOR with a value other than zero is sure to change
    // each byte.
    for (size_t at : {17, 18, 25, 26})
        b.data[at] ^= 0x5A;
    return b.data;
}

} // namespace

// Each case damages a fresh folder, starts the game on it and does what would write over the
// damaged data. Then it looks for the message and reads the stored bytes back.
TEST(SaveProblems, DamagedSavesAreKeptNamedAndNeverWrittenOver)
{
    // The members run in the order they stand in: damage before the start, play after it, then the
    // search for the told text, and kept last, while the game is still open.
    struct Case {
        const char* what;
        std::function<void()> damage;       // the Save folder before the game starts
        std::function<void(zarn::Game&)> play; // what would write over it
        const char* told;                   // part of what the player is told
        std::function<void(zarn::Game&)> kept;
    };
    const Case cases[] = {
        {"a character's blob",
         [] { storeCharacters(2, 1, {{"1", junk}}); },
         [](zarn::Game& game) {
             // Slot 1 was stored as the one in play, but its blob is junk, so the game starts with
             // no slot. Choosing that character by hand must leave it so.
             EXPECT_EQ(game.characterSlot, -1) << "a character that does not read is not played";
             game.interface.selectedCharacter = 1;
             game.selectCharacter();
             EXPECT_EQ(game.characterSlot, -1);
             // With slot -1 this must write nothing. A save to slot 1 here would replace the junk
             // that is compared below.
             game.saveCharacter();
             playANewCharacter(game);
             EXPECT_EQ(game.characterSlot, 2);
         },
         "Character 2 could not be read",
         [](zarn::Game& game) {
             // The unreadable character keeps its place in the list: the hero at 0, the
             // placeholder at 1 and the new character at 2. Were it dropped, the new one would get
             // slot 1 and be saved over it.
             EXPECT_EQ(game.characters.size(), 3u);
             EXPECT_STREQ(game.characters[1]->entity.name, "(unreadable)");
             EXPECT_EQ(stored(zarn::CharacterStore::defaultPath, "1"), junk);
             EXPECT_EQ(stored(zarn::CharacterStore::defaultPath, "1.damaged"), junk);
         }},
        {"the characters' count",
         [] { storeCharacters(1, 0, {{"num", {1, 0, 0}}}); },
         [](zarn::Game& game) { playANewCharacter(game); },
         "The saved characters in Save/characters.db could not be read",
         [](zarn::Game&) {
             // A count takes four bytes and these are three, so it cannot be read. It must still
             // be there unchanged after a new character was made.
             EXPECT_EQ(stored(zarn::CharacterStore::defaultPath, "num"), (std::vector<uint8_t>{1, 0, 0}));
             zarn::Creature first(0);
             zarn::CharacterStore store;
             ASSERT_TRUE(store.open());
             // With no readable count the list could pass for empty, and a new character would
             // then go to slot 0. The hero of level 7 being there still shows that this did not
             // happen.
             ASSERT_EQ(store.load(0, first), zarn::CharacterStore::Load::loaded);
             EXPECT_EQ(first.entity.level, 7) << "the first character is not written over";
         }},
        {"the whole characters file",
         [] { std::ofstream(zarn::CharacterStore::defaultPath) << std::string(5000, 'x'); },
         [](zarn::Game& game) { playANewCharacter(game); },
         "is kept as Save/characters.db.damaged",
         [](zarn::Game& game) {
             EXPECT_EQ(bytesOf("Save/characters.db.damaged"), std::string(5000, 'x'));
             // Slot 0 is right here, unlike in the case before: the damaged file was set aside
             // whole, so the new one starts empty.
             EXPECT_EQ(game.characterSlot, 0) << "a new character is saved in a sound file";
             EXPECT_FALSE(stored(zarn::CharacterStore::defaultPath, "0").empty());
         }},
        {"a world of the list",
         [] {
             zarn::Database db;
             ASSERT_TRUE(db.open("Save/worlds.db"));
             zarn::WorldInfo second;
             second.name = "second";
             db.put("num", int32Value(2));
             db.put("0", junk);
             db.put("1", zarn::Game::worldRecord(second));
         },
         [](zarn::Game& game) {
             // The entry that does not read is left out, so the world stored under "1" is now at
             // index 0 of the list.
             ASSERT_EQ(game.worlds.size(), 1u);
             EXPECT_EQ(game.worlds[0]->name, "second");
         },
         "it is kept as \"0.damaged\" in Save/worlds.db",
         [](zarn::Game&) {
             EXPECT_EQ(stored("Save/worlds.db", "0.damaged"), junk);
             // The count falls from 2 to 1 and so agrees with the list of one world.
             EXPECT_EQ(stored("Save/worlds.db", "num"), int32Value(1)) << "a new world goes after the last";
         }},
        {"the world state",
         [] {
             zarn::Database db;
             ASSERT_TRUE(db.open(hostSave));
             // The first four bytes are 44 as a little-endian number, and the kept entry is named
             // after it: "state.v44". The blob ends after one more number.
             db.put("state", std::vector<uint8_t>{44, 0, 0, 0, 3, 0, 0, 0});
         },
         [](zarn::Game& game) { EXPECT_TRUE(game.host.saveWorldState()); },
         "it is kept as \"state.v44\"",
         [](zarn::Game&) { EXPECT_EQ(stored(hostSave, "state.v44"), (std::vector<uint8_t>{44, 0, 0, 0, 3, 0, 0, 0})); }},
        {"bytes changed in the world state",
         [] {
             zarn::Database db;
             ASSERT_TRUE(db.open(hostSave));
             zarn::WorldState state;
             state.dayCount = 3;
             // A sound state is stored first in the regular way, then its entry alone is replaced.
             // The new bytes still parse, so the damage has to be noticed by something other than
             // a failed read.
             ASSERT_TRUE(zarn::storeWorldState(db, state));
             ASSERT_TRUE(db.put(zarn::worldStateKey, flippedWorldState()));
         },
         [](zarn::Game& game) {
             std::lock_guard guard(game.host.world.mainMutex());
             EXPECT_TRUE(game.host.world.worldState.deadCreatures.empty()) << "the changed ids are not taken";
         },
         "it is kept as \"state.v44\"",
         [](zarn::Game& game) {
             // The save comes only now, after the message was looked for, and the kept copy must
             // outlast it.
             EXPECT_TRUE(game.host.saveWorldState());
             EXPECT_EQ(stored(hostSave, "state.v44"), flippedWorldState());
         }},
        {"the settings",
         [] { std::ofstream("options.cfg") << "renderDistance 20\nfullscreen x\nvsync 0\n"; },
         [](zarn::Game&) {
             // Reading and then writing the options is what would replace the damaged file, so the
             // copy must be made before the write.
             zarn::Options options;
             options.read();
             options.write();
         },
         "options.cfg is damaged (the value of fullscreen is not a number): it is kept as options.cfg.damaged",
         [](zarn::Game&) { EXPECT_EQ(bytesOf("options.cfg.damaged"), "renderDistance 20\nfullscreen x\nvsync 0\n"); }},
        {"the settings with a flipped bit",
         [] { std::ofstream("options.cfg") << "fullscreen 0\nsoundVolume 37\nantiAliasingSamplds 1\nvsync 0\n"; },
         [](zarn::Game&) {
             zarn::Options options;
             options.read();
             options.write();
             // The volume stands before the damaged line and vsync after it, so one bad line
             // neither drops what was read nor ends the reading.
             EXPECT_EQ(options.soundVolume, 37) << "what reads is kept";
             EXPECT_EQ(options.vsync, 0);
         },
         "options.cfg is damaged (\"antiAliasingSamplds\" is no setting): it is kept as options.cfg.damaged",
         [](zarn::Game&) {
             EXPECT_EQ(bytesOf("options.cfg.damaged"), "fullscreen 0\nsoundVolume 37\nantiAliasingSamplds 1\nvsync 0\n");
         }},
        {"the controls cut after a rebound key",
         [] { std::ofstream("controls.cfg") << "ButtonAttack 0 1\nButtonJump 44 0\nButtonUse 2"; },
         [](zarn::Game& game) {
             // The jump line is whole and is taken, though the file breaks off in the line after
             // it, where the second number of ButtonUse is lacking.
             EXPECT_EQ(game.bindings[zarn::ButtonJump], (zarn::ControlBinding{44, zarn::keyboardDevice}));
         },
         "controls.cfg is damaged (its last line is cut short): it is kept as controls.cfg.damaged",
         [](zarn::Game&) { EXPECT_EQ(bytesOf("controls.cfg.damaged"), "ButtonAttack 0 1\nButtonJump 44 0\nButtonUse 2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damage is done between making the rig and starting it, so the game meets it at its
        // first read.
        GameRig rig;
        allProblems();
        c.damage();
        // The capture covers the start and the play, so a case's play function must not begin
        // another one.
        testing::internal::CaptureStdout();
        rig.start();
        c.play(*rig.game);
        testing::internal::GetCapturedStdout();
        // The lines are taken once, after both the start and the play, so a case passes whichever
        // of the two reported the damage.
        EXPECT_NE(allProblems().find(c.told), std::string::npos);
        c.kept(*rig.game);
    }
}

// Fails a character save and a world save in two different ways, then follows "Continue" first
// with the failure pending and again after a save has succeeded.
TEST(SaveProblems, AFailedSaveIsToldAndContinueKeepsWhatWasNotSaved)
{
    GameRig rig;
    fs::create_directory(hostSave); // a world file that is a folder
    rig.start();
    zarn::Game& game = *rig.game;
    ChatLog said(game);
    playANewCharacter(game);
    ASSERT_EQ(game.characterSlot, 0);
    allProblems();
    {
        std::lock_guard guard(rig.world.mainMutex());
        // Level 9 exists only in memory until a save succeeds, so it tells the character in play
        // from the one on disk.
        rig.world.localPlayer->entity.level = 9;
    }
    {
        // With room for no bytes at all, every write that would lengthen a file fails.
        const DiskRoom full(0);
        game.saveCharacter();
    }
    EXPECT_FALSE(game.host.saveWorldState());
    const std::vector<std::string> told = game.tellSaveProblems();
    EXPECT_TRUE(told.empty()) << "in play the chat box says it";
    std::u16string chat;
    for (const ChatLog::Line& line : said.lines()) {
        chat += line.text;
        EXPECT_GT(line.colour.x, line.colour.y) << "light red";
    }
    EXPECT_NE(chat.find(u"Your character could not be saved"), std::u16string::npos);
    // Widening the path one char at a time is right only while it is plain ASCII.
    EXPECT_NE(chat.find(u"The world could not be saved: its file " + std::u16string(hostSave.begin(), hostSave.end()) +
                        u" cannot be opened."),
              std::u16string::npos);

    // Back at the start menu, "Continue" does not load the older save over
    // the character, and says why.
    game.continuePlaying();
    {
        std::lock_guard guard(rig.world.mainMutex());
        // Loading the stored character would have brought back its older level in place of 9.
        EXPECT_EQ(rig.world.localPlayer->entity.level, 9);
    }
    game.tellSaveProblems();
    ASSERT_FALSE(said.lines().empty());
    EXPECT_EQ(said.lines().back().text,
              u"Your last save failed: you go on from where you stopped, which is not saved yet.\n");

    // Once a save succeeds, "Continue" loads it again.
    game.saveCharacter();
    // -1 means that no slot has a failed save pending, so "Continue" may load from the store
    // again.
    EXPECT_EQ(game.failedSaveSlot, -1);
    {
        std::lock_guard guard(rig.world.mainMutex());
        // This level is never saved, so finding 9 again below proves that the character came from
        // the store.
        rig.world.localPlayer->entity.level = 2;
    }
    game.continuePlaying();
    std::lock_guard guard(rig.world.mainMutex());
    EXPECT_EQ(rig.world.localPlayer->entity.level, 9);
}

// The saves made as the game closes run after its last frame could tell the
// player anything: what they could not save is told at the next start, once.
TEST(SaveProblems, AFailedSaveAsTheGameClosesIsToldAtTheNextStart)
{
    GameRig rig;
    zarn::GameSetup setup;
    // The game's own generation worker makes the character's last save as
    // the game ends.
    setup.threadBody = [](zarn::Game& game, zarn::ThreadSlot slot) {
        // False leaves this thread to the game's own worker. The other threads get the idle loop
        // below, which ends once the game stops running, and true marks them as served.
        if (slot == zarn::ThreadSlot::generation)
            return false;
        while (game.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    rig.start({}, setup);
    // What the player did since the last save, for the closing one to save.
    const auto playOn = [&rig] {
        // Without a change since the last save, the closing one might have nothing to write and so
        // could not fail.
        std::lock_guard guard(rig.world.mainMutex());
        rig.world.localPlayer->entity.level += 1;
    };
    playANewCharacter(*rig.game);
    ASSERT_EQ(rig.game->characterSlot, 0);
    playOn();
    allProblems();
    const fs::path record = fs::path("Save") / zarn::ClosingSaveRecord::fileName;
    {
        // Room for a line of text, not for a save.
        const DiskRoom almostFull(1024);
        // Destroying the game is what makes the closing save, so it has to happen while the limit
        // stands.
        rig.game.reset();
    }
    // The failure went to the record file, so no line waits in this process.
    EXPECT_EQ(allProblems(), "") << "left for the next start";
    ASSERT_TRUE(fs::exists(record));

    rig.start({}, setup);
    {
        // The log belongs to this game, so it ends with the block, before the game is destroyed
        // further down.
        ChatLog said(*rig.game);
        rig.game->tellSaveProblems();
        ASSERT_FALSE(said.lines().empty());
        EXPECT_TRUE(said.lines()[0].text.starts_with(u"When the game last closed: Your character could not be saved: "))
            << std::string(said.lines()[0].text.begin(), said.lines()[0].text.end());
        EXPECT_GT(said.lines()[0].colour.x, said.lines()[0].colour.y) << "light red, as every save problem";
    }
    EXPECT_FALSE(fs::exists(record)) << "told once";

    // A disk kept full takes even the record: the lines stay untold, for
    // the process to show as it ends.
    playANewCharacter(*rig.game);
    playOn();
    allProblems();
    {
        const DiskRoom full(0);
        rig.game.reset();
    }
    EXPECT_FALSE(fs::exists(record));
    // These lines were never put off to a later start, so they lack the words "When the game last
    // closed".
    EXPECT_TRUE(allProblems().starts_with("Your character could not be saved: "));
}
