#include "platform/music/fluidsynth_midi_player.h"

#include <fluidsynth.h>

#include "platform/music/fluidsynth_common.h"

namespace kestrum {

struct FluidSynthMidiPlayer::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* player = nullptr;

    ~Engine() {
        if (driver)
            delete_fluid_audio_driver(driver);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

FluidSynthMidiPlayer::FluidSynthMidiPlayer() : FluidSynthMidiPlayer(Options{}) {}

FluidSynthMidiPlayer::FluidSynthMidiPlayer(Options options)
    : options_(std::move(options)), thread_([this] { serveRequests(); }) {}

FluidSynthMidiPlayer::~FluidSynthMidiPlayer() {
    {
        std::lock_guard lock(requestMutex_);
        quitting_ = true;
    }
    requestsChanged_.notify_all();
    thread_.join();
}

void FluidSynthMidiPlayer::play(const std::string& midiBytes) {
    {
        std::lock_guard lock(requestMutex_);
        wantedSong_ = midiBytes;
        ++requested_;
    }
    requestsChanged_.notify_all();
}

void FluidSynthMidiPlayer::stop() {
    {
        std::lock_guard lock(requestMutex_);
        wantedSong_.reset();
        ++requested_;
    }
    requestsChanged_.notify_all();
}

void FluidSynthMidiPlayer::serveRequests() {
    {
        std::lock_guard engineLock(engineMutex_);
        const bool loaded = openEngine();
        std::lock_guard lock(requestMutex_);
        ready_ = loaded;
    }
    for (;;) {
        std::optional<std::string> song;
        std::uint64_t request = 0;
        {
            std::unique_lock lock(requestMutex_);
            requestsChanged_.wait(lock, [this] { return quitting_ || served_ != requested_; });
            if (quitting_)
                break;
            song = std::move(wantedSong_);
            wantedSong_.reset();
            request = requested_;
        }
        {
            std::lock_guard engineLock(engineMutex_);
            stopSong();
            if (song)
                startSong(*song);
        }
        {
            std::lock_guard lock(requestMutex_);
            served_ = request;
        }
        requestsChanged_.notify_all();
    }
    std::lock_guard engineLock(engineMutex_);
    stopSong();
    engine_.reset();
}

bool FluidSynthMidiPlayer::openEngine() {
    silenceAudioLogs();
    auto engine = std::make_unique<Engine>();
    engine->settings = new_fluid_settings();
    if (!engine->settings)
        return false;
    fluid_settings_setint(engine->settings, "synth.lock-memory", 0);
    fluid_settings_setnum(engine->settings, "synth.gain", kSynthGain);
    if (!options_.outputFile.empty())
        fluid_settings_setstr(engine->settings, "audio.file.name", options_.outputFile.c_str());
    engine->synth = new_fluid_synth(engine->settings);
    if (!engine->synth || fluid_synth_sfload(engine->synth, options_.soundFont.c_str(), 1) < 0)
        return false;
    engine_ = std::move(engine);
    return true;
}

bool FluidSynthMidiPlayer::openDriver() {
    for (const std::string& name : options_.audioDrivers) {
        fluid_settings_setstr(engine_->settings, "audio.driver", name.c_str());
        engine_->driver = new_fluid_audio_driver(engine_->settings, engine_->synth);
        if (engine_->driver)
            return true;
    }
    return false;
}

void FluidSynthMidiPlayer::stopSong() {
    if (!engine_)
        return;
    if (engine_->player)
        fluid_player_stop(engine_->player);
    // The device goes first, and its rendering thread with it: that thread runs the song's
    // timer, which deleting the song unlinks from the synthesizer without a lock, so a song
    // deleted while the device still renders can be freed under the renderer's feet. The
    // device is held only while a song plays, so a stopped player renders nothing.
    if (engine_->driver) {
        delete_fluid_audio_driver(engine_->driver);
        engine_->driver = nullptr;
    }
    if (engine_->player) {
        fluid_player_join(engine_->player);
        delete_fluid_player(engine_->player);
        engine_->player = nullptr;
    }
    // Forget the song's notes, programs and controllers before the next one.
    fluid_synth_system_reset(engine_->synth);
}

void FluidSynthMidiPlayer::startSong(const std::string& midiBytes) {
    if (midiBytes.empty() || !engine_ || !openDriver())
        return;
    fluid_player_t* player = new_fluid_player(engine_->synth);
    if (!player) {
        stopSong();
        return;
    }
    if (fluid_player_add_mem(player, midiBytes.data(), midiBytes.size()) != FLUID_OK ||
        fluid_player_set_loop(player, 1) != FLUID_OK || fluid_player_play(player) != FLUID_OK) {
        delete_fluid_player(player);
        stopSong();
        return;
    }
    engine_->player = player;
}

bool FluidSynthMidiPlayer::isPlaying() const {
    {
        std::unique_lock lock(requestMutex_);
        requestsChanged_.wait(lock, [this] { return served_ == requested_; });
    }
    std::lock_guard engineLock(engineMutex_);
    return engine_ && engine_->player &&
           fluid_player_get_status(engine_->player) == FLUID_PLAYER_PLAYING;
}

bool FluidSynthMidiPlayer::isReady() const {
    std::lock_guard lock(requestMutex_);
    return ready_;
}

}  // namespace kestrum
