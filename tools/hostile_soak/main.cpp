// A host over UDP on loopback with two friends: one plays honestly, the
// other floods it past every bound the host sets one player a tick: twice
// its hits, sounds, status effects (of kinds that stack, lasting for ever,
// on itself and on the honest friend) and projectiles, 16 zone requests,
// and copies of the largest inventory up to the tick's 2,048 messages,
// ending with a chat line that names the flood. A new flood goes once the
// host has passed on the line of the one before last, so the hostile sends
// as fast as the host reads rather than piling packets up in its own
// queue. Every few seconds a line tells the process's memory, how long the
// host's ticks took, how many floods it read, what its creatures carry and
// how the honest friend fares; the last line compares the second report
// with the last.
//
//   hostile_soak [--seconds 300] [--report 10] [--folder DIR]
//
// Exits 0 when the honest friend played to the end (never dropped, never
// a second without word from the host), 1 otherwise.
#include "bench/loopback_peers.h"
#include "net/host.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "world/projectiles/projectile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zarn;
using Clock = std::chrono::steady_clock;

constexpr int tickMs = 32;
constexpr size_t honest = 1;
constexpr size_t hostile = 2;
constexpr int64_t block = zarn::fixedOne;

struct Options {
    int seconds = 300;
    int report = 10;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "dravenmoor_hostile_soak";
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--seconds")
            options.seconds = std::atoi(value.c_str());
        else if (key == "--report")
            options.report = std::atoi(value.c_str());
        else if (key == "--folder")
            options.folder = value;
        else
            return false;
    }
    return argc % 2 == 1 && options.seconds > 0 && options.report > 0;
}

// The process's resident memory, in KiB (the host's and the two friends').
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

EntityData playerAt(int64_t x, int64_t y)
{
    EntityData e;
    e.kind = creature_kind::kPlayer;
    e.health = 100.0f;
    e.position = {x * block, y * block, 80 * block};
    return e;
}

// The largest copy of an inventory a player may send, every stack empty.
Inventory bloatedInventory()
{
    Inventory inventory;
    inventory.bags.assign(static_cast<size_t>(maxInventoryBags),
                          ItemBag(static_cast<size_t>(maxInventoryStacks / maxInventoryBags)));
    return inventory;
}

struct Window {
    std::vector<double> tickMs;
    long residentKiB = 0;
    size_t effects = 0;
    size_t mostOnOne = 0;
    size_t projectiles = 0;
    uint64_t inventoriesRead = 0;
    uint64_t refused = 0;
    int64_t floodsRead = 0;
    double longestSilenceMs = 0.0;
    int64_t honestLag = 0; // blocks the host's view of the honest friend trails its last move

    double percentile(double p) const
    {
        if (tickMs.empty())
            return 0.0;
        std::vector<double> sorted = tickMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
    }
    double mean() const
    {
        double sum = 0.0;
        for (double t : tickMs)
            sum += t;
        return tickMs.empty() ? 0.0 : sum / static_cast<double>(tickMs.size());
    }
};

class Soak {
public:
    explicit Soak(const Options& options) : options_(options) {}

    ~Soak()
    {
        host_.reset();
        peers_.ends.clear();
        peers_.identities.clear();
        std::filesystem::remove_all(options_.folder);
    }

    bool start(std::string& error)
    {
        std::filesystem::remove_all(options_.folder);
        std::filesystem::create_directories(options_.folder / "host");
        if (!peers_.open(options_.folder, 2, "friend", error))
            return false;
        host_ = std::make_unique<Host>(nullptr, *peers_.ends[0], (options_.folder / "host").string(), false);
        for (size_t who : {honest, hostile})
            send(who, messageOf(MessageJoin));
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while ((creatureOf(honest) == 0 || creatureOf(hostile) == 0) && Clock::now() < deadline) {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (creatureOf(honest) == 0 || creatureOf(hostile) == 0) {
            error = "the friends did not join within 20 s";
            return false;
        }
        honestId_ = creatureOf(honest);
        hostileId_ = creatureOf(hostile);
        send(honest, creatureUpdateMessage(honestId_, EntityData{}, playerAt(0, 0), true));
        send(hostile, creatureUpdateMessage(hostileId_, EntityData{}, playerAt(10, 0), true));
        // The zones round the two are made first, while both keep talking.
        do {
            honestMoves();
            send(hostile, creatureUpdateMessage(hostileId_, playerAt(10, 0), playerAt(10, 0), false));
            tick();
        } while (host_->generationPass());
        return true;
    }

    bool run()
    {
        bloated_ = inventoryMessage(bloatedInventory());
        std::printf("hostile soak: %d s, a report every %d s; an inventory copy is %zu bytes on the wire\n",
                    options_.seconds, options_.report, static_cast<size_t>(bloated_.size()));
        std::printf("%6s %9s %8s %8s %8s %8s %7s %9s %8s %7s %9s %8s %9s %7s\n", "s", "rss_MiB", "tick_ms", "p50",
                    "p99", "max", "floods", "refused", "effects", "on_one", "projectl", "inv_read", "silent_ms",
                    "lag_blk");
        const auto begun = Clock::now();
        auto next = begun;
        Window window;
        bool playing = true;
        for (int64_t t = 0; playing; ++t) {
            if (floodsSent_ - floodsRead_ <= 2)
                hostileFloods(floodsSent_++);
            honestMoves();
            next += std::chrono::milliseconds(tickMs);
            std::this_thread::sleep_until(next);
            const auto tickStart = Clock::now();
            tick();
            window.tickMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - tickStart).count());
            window.longestSilenceMs = std::max(window.longestSilenceMs, honestSilenceMs());
            // A tick longer than its period is not made up for.
            next = std::max(next, Clock::now() - std::chrono::milliseconds(tickMs));
            if (!host_->hasConnection(peers_.identities[honest]->userId())) {
                std::printf("the honest friend was dropped after %lld ticks\n", static_cast<long long>(t));
                honestDropped_ = true;
            }
            const double elapsed = std::chrono::duration<double>(Clock::now() - begun).count();
            const bool last = elapsed >= options_.seconds || honestDropped_;
            if (static_cast<size_t>(elapsed) / static_cast<size_t>(options_.report) > reports_.size() || last) {
                measure(window);
                print(elapsed, window);
                reports_.push_back(window);
                window = Window{};
            }
            playing = !last;
        }
        return summary();
    }

private:
    void send(size_t who, const ByteBuffer& message)
    {
        peers_.ends[who]->sendPacket(peers_.identities[0]->userId(), message.data.data(),
                                     static_cast<uint32_t>(message.size()), clientChannel);
    }

    int64_t creatureOf(size_t who)
    {
        zarn::ScopedLock lock(host_->connectionsLock);
        auto found = host_->connections.find(peers_.identities[who]->userId());
        return found == host_->connections.end() ? 0 : found->second->creatureId;
    }

    // A step a tick back and forth along a few blocks, as a player walks.
    void honestMoves()
    {
        const int64_t x = (step_ / 40) % 2 == 0 ? step_ % 40 : 40 - step_ % 40;
        EntityData next = playerAt(0, 0);
        next.position.x = x * block / 4;
        send(honest, creatureUpdateMessage(honestId_, honestState_, next, false));
        honestState_ = next;
        ++step_;
        if (step_ % 31 == 0)
            send(honest, inventoryMessage(Inventory{}));
    }

    void hostileFloods(int64_t t)
    {
        size_t sent = 0;
        auto flood = [&](const ByteBuffer& message) {
            send(hostile, message);
            ++sent;
        };
        const WorldPosition at = playerAt(10, 0).position;
        HitRecord hit;
        hit.attackerId = hostileId_;
        hit.targetId = hostileId_;
        hit.position = at;
        for (uint32_t i = 0; i < 2 * Host::hitsPerTick; ++i)
            flood(hitMessage(hit));
        SoundEvent sound;
        sound.position = at;
        sound.soundId = 3;
        for (uint32_t i = 0; i < 2 * Host::soundsPerTick; ++i)
            flood(soundMessage(sound));
        // Kinds that stack, from every source the hostile may name.
        static constexpr uint8_t types[] = {4, 14, 17, 18, 24, 29, 30};
        for (uint32_t i = 0; i < 2 * Host::statusEffectsPerTick; ++i) {
            const uint64_t n = static_cast<uint64_t>(t) * 2 * Host::statusEffectsPerTick + i;
            StatusEffectEvent effect;
            effect.creatureId = hostileId_;
            effect.subjectId = n % 2 == 0 ? honestId_ : hostileId_;
            effect.type = types[n % std::size(types)];
            effect.value = 0.0001f;
            effect.time = 3.0e38f;
            const int64_t sources[] = {0, effect.subjectId, hostileId_};
            effect.sourceId = sources[(n / std::size(types)) % std::size(sources)];
            flood(statusEffectMessage(effect));
        }
        Projectile arrow;
        arrow.ownerId = hostileId_;
        arrow.position = at;
        arrow.position.z += 2 * block;
        arrow.velocity[2] = 1.0f;
        for (uint32_t i = 0; i < 2 * Host::projectilesPerTick; ++i)
            flood(projectileMessage(arrow));
        for (int z = 0; z < 16; ++z)
            flood(zoneRequestMessage(static_cast<int32_t>((t * 16 + z) % Host::maxQueuedZoneRequests), 7));
        while (sent + 1 < Host::messagesPerTick)
            flood(bloated_);
        const std::string name = "flood " + std::to_string(t);
        flood(chatRequestMessage(std::u16string(name.begin(), name.end())));
    }

    // The number of the flood a chat line the host passed on names, or -1.
    static int64_t floodNamed(ByteBuffer message)
    {
        int32_t id = -1;
        int64_t sender = 0;
        std::u16string text;
        if (!message.readInt32(id) || id != MessageChat || !message.readInt64(sender) || !readChatText(message, text))
            return -1;
        const std::string prefix = "flood ";
        if (text.size() <= prefix.size() || std::string(text.begin(), text.begin() + 6) != prefix)
            return -1;
        return std::atoll(std::string(text.begin() + 6, text.end()).c_str());
    }

    void tick()
    {
        for (auto& end : peers_.ends)
            end->runCallbacks();
        host_->update(tickMs);
        drain();
    }

    void drain()
    {
        std::vector<uint8_t> buffer(platform::online::EnetTransport::maxPacketSize);
        for (size_t who : {honest, hostile}) {
            uint32_t size = 0;
            platform::PeerId sender = 0;
            while (peers_.ends[who]->readPacket(buffer.data(), static_cast<uint32_t>(buffer.size()), size, sender,
                                                hostChannel)) {
                if (who == honest && size >= 4 && buffer[0] == MessageWorldClock)
                    lastWord_ = Clock::now();
                if (who == hostile && size >= 4 && buffer[0] == MessageChat)
                    floodsRead_ = std::max(
                        floodsRead_, floodNamed(ByteBuffer(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size))) + 1);
            }
        }
    }

    double honestSilenceMs() const
    {
        return lastWord_ == Clock::time_point{}
            ? 0.0
            : std::chrono::duration<double, std::milli>(Clock::now() - lastWord_).count();
    }

    void measure(Window& window)
    {
        window.residentKiB = residentKiB();
        window.inventoriesRead = host_->inventoriesRead();
        window.refused = host_->refusedRecords();
        window.floodsRead = floodsRead_;
        std::lock_guard lock(host_->world.mainMutex());
        for (const auto& creature : host_->world.creatures) {
            window.effects += creature->statusEffects.size();
            window.mostOnOne = std::max(window.mostOnOne, creature->statusEffects.size());
        }
        window.projectiles = host_->world.projectiles.size();
        if (const Creature* c = host_->world.getCreature(honestId_))
            window.honestLag = std::abs(c->entity.position.x - honestState_.position.x) / block;
    }

    void print(double elapsed, const Window& w) const
    {
        const Window before = reports_.empty() ? Window{} : reports_.back();
        std::printf("%6.0f %9.1f %8.2f %8.2f %8.2f %8.2f %7lld %9llu %8zu %7zu %9zu %8llu %9.0f %7lld\n", elapsed,
                    static_cast<double>(w.residentKiB) / 1024.0, w.mean(), w.percentile(0.5), w.percentile(0.99),
                    w.percentile(1.0), static_cast<long long>(w.floodsRead - before.floodsRead),
                    static_cast<unsigned long long>(w.refused - before.refused), w.effects, w.mostOnOne,
                    w.projectiles, static_cast<unsigned long long>(w.inventoriesRead - before.inventoriesRead),
                    w.longestSilenceMs, static_cast<long long>(w.honestLag));
        std::fflush(stdout);
    }

    bool summary() const
    {
        if (reports_.size() < 2)
            return !honestDropped_;
        // The first report still sees the lists filling; the second is the
        // base the rest is measured against.
        const Window& base = reports_[std::min<size_t>(1, reports_.size() - 1)];
        const Window& end = reports_.back();
        double silence = 0.0;
        for (const Window& w : reports_)
            silence = std::max(silence, w.longestSilenceMs);
        std::printf("from %d s to the end: memory %+.1f MiB (%.1f to %.1f), tick p99 %.2f to %.2f ms, "
                    "effects %zu to %zu; the honest friend %s, its longest wait for the host %.0f ms\n",
                    options_.report * 2, static_cast<double>(end.residentKiB - base.residentKiB) / 1024.0,
                    static_cast<double>(base.residentKiB) / 1024.0, static_cast<double>(end.residentKiB) / 1024.0,
                    base.percentile(0.99), end.percentile(0.99), base.effects, end.effects,
                    honestDropped_ ? "was dropped" : "played on", silence);
        return !honestDropped_ && silence < 1000.0;
    }

    Options options_;
    LoopbackPeers peers_;
    std::unique_ptr<Host> host_;
    int64_t honestId_ = 0;
    int64_t hostileId_ = 0;
    EntityData honestState_ = playerAt(0, 0);
    int64_t step_ = 0;
    ByteBuffer bloated_;
    Clock::time_point lastWord_{};
    bool honestDropped_ = false;
    int64_t floodsSent_ = 0;
    int64_t floodsRead_ = 0;
    std::vector<Window> reports_;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: hostile_soak [--seconds 300] [--report 10] [--folder DIR]\n");
        return 2;
    }
    Soak soak(options);
    std::string error;
    if (!soak.start(error)) {
        std::fprintf(stderr, "hostile_soak: %s\n", error.c_str());
        return 1;
    }
    return soak.run() ? 0 : 1;
}
