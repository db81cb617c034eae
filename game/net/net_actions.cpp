/*
 * Plays a list of network actions read from the environment and can print what the game sees as
 * lines on standard output. parse turns the text into entries, and step, given the current frame,
 * carries them out strictly in order. An entry whose act returns false stays at the head of the
 * list and is tried again at the next step. The wish to be on the friend's host outlives its entry
 * in joinWanted, which step uses to join again. Reporting is separate from the actions and prints
 * only changes and new chat.
 */
#include "game/net/net_actions.h"

#include "core/records/creature.h"
#include "game/game.h"
#include "game/input/input_driver.h"
#include "platform/online/identity.h"
#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace zarn {

namespace {

// One block in position units; dividing a coordinate by it gives whole blocks, truncated toward
// zero.
constexpr int64_t block = fixedOne;
// Creature ids the world never hands out itself.
constexpr int64_t dummyId = 900000001;

// Flushed line by line, so a program reading the output through a pipe sees each line at once.
void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Keeps only printable ASCII. Line breaks are dropped too, so one chat message stays one line of
// output.
std::string narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t unit : text)
        if (unit >= 0x20 && unit < 0x7f)
            out += char(unit);
    return out;
}

// The largest of the three axis distances, not the straight line: 3 blocks in x and 2 in z are 3
// apart. Less than a block on every axis counts as 0.
int64_t blocksApart(const WorldPosition& a, const WorldPosition& b)
{
    const int64_t dx = (a.x - b.x) / block, dy = (a.y - b.y) / block, dz = (a.z - b.z) / block;
    return std::max({dx < 0 ? -dx : dx, dy < 0 ? -dy : dy, dz < 0 ? -dz : dz});
}

// The first friend of the player's list: the one these actions name.
uint64_t firstFriend(const Game& game)
{
    if (game.setup.identity && !game.setup.identity->friends().empty())
        return game.setup.identity->friends().front().id;
    return 0;
}

} // namespace

// Reporting stays off when its variable is unset, empty or "0"; any other value turns it on.
NetActions::NetActions()
{
    if (const char* text = std::getenv("DRAVENMOOR_NET"))
        entries = parse(text);
    if (const char* value = std::getenv("DRAVENMOOR_REPORT_ACTIONS"))
        report = *value && std::string(value) != "0";
}

// Entries are separated by commas and read "frames:name", with a third part for say.
// "60:join,30:say:hi there" gives a join after 60 frames and a line typed 30 frames after that is
// done. A malformed entry is dropped silently and the rest still count; spaces are not trimmed.
std::vector<NetActions::Entry> NetActions::parse(const std::string& text)
{
    static const std::pair<const char*, Kind> names[] = {
        {"invite", Kind::invite}, {"join", Kind::join}, {"leave", Kind::leave}, {"dummy", Kind::dummy},
        {"strike", Kind::strike}, {"say", Kind::say},   {"close", Kind::close}};
    std::vector<Entry> out;
    std::istringstream in(text);
    for (std::string entry; std::getline(in, entry, ',');) {
        const size_t colon = entry.find(':');
        // At most nine digits, so the number always fits 32 bits and std::stoul cannot throw.
        if (colon == std::string::npos || colon == 0 || colon > 9)
            continue;
        const std::string frames = entry.substr(0, colon);
        std::string name = entry.substr(colon + 1), said;
        if (frames.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Only the first colon after the name splits it; another one in the text fails the
        // character test below.
        if (const size_t textColon = name.find(':'); textColon != std::string::npos) {
            said = name.substr(textColon + 1);
            name.resize(textColon);
            // What the injected keys can type, and something to say.
            if (name != "say" || said.empty() || said.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 ") !=
                                                     std::string::npos)
                continue;
        } else if (name == "say") {
            continue;
        }
        for (const auto& [word, kind] : names)
            if (name == word)
                out.push_back({uint32_t(std::stoul(frames)), kind, said});
    }
    return out;
}

// Waits count from the frame in which the previous entry was done, not from the start: if a join
// is done at frame 75, a following "30:leave" is due from frame 105. Entries with 0 frames can be
// done in the same step. Returns true in the step that carries out a close.
bool NetActions::step(Game& game, uint32_t frame, InputDriver& input)
{
    bool close = false;
    // act stands last in the condition because it has effects: it must run only for an entry that
    // is due.
    while (next < entries.size() && frame >= lastDoneFrame + entries[next].frames &&
           act(game, entries[next], frame, input)) {
        close = close || entries[next].kind == Kind::close;
        lastDoneFrame = frame;
        ++next;
    }
    const uint64_t other = firstFriend(game);
    // A friend's host drops a player it has not heard from for a while (a
    // slow frame of a test machine can be that long): the client goes home
    // and, invited again, joins again until told to leave.
    if (joinWanted && game.client.isInvitedBy(other) && !game.client.isHost(other))
        game.joinFriend(other);
    if (report) {
        // Set up once, before reportChanges, which reads heardChat without a null test. The
        // listener holds its own shared pointer, so the vector lives as long as the listener does.
        if (!heardChat) {
            heardChat = std::make_shared<std::vector<std::u16string>>();
            game.chatListener = [heard = heardChat](const std::u16string& text, const quoral::Vector3f&) {
                heard->push_back(text);
            };
        }
        reportChanges(game);
    }
    return close;
}

// Also true when no join is wanted, so strike and say work on the player's own host.
bool NetActions::onWantedHost(const Game& game) const
{
    return !joinWanted || game.client.isHost(firstFriend(game));
}

bool NetActions::act(Game& game, const Entry& entry, uint32_t frame, InputDriver& input)
{
    const uint64_t other = firstFriend(game);
    switch (entry.kind) {
    case Kind::invite:
        if (other)
            game.inviteFriend(other);
        return true;
    case Kind::join:
        // With no friend listed there is no one to wait for.
        joinWanted = other != 0;
        return onWantedHost(game);
    case Kind::leave:
        // Clearing the flag makes the return a single request; later tries only check whether the
        // friend's host has been left.
        if (joinWanted) {
            joinWanted = false;
            game.returnToOwnHost();
        }
        return !other || !game.client.isHost(other);
    case Kind::dummy:
        return placeDummy(game);
    case Kind::strike:
        return onWantedHost(game) && strike(game);
    case Kind::say:
        if (!onWantedHost(game))
            return false;
        input.typeLine(frame + 1, entry.text);
        return true;
    case Kind::close:
        return true;
    }
    return true;
}

// The player's position is copied under the game world's lock, which is released before the host's
// locks are taken, so the two worlds are not locked together. Within the host, the connections
// lock comes before the world's lock.
bool NetActions::placeDummy(Game& game)
{
    WorldPosition at{};
    {
        std::lock_guard guard(game.world->mainMutex());
        if (!game.world->localPlayer)
            return false;
        at = game.world->localPlayer->entity.position;
    }
    ScopedLock connections(game.host.connectionsLock);
    std::lock_guard guard(game.host.world.mainMutex());
    // The fixed id makes this repeatable: a second dummy entry finds the first creature and counts
    // as done.
    if (game.host.world.getCreature(dummyId))
        return true;
    auto dummy = std::make_unique<Creature>(dummyId);
    // A foe, which a friend's blows may strike, as they may no peaceful
    // creature: a bush.
    dummy->entity.kind = creature_kind::kHostile;
    dummy->entity.level = 1;
    dummy->entity.race = 120;
    dummy->entity.position = {at.x + 3 * block, at.y, at.z + 2 * block};
    // Set after kind, level and race, so that maxHitPoints is asked of the finished creature.
    dummy->entity.health = dummy->maxHitPoints();
    game.host.world.addCreature(std::move(dummy));
    return true;
}

// Hits the nearest living creature that is not a player. Without a local player or a target it
// returns false, so the entry waits until one is there.
bool NetActions::strike(Game& game)
{
    {
        std::lock_guard guard(game.world->mainMutex());
        const Creature* player = game.world->localPlayer;
        if (!player)
            return false;
        const Creature* nearest = nullptr;
        // The comparison below is strict, so 32 blocks is the farthest a target can be.
        int64_t distance = 33;
        for (const auto& creature : game.world->creatures) {
            if (creature.get() == player || creature->entity.kind == creature_kind::kPlayer ||
                creature->entity.health <= 0)
                continue;
            const int64_t apart = blocksApart(creature->entity.position, player->entity.position);
            if (apart < distance) {
                distance = apart;
                nearest = creature.get();
            }
        }
        if (!nearest)
            return false;
        HitRecord hit;
        hit.attackerId = player->id;
        hit.targetId = nearest->id;
        hit.damage = 5.0f;
        hit.position = nearest->entity.position;
        // The hit is in the update only while the client collects it; it is taken out again under
        // the same lock, so it does not stay in the local world's own update.
        game.world->worldUpdate.hits.push_back(hit);
        game.client.collectOwnEvents(game.world->worldUpdate);
        game.world->worldUpdate.hits.pop_back();
        say("struck " + std::to_string(nearest->id));
    }
    return true;
}

// Lines are gathered under the world's lock and printed after it is released, so slow output does
// not hold up the world. Other players are reported at any distance, other creatures only within
// 64 blocks of the player.
void NetActions::reportChanges(Game& game)
{
    std::vector<std::string> lines;
    {
        std::lock_guard guard(game.world->mainMutex());
        const Creature* player = game.world->localPlayer;
        for (const auto& creature : game.world->creatures) {
            if (creature.get() == player)
                continue;
            const WorldPosition& p = creature->entity.position;
            std::string line;
            if (creature->entity.kind == creature_kind::kPlayer) {
                line = "remote " + std::to_string(creature->id) + " position " + std::to_string(p.x / block) + " " +
                       std::to_string(p.y / block) + " " + std::to_string(p.z / block);
            } else if (player && blocksApart(p, player->entity.position) <= 64) {
                line = "creature " + std::to_string(creature->id) + " life " +
                       std::to_string(int64_t(creature->entity.health));
            } else {
                continue;
            }
            // A new id starts with an empty string, which differs from every line, so the first
            // sight is always reported. Life and position are whole numbers here: a change from
            // 12.9 to 12.2 prints nothing.
            std::string& last = reported[creature->id];
            if (last != line) {
                last = line;
                lines.push_back(line);
            }
        }
        if (!reportedHost || *reportedHost != game.client.hostSteamId) {
            reportedHost = game.client.hostSteamId;
            lines.push_back("host " + std::to_string(game.client.hostSteamId));
        }
        for (const std::u16string& text : *heardChat)
            lines.push_back("chat " + narrow(text));
        heardChat->clear();
    }
    for (const std::string& line : lines)
        say(line);
}

} // namespace zarn
