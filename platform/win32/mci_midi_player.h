// Plays in-memory MIDI files through the Windows MCI sequencer: the bytes go to a temporary
// .mid file, which the sequencer plays once on its own thread. A new song or stop() closes
// the one that plays (MCI waits for its thread) and deletes its file. Without a MIDI device
// every call quietly does nothing. User-interface thread only.
#pragma once

#include <string>

#include "common/midi_player.h"

namespace kestrum::win32 {

class MciMidiPlayer : public MidiPlayer {
  public:
    MciMidiPlayer();
    MciMidiPlayer(const MciMidiPlayer&) = delete;
    MciMidiPlayer& operator=(const MciMidiPlayer&) = delete;
    ~MciMidiPlayer() override;  // stops

    void play(const std::string& midiBytes) override;
    void stop() override;

    // Whether a song was handed to the sequencer and not stopped since.
    bool isOpen() const { return open_; }

  private:
    std::wstring alias_;
    std::wstring songFile_;  // the temporary file of the song that plays, or empty
    bool open_ = false;
};

}  // namespace kestrum::win32
