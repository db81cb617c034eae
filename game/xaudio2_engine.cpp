/*
 * Plays sound effects and up to two music tracks through the platform audio engine. loadSound
 * reads a wave file and gives it an id, and playSound makes a new source voice for that id on each
 * call, so one sound can overlap itself. The voices read bytes owned by sounds_, so a sound has to
 * outlive its voices. Finished voices stay in voices_ until releaseFinishedSounds is called. init
 * has to succeed before music works; until then the music calls do nothing.
 */
#include "game/xaudio2_engine.h"

#include "game/riff_chunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zarn {

namespace {

struct FileCloser {
    // unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string filePath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

XAudio2Engine::~XAudio2Engine()
{
    releaseFinishedSounds();
    // Voices still playing read the sounds' bytes: they go before the sounds.
    for (platform::audio::SourceVoice* voice : voices_)
        voice->destroy();
    voices_.clear();
    sounds_.clear();
    music_.reset();
    secondMusic_.reset();
    // The engine goes last, since the voices and both music players were made from it.
    engine_.reset();
}

bool XAudio2Engine::init(bool deviceRuns)
{
    engine_ = platform::audio::Engine::create();
    if (!engine_)
        return false;
    // On failure here the engine stays but the music players do not exist; playSound then tries
    // for a mastering voice again.
    if (!engine_->createMasteringVoice(deviceRuns))
        return false;
    music_ = std::make_unique<Music>(engine_.get());
    secondMusic_ = std::make_unique<Music>(engine_.get());
    return true;
}

void XAudio2Engine::releaseFinishedSounds()
{
    for (auto voice = voices_.begin(); voice != voices_.end();) {
        if ((*voice)->buffersQueued() == 0) {
            (*voice)->destroy();
            // erase gives the next voice, so the iterator is not advanced as well.
            voice = voices_.erase(voice);
        } else {
            ++voice;
        }
    }
}

bool XAudio2Engine::playMusic(const std::string& name, const std::string& secondName, bool loop)
{
    if (!music_)
        return false;
    // The first track alone decides the result; a second one that fails to open goes unreported.
    const bool started = music_->open(filePath(name), loop);
    if (secondName.empty())
        secondMusic_->stop();
    else
        secondMusic_->open(filePath(secondName), loop);
    return started;
}

void XAudio2Engine::update()
{
    if (!music_)
        return;
    music_->update();
    secondMusic_->update();
}

void XAudio2Engine::stopMusic()
{
    if (!music_)
        return;
    music_->stop();
    secondMusic_->stop();
}

bool XAudio2Engine::isMusicPlaying()
{
    return music_ && music_->playing();
}

void XAudio2Engine::setMusicVolume(float first, float second)
{
    if (!music_)
        return;
    music_->setVolume(first);
    secondMusic_->setVolume(second);
}

void XAudio2Engine::playSound(int32_t id, float volume, float pitch)
{
    if (!engine_)
        return;
    if (!engine_->hasMasteringVoice() && !engine_->createMasteringVoice())
        return;
    if (volume <= 0.0f)
        return;
    auto found = sounds_.find(id);
    if (found == sounds_.end() || !found->second)
        return;
    const Sound& sound = *found->second;
    auto format = platform::audio::WaveFormat::fromBytes(sound.waveFormat, sizeof sound.waveFormat);
    platform::audio::SourceVoice* voice = engine_->createSourceVoice(format, 2.0f);
    if (!voice)
        return;
    voice->setVolume(volume);
    voice->submitSourceBuffer(sound.buffer);
    voice->start();
    voice->setVolume(volume);
    voice->setFrequencyRatio(pitch);
    voices_.push_back(voice);
}

int32_t XAudio2Engine::loadSound(const std::string& name)
{
    auto known = soundIds_.find(name);
    // Failed loads are not recorded, so their file is tried again on the next call.
    if (known != soundIds_.end() && known->second != 0)
        return known->second;
    std::unique_ptr<Sound> sound = readSound(name);
    if (!sound)
        return 0;
    const int32_t id = ++lastSoundId_;
    soundIds_[name] = id;
    sounds_[id] = std::move(sound);
    return id;
}

const XAudio2Engine::Sound* XAudio2Engine::sound(int32_t id) const
{
    auto found = sounds_.find(id);
    return found != sounds_.end() ? found->second.get() : nullptr;
}

std::unique_ptr<XAudio2Engine::Sound> XAudio2Engine::readSound(const std::string& name) const
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(filePath(name).c_str(), "rb"));
    if (!file)
        return nullptr;
    auto riff = findRiffChunk(file.get(), "RIFF");
    char formType[4];
    if (!riff || !readRiffChunk(file.get(), formType, 4, riff->offset) || std::memcmp(formType, "WAVE", 4) != 0)
        return nullptr;

    auto sound = std::make_unique<Sound>();
    // A longer format chunk fills the area and the rest is left unread.
    auto fmt = findRiffChunk(file.get(), "fmt ");
    if (!fmt)
        return nullptr;
    // A chunk shorter than the area gives only its own bytes; reading the full area would run past
    // the chunk's end.
    const uint32_t fmtBytes = std::min<uint32_t>(fmt->size, sizeof sound->waveFormat);
    if (!readRiffChunk(file.get(), sound->waveFormat, fmtBytes, fmt->offset))
        return nullptr;

    // A size the file cannot hold is refused before anything is allocated.
    auto data = findRiffChunk(file.get(), "data");
    if (!data || data->size > bytesAfter(file.get(), data->offset))
        return nullptr;
    sound->data.resize(data->size);
    if (!readRiffChunk(file.get(), sound->data.data(), data->size, data->offset))
        return nullptr;
    // The buffer points into this sound's own data, so data must not be resized from here on.
    // Moving the unique_ptr into sounds_ leaves the Sound where it is, and the pointer stays good.
    sound->buffer = {platform::audio::endOfStreamFlag, data->size, sound->data.data()};
    return sound;
}

} // namespace zarn
