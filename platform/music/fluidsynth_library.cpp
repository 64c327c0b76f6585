/*
 * Opens libfluidsynth at run time with dlopen, resolves every function the struct holds, and
 * silences both fluidsynth's and ALSA's logging. The result is cached in a function-local static,
 * so loading happens at most once per process. A missing library or any missing symbol makes get()
 * return nullptr.
 */
#include "platform/music/fluidsynth_library.h"

#include <dlfcn.h>

#include <optional>

namespace kestrum {
namespace {

// ALSA prints its own complaints about a missing sound card; a silent program keeps quiet.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);
using SetLogFunction = fluid_log_function_t (*)(int, fluid_log_function_t, void*);

// Names are tried in order, so the newest soname found wins. RTLD_NOW makes unresolved
// dependencies fail here rather than at a later call.
void* openFirst(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))
            return handle;
    }
    return nullptr;
}

// dlsym returns void*, so the result is cast to the field's own function type. A missing symbol
// leaves the field null and yields false.
template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<FluidSynthLibrary> load() {
    // Kept loaded for the rest of the process: its threads and handlers may outlive any user.
    void* library = openFirst({"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"});
    if (library == nullptr)
        return std::nullopt;
    FluidSynthLibrary f;
    SetLogFunction setLogFunction = nullptr;
    // The && chain stops at the first missing symbol, leaving later fields null, and the whole
    // load is then given up.
    const bool complete = resolve(library, "new_fluid_settings", f.newSettings) &&
                          resolve(library, "delete_fluid_settings", f.deleteSettings) &&
                          resolve(library, "fluid_settings_setint", f.setInt) &&
                          resolve(library, "fluid_settings_setnum", f.setNumber) &&
                          resolve(library, "fluid_settings_setstr", f.setText) &&
                          resolve(library, "new_fluid_synth", f.newSynth) &&
                          resolve(library, "delete_fluid_synth", f.deleteSynth) &&
                          resolve(library, "fluid_synth_sfload", f.loadSoundFont) &&
                          resolve(library, "fluid_synth_system_reset", f.resetSynth) &&
                          resolve(library, "new_fluid_audio_driver", f.newAudioDriver) &&
                          resolve(library, "delete_fluid_audio_driver", f.deleteAudioDriver) &&
                          resolve(library, "new_fluid_player", f.newPlayer) &&
                          resolve(library, "delete_fluid_player", f.deletePlayer) &&
                          resolve(library, "fluid_player_add_mem", f.addSong) &&
                          resolve(library, "fluid_player_set_loop", f.setLoop) &&
                          resolve(library, "fluid_player_play", f.play) &&
                          resolve(library, "fluid_player_stop", f.stop) &&
                          resolve(library, "fluid_player_join", f.join) &&
                          resolve(library, "fluid_player_get_status", f.status) &&
                          resolve(library, "fluid_set_log_function", setLogFunction);
    if (!complete)
        return std::nullopt;
    // Every level from FLUID_PANIC up to, but not including, LAST_LOG_LEVEL gets a null function,
    // so fluidsynth prints nothing.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        setLogFunction(level, nullptr, nullptr);
    // libfluidsynth has loaded ALSA already where it uses it.
    if (void* alsa = openFirst({"libasound.so.2"})) {
        SetAlsaErrorHandler setHandler = nullptr;
        // A missing ALSA library or handler leaves ALSA's messages on, but the load still
        // succeeds.
        if (resolve(alsa, "snd_lib_error_set_handler", setHandler))
            setHandler(ignoreAlsaError);
    }
    return f;
}

}  // namespace

// A failed load is cached as well, so it is never retried, and the returned pointer stays valid
// for the rest of the process.
const FluidSynthLibrary* FluidSynthLibrary::get() {
    static const std::optional<FluidSynthLibrary> library = load();
    return library ? &*library : nullptr;
}

}  // namespace kestrum
