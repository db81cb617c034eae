// A whole game, without a window or a device, joined to a hostile host: the
// host's messages (creature and world updates compressed by the harness, so
// that the game's own inflating and decoding run) are received by the
// game's client, and with bit 7 of a control byte a frame follows, which
// applies the received events, moves and shows the creatures and flies the
// debris. Control bytes as in peer_program.h; bits 0-1 pick the host (0) or
// another friend (1).
#include "core/records/creature.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/host_promises.h"
#include "fuzz/peer_program.h"
#include "game/silent_audio.h"
#include "game/game.h"
#include "world/world.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint64_t hostileHost = 0x0110000100000777ull;
constexpr uint64_t anotherFriend = 0x0110000100000778ull;

// The game reads and writes its settings and saves beside the working
// folder: for the time of an input that is an empty folder of the
// process's own, so that no input reads what an earlier one left.
class GameFolder {
public:
    GameFolder() : previous_(std::filesystem::current_path())
    {
        static const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("client_game_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Save");
        std::filesystem::current_path(folder);
    }
    ~GameFolder() { std::filesystem::current_path(previous_); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    std::filesystem::path previous_;
};

zarn::GameSetup quietSetup()
{
    zarn::GameSetup setup;
    setup.networkThreads = false;
    setup.threadBody = [](zarn::Game& game, zarn::ThreadSlot) {
        while (game.running)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    };
    return setup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameFolder folder;
    // The client's clock reads it until the game is gone.
    uint32_t now = 50000;
    zarn::SilentAudio audio;
    zarn::World world;
    zarn::Game game(&world, nullptr, nullptr, nullptr, &audio, zarn::Options{},
                    zarn::DisplayModeList{{1280, 720, {60}}}, quietSetup());
    game.client.clock = [&now] { return now; };
    {
        std::lock_guard lock(world.mainMutex());
        world.localPlayer->entity.position = {32 * zarn::fixedOne, 32 * zarn::fixedOne, 10 * zarn::fixedOne};
        game.client.join(hostileHost);
    }
    const uint64_t senders[] = {hostileHost, anotherFriend, hostileHost, hostileHost};
    fuzz::peer_program::play(data, size, true, [&](uint8_t who, const zarn::ByteBuffer& message, bool frame) {
        game.client.enqueueReceived(senders[who], message);
        if (frame) {
            now += 40;
            game.update(40.0);
        }
    });
    now += 40;
    game.update(40.0);

    std::lock_guard lock(world.mainMutex());
    FUZZ_CHECK(world.localPlayer != nullptr);
    // Debris flies at most a burst's held speed and spread, and falls a little.
    for (const zarn::Particle& p : game.debrisParticles)
        FUZZ_CHECK(std::hypot(p.velocity.x, p.velocity.y, p.velocity.z) <= 4 * zarn::fastestHeldSpeed);
    for (const auto& creature : world.creatures) {
        fuzz::checkEntity(creature->entity);
        if (creature.get() != world.localPlayer)
            fuzz::checkHeldState(creature->entity);
    }
    return 0;
}
