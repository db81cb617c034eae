/*
 * Stores the player's character and the list of worlds in two databases and reads the list back.
 * The list holds a count under "num" and one record a world under "0", "1" and so on; worldRecord
 * and readWorldRecord must agree on the record's layout byte for byte. Loading tells an absent
 * entry from an unreadable one: a damaged record is moved aside and the list closed up, while a
 * failed read turns off writing to the list until it is loaded again. Failures end as save
 * problems noted for the player, not as errors returned to the caller.
 */
#include "game/game.h"

#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "core/storage/byte_buffer.h"
#include "core/storage/kept_aside.h"
#include "core/storage/save_notices.h"
#include "game/diagnostics.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>

namespace zarn {

namespace {

// Grown first, then written in place: GCC 12 warns wrongly of an overflow
// when byte-by-byte push_backs follow an insertion into the same vector.
void appendInt32(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    const size_t at = out.size();
    out.resize(at + 4);
    for (size_t i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

bool readInt32(const std::vector<uint8_t>& in, size_t& at, int32_t& value)
{
    // With at past the end the unsigned subtraction wraps to a huge number and passes the first
    // test; the second test catches it.
    if (in.size() - at < 4 || at > in.size())
        return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(in[at + size_t(i)]) << (8 * i);
    at += 4;
    value = int32_t(v);
    return true;
}

// A thumbnail larger than the biggest model can never be read back: models
// are at most 255 voxels a side.
constexpr int32_t maxThumbnailSide = 255;
// More worlds than anyone creates: a larger stored count is damage.
constexpr int32_t maxStoredWorlds = 10000;

} // namespace

// Defined where Sprite is a complete type, which deleting the thumbnail needs.
WorldInfo::~WorldInfo() = default;

// Copies the creature under the world's lock and writes the copy under characterSaveLock alone, so
// the world is not held up while the database works. Without a slot or a local player nothing is
// saved.
void Game::saveCharacter()
{
    auto copy = std::make_unique<Creature>(0);
    int32_t slot;
    {
        std::lock_guard guard(world->mainMutex());
        slot = characterSlot;
        if (slot < 0 || !world->localPlayer)
            return;
        copyCharacterForSave(*world->localPlayer, *copy);
    }
    std::lock_guard guard(characterSaveLock);
    if (charactersDatabase.save(slot, *copy)) {
        int32_t failed = slot;
        // Clears the mark only when it names this slot: a failure recorded for another slot stays.
        failedSaveSlot.compare_exchange_strong(failed, -1);
        return;
    }
    failedSaveSlot = slot;
    noteSaveProblem("Your character could not be saved: " + charactersDatabase.lastFailure() + ".");
}

// The layout is name length, name, seed, extra, three thumbnail sides and, when all sides are
// above zero, the packed length and the zlib-packed colours. Numbers take four bytes, lowest
// first. A world named "Ab" without a thumbnail takes 4 + 2 + 4 + 4 + 12 = 26 bytes.
std::vector<uint8_t> Game::worldRecord(const WorldInfo& info)
{
    std::vector<uint8_t> record;
    appendInt32(record, int32_t(info.name.size()));
    record.insert(record.end(), info.name.begin(), info.name.end());
    appendInt32(record, info.seed);
    std::cout << "wrote " << info.seed << std::endl;
    appendInt32(record, info.extra);
    const Sprite* model = info.thumbnail.get();
    const int32_t sx = model && model->hasGrid() ? model->getSizeX() : 0;
    const int32_t sy = model && model->hasGrid() ? model->getSizeY() : 0;
    const int32_t sz = model && model->hasGrid() ? model->getSizeZ() : 0;
    appendInt32(record, sx);
    appendInt32(record, sy);
    appendInt32(record, sz);
    if (sx > 0 && sy > 0 && sz > 0) {
        std::vector<uint8_t> voxels;
        voxels.reserve(size_t(sx) * size_t(sy) * size_t(sz) * 3);
        for (int32_t z = 0; z < sz; ++z)
            for (int32_t y = 0; y < sy; ++y)
                for (int32_t x = 0; x < sx; ++x) {
                    // An empty voxel still writes three zero bytes, since the reader demands
                    // exactly sx * sy * sz * 3 of them, x running fastest.
                    const uint8_t* rgb = model->voxelAt(x, y, z);
                    for (int c = 0; c < 3; ++c)
                        voxels.push_back(rgb ? rgb[c] : 0);
                }
        // Room for data that grows when packed: 3000 bytes of voxels get 3312. compress takes the
        // room in length and leaves the packed size there.
        uLongf length = uLongf(double(voxels.size()) * 1.1) + 12;
        std::vector<uint8_t> packed(length);
        if (compress(packed.data(), &length, voxels.data(), uLong(voxels.size())) != Z_OK)
            length = 0;
        packed.resize(length);
        appendInt32(record, int32_t(length));
        record.insert(record.end(), packed.begin(), packed.end());
    }
    return record;
}

// Gives null for a damaged record, and a world without a thumbnail when a side is zero or less.
// Each stored length is held against the bytes left before it is used.
std::unique_ptr<WorldInfo> Game::readWorldRecord(const std::vector<uint8_t>& record, const SpriteManager* models)
{
    size_t at = 0;
    int32_t length = 0;
    if (!readInt32(record, at, length) || length < 0 || size_t(length) > record.size() - at)
        return nullptr;
    auto info = std::make_unique<WorldInfo>();
    info->name.assign(record.begin() + long(at), record.begin() + long(at) + length);
    at += size_t(length);
    int32_t sx = 0, sy = 0, sz = 0;
    if (!readInt32(record, at, info->seed) || !readInt32(record, at, info->extra) || !readInt32(record, at, sx) ||
        !readInt32(record, at, sy) || !readInt32(record, at, sz))
        return nullptr;
    if (sx <= 0 || sy <= 0 || sz <= 0)
        return info;
    // Checked before the buffer is made, so damaged sides can ask for no more than 255 * 255 * 255
    // * 3 = 49,744,125 bytes.
    if (sx > maxThumbnailSide || sy > maxThumbnailSide || sz > maxThumbnailSide)
        return nullptr;
    int32_t packed = 0;
    if (!readInt32(record, at, packed) || packed < 0 || size_t(packed) > record.size() - at)
        return nullptr;
    std::vector<uint8_t> voxels(size_t(sx) * size_t(sy) * size_t(sz) * 3);
    uLongf size = uLongf(voxels.size());
    // A stream that unpacks to more than the sides call for fails in uncompress; one that gives
    // less is caught by the size.
    if (uncompress(voxels.data(), &size, record.data() + at, uLong(packed)) != Z_OK || size != voxels.size())
        return nullptr;
    // Bright, as the running world's thumbnail is made.
    info->thumbnail.reset(models ? models->createSprite(true) : new Sprite(nullptr, false));
    info->thumbnail->setVoxels(sx, sy, sz, voxels.data(), models == nullptr);
    return info;
}

// Takes no lock itself, though it reads the world's local player. Null without a map or a player.
std::unique_ptr<Sprite> Game::runningWorldThumbnail() const
{
    const Creature* player = world->localPlayer;
    return worldMap && player ? worldMap->thumbnail(player->entity.position, mapZoom) : nullptr;
}

void Game::saveWorldInfo(int32_t index, WorldInfo* info, bool lockWorld)
{
    if (!info)
        return;
    std::unique_lock<RecursiveMutex> guard;
    if (lockWorld)
        guard = std::unique_lock(world->mainMutex());
    // Only the running world gets a fresh picture; when none can be made, the old thumbnail is
    // kept.
    if (info->name == world->name() && info->seed == world->seed())
        if (std::unique_ptr<Sprite> model = runningWorldThumbnail())
            info->thumbnail = std::move(model);
    const std::vector<uint8_t> record = worldRecord(*info);
    // The record is complete, so the world is released before the database write. Unlocking a
    // guard that owns nothing would throw, hence the test.
    if (guard.owns_lock())
        guard.unlock();
    storeInWorldList(std::to_string(index), record);
}

void Game::loadWorlds(const std::string& path)
{
    worlds.clear();
    worldListRefused = false;
    if (!worldsDatabase.open(path)) {
        noteSaveProblem("The world list " + path + " cannot be opened: new worlds will not be remembered.");
        return;
    }
    noteDamagedFile(worldsDatabase, path);
    ByteBuffer countBytes;
    int32_t count = 0;
    const Database::Read countRead = worldsDatabase.read("num", countBytes);
    // No count means a list never written: it is empty, and writing stays allowed.
    if (countRead == Database::Read::absent)
        return;
    if (countRead == Database::Read::failed || countBytes.size() != 4 || !countBytes.readInt32(count) ||
        count < 0)
        return refuseWorldListWrites(path);
    if (count > maxStoredWorlds) {
        diagnosticLine("worlds: the save claims " + std::to_string(count) + "; reading at most " +
                       std::to_string(maxStoredWorlds));
        count = maxStoredWorlds;
    }
    bool keptAside = false;
    for (int32_t i = 0; i < count; ++i) {
        ByteBuffer bytes;
        const Database::Read read = worldsDatabase.read(std::to_string(i), bytes);
        if (read == Database::Read::absent)
            break;
        // The stored bytes may still be good when the read itself fails, so nothing may be written
        // over them.
        if (read == Database::Read::failed)
            return refuseWorldListWrites(path);
        // A damaged record must be kept under another key before it is skipped, because
        // rewriteWorldList reuses its number. If that cannot be done, the whole list is left as it
        // is.
        if (auto info = readWorldRecord(bytes.data, world->spriteManager))
            worlds.push_back(std::move(info));
        else if (keepWorldRecordAside(i, bytes.data, path))
            keptAside = true;
        else
            return refuseWorldListWrites(path);
    }
    // The list's records sit at their places in it again, so that a new
    // world is written after the last one, never over another.
    if (keptAside)
        rewriteWorldList(count);
}

bool Game::keepWorldRecordAside(int32_t index, const std::vector<uint8_t>& record, const std::string& path)
{
    const std::string key = keepBlobAside(worldsDatabase, std::to_string(index) + ".damaged", record);
    if (key.empty())
        return false;
    noteSaveProblem("World " + std::to_string(index + 1) + " of the world list could not be read: it is kept as \"" +
                    key + "\" in " + path + ".");
    return true;
}

// Closes the gaps left by damaged records. With three stored and record 1 damaged, "num" becomes
// 2, the world from "2" is written to "1", and "2" is removed.
void Game::rewriteWorldList(int32_t storedCount)
{
    storeWorldCount(int32_t(worlds.size()));
    for (size_t k = 0; k < worlds.size(); ++k)
        storeInWorldList(std::to_string(k), worldRecord(*worlds[k]));
    for (int32_t k = int32_t(worlds.size()); k < storedCount; ++k)
        removeFromWorldList(std::to_string(k));
}

void Game::refuseWorldListWrites(const std::string& path)
{
    worldListRefused = true;
    noteSaveProblem("The world list " + path + " could not be read: nothing is written over it.");
}

// Every value written to the list under its number or "num" passes here, so the refusal holds for
// all of them.
void Game::storeInWorldList(const std::string& key, const std::vector<uint8_t>& value)
{
    if (worldListRefused)
        return;
    if (!worldsDatabase.put(key, value))
        noteSaveProblem("The world list could not be saved: " + worldsDatabase.lastError() + ".");
}

void Game::storeWorldCount(int32_t count)
{
    std::vector<uint8_t> bytes;
    appendInt32(bytes, count);
    storeInWorldList("num", bytes);
}

void Game::removeFromWorldList(const std::string& key)
{
    if (!worldListRefused)
        worldsDatabase.remove(key);
}

void Game::noteDamagedFile(const Database& file, const std::string& path)
{
    if (!file.damagedKeptAs.empty())
        noteSaveProblem(path + " was damaged: it is kept as " + file.damagedKeptAs + ", and " +
                        std::to_string(file.rowsRecovered) + " of its entries were recovered.");
}

// Slots above the deleted one move down by one. When slot 3 is played, deleting 1 makes it 2,
// deleting 5 leaves it, and deleting 3 makes it -1, after which saveCharacter does nothing.
void Game::characterDeleted(int32_t index)
{
    std::lock_guard guard(world->mainMutex());
    if (characterSlot == index)
        characterSlot = -1;
    else if (characterSlot > index)
        --characterSlot;
    // Taken while the world's lock is held; code that needs both must keep this order or risk a
    // deadlock.
    std::lock_guard saves(characterSaveLock);
    charactersDatabase.saveSlot(characterSlot);
}

} // namespace zarn
