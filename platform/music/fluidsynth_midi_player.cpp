/*
 * Plays MIDI songs through fluidsynth on a worker thread started by the first play(). play() and
 * stop() only record the wanted song under requestMutex_ and raise requested_. The worker wakes on
 * requestsChanged_, takes the latest request, stops the old song and starts the new one under
 * engineMutex_, then sets served_. Requests made before the worker wakes collapse into the last
 * one. The engine is opened on the worker when it starts and torn down there when the destructor
 * sets quitting_.
 */
#include "platform/music/fluidsynth_midi_player.h"

#include "platform/music/fluidsynth_common.h"
#include "platform/music/fluidsynth_library.h"

namespace kestrum {

// The destructor frees the driver, then the synth, then the settings, the reverse of their
// creation. The player is not freed here, so stopSong must remove it before engine_ is reset.
struct FluidSynthMidiPlayer::Engine {
    const FluidSynthLibrary& fluid;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* player = nullptr;

    explicit Engine(const FluidSynthLibrary& library) : fluid(library) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (driver)
            fluid.deleteAudioDriver(driver);
        if (synth)
            fluid.deleteSynth(synth);
        if (settings)
            fluid.deleteSettings(settings);
    }
};

FluidSynthMidiPlayer::FluidSynthMidiPlayer() : FluidSynthMidiPlayer(Options{}) {}

FluidSynthMidiPlayer::FluidSynthMidiPlayer(Options options) : options_(std::move(options)) {}

// quitting_ is set under the lock so the worker cannot miss the wake between testing its predicate
// and sleeping. If play() never ran, no thread exists to join.
FluidSynthMidiPlayer::~FluidSynthMidiPlayer() {
    {
        std::lock_guard lock(requestMutex_);
        quitting_ = true;
    }
    requestsChanged_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FluidSynthMidiPlayer::startOnce() {
    // call_once lets concurrent first calls start only one thread.
    std::call_once(started_, [this] { thread_ = std::thread([this] { serveRequests(); }); });
}

void FluidSynthMidiPlayer::play(const std::string& midiBytes) {
    startOnce();
    {
        std::lock_guard lock(requestMutex_);
        wantedSong_ = midiBytes;
        // requested_ is a counter, not a flag. For example, play(a) makes it 1, and play(b) before
        // the worker wakes makes it 2 with b wanted, so the worker plays b once and sets served_
        // to 2.
        ++requested_;
    }
    requestsChanged_.notify_all();
}

void FluidSynthMidiPlayer::stop() {
    {
        std::lock_guard lock(requestMutex_);
        // Nothing has ever played: nothing to stop, and nothing to load for it.
        if (requested_ == 0)
            return;
        wantedSong_.reset();
        ++requested_;
    }
    requestsChanged_.notify_all();
}

void FluidSynthMidiPlayer::serveRequests() {
    {
        std::lock_guard engineLock(engineMutex_);
        // Holding engineMutex_ keeps isPlaying() from reading engine_ while it is built. If
        // loading fails, engine_ stays null and every later request does nothing.
        const bool loaded = openEngine();
        std::lock_guard lock(requestMutex_);
        ready_ = loaded;
    }
    for (;;) {
        std::optional<std::string> song;
        std::uint64_t request = 0;
        {
            std::unique_lock lock(requestMutex_);
            // quitting_ is tested first, so requests still pending at destruction are dropped.
            requestsChanged_.wait(lock, [this] { return quitting_ || served_ != requested_; });
            if (quitting_)
                break;
            song = std::move(wantedSong_);
            // A moved-from optional still holds an empty string, so it is reset explicitly.
            wantedSong_.reset();
            // request is read under the same lock as song, so served_ marks exactly the request
            // whose song was taken.
            request = requested_;
        }
        {
            std::lock_guard engineLock(engineMutex_);
            // The old song's driver and player must be gone before openDriver makes a new driver.
            stopSong();
            if (song)
                startSong(*song);
        }
        {
            std::lock_guard lock(requestMutex_);
            // served_ changes only after the engine work, so a waiter in isPlaying() sees the
            // result.
            served_ = request;
        }
        requestsChanged_.notify_all();
    }
    // stopSong runs first because the Engine destructor does not delete the player.
    std::lock_guard engineLock(engineMutex_);
    stopSong();
    engine_.reset();
}

// On any failure the partly built engine is freed as it goes out of scope. engine_ is set only
// once the soundfont has loaded; loadSoundFont returns a negative value on failure.
bool FluidSynthMidiPlayer::openEngine() {
    const FluidSynthLibrary* fluid = FluidSynthLibrary::get();
    if (fluid == nullptr)
        return false;
    auto engine = std::make_unique<Engine>(*fluid);
    engine->settings = fluid->newSettings();
    if (!engine->settings)
        return false;
    fluid->setInt(engine->settings, "synth.lock-memory", 0);
    fluid->setNumber(engine->settings, "synth.gain", kSynthGain);
    // The file name is only used if options_.audioDrivers names fluidsynth's file driver.
    if (!options_.outputFile.empty())
        fluid->setText(engine->settings, "audio.file.name", options_.outputFile.c_str());
    engine->synth = fluid->newSynth(engine->settings);
    if (!engine->synth || fluid->loadSoundFont(engine->synth, options_.soundFont.c_str(), 1) < 0)
        return false;
    engine_ = std::move(engine);
    return true;
}

// Drivers are tried in the listed order and the first that opens is kept. An empty list, or
// failure of every driver, returns false and nothing plays.
bool FluidSynthMidiPlayer::openDriver() {
    const FluidSynthLibrary& fluid = engine_->fluid;
    for (const std::string& name : options_.audioDrivers) {
        fluid.setText(engine_->settings, "audio.driver", name.c_str());
        engine_->driver = fluid.newAudioDriver(engine_->settings, engine_->synth);
        if (engine_->driver)
            return true;
    }
    return false;
}

// Each step checks its own handle, so calling this with nothing playing, or with no engine, does
// nothing harmful.
void FluidSynthMidiPlayer::stopSong() {
    if (!engine_)
        return;
    const FluidSynthLibrary& fluid = engine_->fluid;
    if (engine_->player)
        fluid.stop(engine_->player);
    // The device goes first, and its rendering thread with it: that thread runs the song's
    // timer, which deleting the song unlinks from the synthesizer without a lock, so a song
    // deleted while the device still renders can be freed under the renderer's feet. The
    // device is held only while a song plays, so a stopped player renders nothing.
    if (engine_->driver) {
        fluid.deleteAudioDriver(engine_->driver);
        engine_->driver = nullptr;
    }
    if (engine_->player) {
        // join waits for the player's thread to finish before the player is deleted.
        fluid.join(engine_->player);
        fluid.deletePlayer(engine_->player);
        engine_->player = nullptr;
    }
    // Forget the song's notes, programs and controllers before the next one.
    fluid.resetSynth(engine_->synth);
}

void FluidSynthMidiPlayer::startSong(const std::string& midiBytes) {
    // An empty song acts as a stop. The driver opens only now, so a stopped player holds no
    // device.
    if (midiBytes.empty() || !engine_ || !openDriver())
        return;
    const FluidSynthLibrary& fluid = engine_->fluid;
    fluid_player_t* player = fluid.newPlayer(engine_->synth);
    if (!player) {
        stopSong();
        return;
    }
    // The new player is not yet in engine_, so it is deleted here; stopSong then releases the
    // driver just opened.
    if (fluid.addSong(player, midiBytes.data(), midiBytes.size()) != FLUID_OK ||
        fluid.setLoop(player, 1) != FLUID_OK || fluid.play(player) != FLUID_OK) {
        fluid.deletePlayer(player);
        stopSong();
        return;
    }
    engine_->player = player;
}

bool FluidSynthMidiPlayer::isPlaying() const {
    {
        std::unique_lock lock(requestMutex_);
        // This waits until every request made so far is served, so a play() just before this call
        // is reflected. It can block while the worker opens the engine.
        requestsChanged_.wait(lock, [this] { return served_ == requested_; });
    }
    std::lock_guard engineLock(engineMutex_);
    return engine_ && engine_->player &&
           engine_->fluid.status(engine_->player) == FLUID_PLAYER_PLAYING;
}

// ready_ holds openEngine's result once the worker has run it; before the first play() starts the
// worker, it is never written.
bool FluidSynthMidiPlayer::isReady() const {
    std::lock_guard lock(requestMutex_);
    return ready_;
}

}  // namespace kestrum
