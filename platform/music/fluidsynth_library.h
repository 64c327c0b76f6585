// libfluidsynth, loaded when music is first asked for. Linked into the programs, it would be
// loaded at every start with the forty-odd libraries it needs (sound servers, codecs, SDL),
// and its OpenMP threads would spin beside the first window; a program whose user never
// clicks the music label never loads it.
//
// The functions keep the types the header declares; the ALSA library, through which its
// complaints about a missing sound card are silenced, is loaded with it.
#pragma once

#include <fluidsynth.h>

namespace kestrum {

struct FluidSynthLibrary {
    decltype(&new_fluid_settings) newSettings = nullptr;
    decltype(&delete_fluid_settings) deleteSettings = nullptr;
    decltype(&fluid_settings_setint) setInt = nullptr;
    decltype(&fluid_settings_setnum) setNumber = nullptr;
    decltype(&fluid_settings_setstr) setText = nullptr;
    decltype(&new_fluid_synth) newSynth = nullptr;
    decltype(&delete_fluid_synth) deleteSynth = nullptr;
    decltype(&fluid_synth_sfload) loadSoundFont = nullptr;
    decltype(&fluid_synth_system_reset) resetSynth = nullptr;
    decltype(&new_fluid_audio_driver) newAudioDriver = nullptr;
    decltype(&delete_fluid_audio_driver) deleteAudioDriver = nullptr;
    decltype(&new_fluid_player) newPlayer = nullptr;
    decltype(&delete_fluid_player) deletePlayer = nullptr;
    decltype(&fluid_player_add_mem) addSong = nullptr;
    decltype(&fluid_player_set_loop) setLoop = nullptr;
    decltype(&fluid_player_play) play = nullptr;
    decltype(&fluid_player_stop) stop = nullptr;
    decltype(&fluid_player_join) join = nullptr;
    decltype(&fluid_player_get_status) status = nullptr;

    // The library with its log silenced, loaded on the first call (from any thread, once);
    // nullptr when it is not installed, or lacks one of the functions.
    static const FluidSynthLibrary* get();
};

}  // namespace kestrum
