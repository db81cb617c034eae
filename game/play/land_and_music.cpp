/*
 * Tells the player where they are, in words and in music. Both updateLandPanel and chooseMusic
 * start from whereabouts, so the panel and the track agree on biome, region and place. The panel
 * fills two text lines and announces a new land or place with a banner. chooseMusic gathers a
 * MusicSituation, lets chooseTrack pick a track and followMusic handle the change, then leaves the
 * wanted file and volume under musicLock.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "game/game.h"

#include "core/random/position_hash.h"
#include "core/records/creature.h"
#include "game/play/music_choice.h"
#include "interface/lands/land_title.h"
#include "platform/files/content_folder.h"
#include "quoral/nodes/node.h"
#include "world/world.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

namespace zarn {

namespace {

// Where the player stands: its land and biome, the region and the place
// that counts there, and the 16-block cell's kind.
struct Whereabouts {
    int32_t biome = 0;
    int32_t regionX = 0, regionY = 0;
    bool grouped = false;
    // Zero when no place counts. Indoors it comes from dungeonKind, outdoors from PlaceKind, both
    // stored as plain numbers.
    int32_t place = 0;
    int32_t cell = 0;
    bool interior = false;
};

Whereabouts whereabouts(const World& world, const Creature& player)
{
    const EntityData& me = player.entity;
    Whereabouts w;
    w.biome = int32_t(world.biomeKind(me.currentLand[0], me.currentLand[1]));
    // Positions carry 16 fractional bits, so the shift leaves whole blocks: 196608 is block 3.
    const int32_t bx = int32_t(me.position.x >> 16), by = int32_t(me.position.y >> 16);
    w.regionX = blockToRegion(bx);
    w.regionY = blockToRegion(by);
    w.grouped = world.isRegionGrouped(w.regionX, w.regionY);
    const PlaceKind place = world.placeKind(w.regionX, w.regionY, w.grouped);
    w.interior = isInteriorBlock(world.getBlockAt(me.position.x, me.position.y, me.position.z));
    // Inside, the dungeon counts at any distance from the region's centre; outside, the place
    // counts only where its influence is at least one half.
    if (w.interior) {
        w.place = int32_t(world.dungeonKind(w.regionX, w.regionY, place, w.grouped));
    } else {
        const float d2 = world.placeDistanceSquared(world.placeCentreOfRegion(w.regionX, w.regionY), bx, by);
        w.place = placeInfluence(place, w.grouped, d2) >= 0.5f ? int32_t(place) : 0;
    }
    w.cell = int32_t(world.cellKind(fixedToCell(me.position.x), fixedToCell(me.position.y)));
    return w;
}

// True when a kind 1 boss or greater boss has the player in its threat list. Merely standing near
// one is not enough.
bool inBossFight(const World& world, const Creature& player)
{
    for (const auto& owned : world.creatures) {
        const Creature& c = *owned;
        if (c.entity.kind == 1 && (c.isBoss() || c.isGreaterBoss()) && c.threat.contains(player.id))
            return true;
    }
    return false;
}

std::u16string panelDecimal(int64_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

void Game::updateLandPanel()
{
    const Creature* player = world->localPlayer;
    if (!player)
        return;
    const EntityData& me = player->entity;
    // Both lines start empty, so a branch that sets nothing shows nothing.
    play.landNameLine.clear();
    play.locationLine.clear();
    if (!isWantedWorld() || isFrontEndShown() || (interface.hudRoot && !interface.hudRoot->isVisible())) {
        // Behind the front end, and until the world being entered has come,
        // the land round the player is not the one it will stand in: nothing
        // is told, and the first banner is the land it arrives in.
        play.bannerText.clear();
    } else if (me.action == actionFlightToPoint) {
        // The flight's start is in fixed-point units and is shifted to blocks; the destination is
        // passed as it is.
        const int32_t total =
            World::flightDuration(int32_t(player->flightStart().x >> 16), int32_t(player->flightStart().y >> 16),
                                  player->flightDestination()[0], player->flightDestination()[1]);
        // Whole seconds, rounded down: 12000 in all with 4500 flown leaves 7500, shown as 7 s.
        play.locationLine = u"Arrival in " + panelDecimal((int64_t(total) - int64_t(me.actionTime)) / 1000) + u" s";
    } else {
        const Whereabouts w = whereabouts(*world, *player);
        play.landNameLine = landTitle(&speech, w.biome, me.currentLand[0], me.currentLand[1]);
        std::u16string location;
        // A shrine in the cell takes precedence over the region's place.
        if (const std::u16string shrine = speech.shrineName(w.cell); !shrine.empty())
            location = speech.generateTagged(shrine, u"default", u"");
        else if (w.place != 0)
            location = speech.placeName(w.regionX, w.regionY, w.place, w.grouped);
        play.locationLine = location;

        // A newly entered land or place is announced once its banner is
        // still.
        const std::u16string banner = location.empty() ? play.landNameLine : location;
        quoral::Node* node = interface.locationNode;
        if (banner.empty()) {
            // Forgetting the old banner lets the same name be announced again later.
            play.bannerText.clear();
        } else if (banner != play.bannerText && !(node && node->changed)) {
            // While the node is still changing, bannerText keeps its old value, so the difference
            // is noticed again on a later call and the announcement is only delayed.
            play.bannerText = banner;
            if (node) {
                node->setText(u"name", banner, true);
                node->setText(u"detail", u"", true);
                node->setSequence(u"location", 0);
            }
        }
    }
    // Placed after the banner, so spirit sight alters the location line while the banner keeps the
    // real name.
    if (player->findStatusEffect(effectSpiritSight))
        play.locationLine = speech.generateTagged(u"SpiritWorld", u"default", u"");
    if (quoral::Node* line = interface.largeInfoText)
        line->setAllTexts(play.landNameLine);
    if (quoral::Node* line = interface.mediumInfoText)
        line->setAllTexts(play.locationLine);
}

// dt is in milliseconds. This is also where successTimer counts down, so it stands still when
// there is no local player.
void Game::chooseMusic(double dt)
{
    const Creature* player = world->localPlayer;
    if (!player)
        return;
    const EntityData& me = player->entity;
    const Whereabouts w = whereabouts(*world, *player);
    MusicSituation s;
    s.startingHouse = w.regionX == 0 && w.regionY == 0 && w.place != 0;
    s.interior = w.interior;
    s.biome = w.biome;
    s.terrainHeight = world->terrainHeight(int32_t(me.position.x >> 16), int32_t(me.position.y >> 16), 0);
    s.place = w.place;
    // Only a village needs the dark lands' weight, taken at its centre so the whole village shares
    // one track; elsewhere it stays 0.
    if (w.place == int32_t(PlaceKind::Village)) {
        const GridPoint centre = world->placeCentreOfRegion(w.regionX, w.regionY);
        BiomeSample sample;
        world->sampleBiomes(centre.x, centre.y, sample);
        s.darkLands = sample.darkLandsWeight(PlaceKind::Village, 1.0f);
    }
    s.regionHash = positionHash(w.regionX, w.regionY);
    s.spiritWorld = player->findStatusEffect(effectSpiritSight) != nullptr;
    s.bossFight = inBossFight(*world, *player);
    // Stops at zero; the fraction of dt is dropped, so 16.7 takes off 16.
    successTimer = std::max(successTimer - int32_t(dt), 0);
    s.successRunning = successTimer > 0;
    s.frontEnd = isFrontEndShown();
    // Must run before followMusic, as it may shorten play.fadeTimeout, which followMusic then
    // reads.
    const MusicChoice choice = chooseTrack(s, play);

    MusicFrame frame;
    // Without an audio object the music counts as not playing.
    frame.musicPlaying = audio && audio->isMusicPlaying();
    frame.bossFight = s.bossFight;
    frame.successRunning = s.successRunning;
    frame.duckRunning = soundSlots.musicDuckTimer() > 0;
    frame.loopOption = options.musicLoop != 0;
    // The option is a percentage: 75 becomes 0.75.
    frame.volume = float(options.musicVolume) * 0.01f;
    // Held to the end of the function because both the volume and the file name are written below.
    std::lock_guard guard(musicLock);
    std::string track;
    followMusic(play, choice, frame, dt, track, wantedMusicVolume);
    // An empty track means no switch this time, so the earlier wanted file stays.
    if (!track.empty())
        wantedMusic = platform::contentPath("Music") + "/" + track;
}

} // namespace zarn
