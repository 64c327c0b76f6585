// MidiPlayer over libfluidsynth: a General MIDI soundfont rendered through the first audio
// driver that opens. No fluidsynth library, no soundfont or no audio device leaves the player
// silent.
//
// Nothing happens until music is first asked for: the first play() starts the player's own
// thread, which loads the library (fluidsynth_library.h) and the soundfont (which takes a
// noticeable time), then serves play and stop requests, opening and closing the audio device
// as songs start and stop (which takes a noticeable time too). Everything that touches
// fluidsynth runs on that thread. play() and stop() only leave their request and return at
// once, so the clicks that ask for music never wait for the library, the soundfont or the
// device. Requests are served in order, and one made before an earlier one was served
// replaces it: the last request wins.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/midi_player.h"

namespace kestrum {

class FluidSynthMidiPlayer final : public MidiPlayer {
  public:
    struct Options {
        std::string soundFont = "/usr/share/sounds/sf2/default-GM.sf2";
        // Tried in order for each song; the first that opens plays it. The device is
        // released when the song is stopped or replaced.
        std::vector<std::string> audioDrivers = {"pulseaudio", "alsa"};
        // Where the "file" audio driver writes, when it is one of the drivers.
        std::string outputFile;
    };

    FluidSynthMidiPlayer();
    explicit FluidSynthMidiPlayer(Options options);
    // Waits for a soundfont load in progress to end, then stops the song.
    ~FluidSynthMidiPlayer() override;

    FluidSynthMidiPlayer(const FluidSynthMidiPlayer&) = delete;
    FluidSynthMidiPlayer& operator=(const FluidSynthMidiPlayer&) = delete;

    void play(const std::string& midiBytes) override;
    void stop() override;

    // True while a song is being played (not yet at its end and not stopped). Waits until the
    // requests made before it have been served.
    bool isPlaying() const;
    // True once the soundfont is loaded and the synthesizer is ready to play.
    bool isReady() const;

  private:
    struct Engine;
    void startOnce();      // the player's thread, at the first play
    void serveRequests();  // the player's thread
    bool openEngine();
    bool openDriver();
    void stopSong();
    void startSong(const std::string& midiBytes);

    Options options_;

    // Requests, guarded by requestMutex_: the song the last request wants (none: silence).
    mutable std::mutex requestMutex_;
    mutable std::condition_variable requestsChanged_;
    std::optional<std::string> wantedSong_;
    std::uint64_t requested_ = 0;  // requests made
    std::uint64_t served_ = 0;     // requests served (or replaced by a later one)
    bool ready_ = false;
    bool quitting_ = false;

    // The synthesizer, its device and song: the player's thread changes them, isPlaying looks.
    mutable std::mutex engineMutex_;
    std::unique_ptr<Engine> engine_;

    std::once_flag started_;
    std::thread thread_;
};

}  // namespace kestrum
