// Writes the game's sound pack: every sound effect as a wave file in
// <out>/Sounds and every music track as Ogg Vorbis in <out>/Music, made by
// our own synthesis from the recipes in sounds.txt and music.txt.
//
//   sound_pack --recipes <folder with sounds.txt and music.txt> --out <folder>

#include "composer.h"
#include "sound_files.h"
#include "sound_recipe.h"
#include "tools/pack_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Samples a second. Rendering and encoding of one sound must use the same rate, or it plays at the
// wrong pitch and speed.
constexpr uint32_t soundRate = 44100;
constexpr uint32_t musicRate = 22050;

bool readText(const fs::path& path, std::string& text)
{
    // Binary mode keeps line ends as they are. A carriage return left at the end of a line counts
    // as white space when parseSoundRecipes splits it into words.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string recipeFolder, outFolder;
    // Options are read in pairs: a last option without a value is not looked at, and a pair with
    // another name is passed over. A folder not given stays empty and leads to the usage message.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--recipes")
            recipeFolder = argv[i + 1];
        else if (option == "--out")
            outFolder = argv[i + 1];
    }
    if (recipeFolder.empty() || outFolder.empty()) {
        std::fprintf(stderr, "usage: sound_pack --recipes <folder> --out <folder>\n");
        return 2;
    }
    std::string soundText, musicText, error;
    if (!readText(fs::path(recipeFolder) / "sounds.txt", soundText) ||
        !readText(fs::path(recipeFolder) / "music.txt", musicText)) {
        std::fprintf(stderr, "sound_pack: cannot read the recipes in %s\n", recipeFolder.c_str());
        return 1;
    }
    std::vector<sound_pack::SoundRecipe> sounds;
    if (!sound_pack::parseSoundRecipes(soundText, sounds, error)) {
        std::fprintf(stderr, "sound_pack: sounds.txt %s\n", error.c_str());
        return 1;
    }
    std::vector<sound_pack::TrackRecipe> tracks;
    if (!sound_pack::parseTrackRecipes(musicText, tracks, error)) {
        std::fprintf(stderr, "sound_pack: music.txt %s\n", error.c_str());
        return 1;
    }

    const fs::path soundFolder = fs::path(outFolder) / "Sounds", musicFolder = fs::path(outFolder) / "Music";
    std::error_code made;
    fs::create_directories(soundFolder, made);
    fs::create_directories(musicFolder, made);
    // Sounds and tracks share this set, so a track cannot take the name of a sound although the
    // two go to different folders.
    std::set<std::string> names;
    for (const sound_pack::SoundRecipe& recipe : sounds) {
        if (!names.insert(recipe.file).second) {
            std::fprintf(stderr, "sound_pack: %s has two recipes\n", recipe.file.c_str());
            return 1;
        }
        if (!writeIfChanged(soundFolder / recipe.file,
                            sound_pack::waveFile(sound_pack::renderSound(recipe, float(soundRate)), soundRate))) {
            std::fprintf(stderr, "sound_pack: cannot write %s\n", recipe.file.c_str());
            return 1;
        }
    }
    // Track names are checked before any thread starts, so a duplicate costs no composing. The
    // sounds are already written by then.
    for (const sound_pack::TrackRecipe& track : tracks)
        if (!names.insert(track.file).second) {
            std::fprintf(stderr, "sound_pack: %s has two recipes\n", track.file.c_str());
            return 1;
        }
    // Tracks are independent and each is the same whichever thread makes it;
    // a few threads keep the build step short.
    std::vector<sound_pack::Bytes> encoded(tracks.size());
    // Each increment hands out an index once, so no two threads make the same track. A thread
    // writes only to its own element of encoded, which has its full size beforehand and never
    // reallocates.
    std::atomic<size_t> nextTrack = 0;
    auto work = [&] {
        for (size_t i; (i = nextTrack++) < tracks.size();)
            encoded[i] = sound_pack::vorbisFile(sound_pack::composeTrack(tracks[i], float(musicRate)), 1, musicRate, 0.2f);
    };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1. The
    // main thread also runs work, so with 4 threads the loop starts three.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    // The results may be read only after every join, and destroying a thread that is still
    // joinable would end the program.
    for (std::thread& worker : workers)
        worker.join();
    // An empty result means the encoder refused the format. Files are written here in recipe
    // order, by one thread.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (encoded[i].empty() || !writeIfChanged(musicFolder / tracks[i].file, encoded[i])) {
            std::fprintf(stderr, "sound_pack: cannot write %s\n", tracks[i].file.c_str());
            return 1;
        }
    std::printf("sound_pack: %zu sounds, %zu tracks\n", sounds.size(), tracks.size());
    return 0;
}
