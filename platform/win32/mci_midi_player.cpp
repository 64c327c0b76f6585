#include "platform/win32/mci_midi_player.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>
#include <string_view>

namespace kestrum::win32 {
namespace {

bool sendCommand(const std::wstring& command) {
    return mciSendStringW(command.c_str(), nullptr, 0, nullptr) == 0;
}

// A new file in the user's temporary folder holding the bytes; empty on failure.
std::wstring writeTemporarySong(std::string_view bytes) {
    wchar_t folder[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0)
        return {};
    wchar_t path[MAX_PATH + 1] = {};
    if (GetTempFileNameW(folder, L"kst", 0, path) == 0)
        return {};
    // The sequencer chooses by extension: the .tmp file becomes a .mid file.
    std::wstring song = path;
    song += L".mid";
    DeleteFileW(path);
    HANDLE file = CreateFileW(song.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) {
        DeleteFileW(song.c_str());
        return {};
    }
    return song;
}

}  // namespace

MciMidiPlayer::MciMidiPlayer() {
    // One alias per player, so that two players in one process do not meet.
    alias_ = L"kestrum_song_" + std::to_wstring(reinterpret_cast<std::uintptr_t>(this));
}

MciMidiPlayer::~MciMidiPlayer() {
    stop();
}

void MciMidiPlayer::play(const std::string& midiBytes) {
    stop();
    if (midiBytes.empty())
        return;
    songFile_ = writeTemporarySong(midiBytes);
    if (songFile_.empty())
        return;
    if (!sendCommand(L"open \"" + songFile_ + L"\" type sequencer alias " + alias_)) {
        DeleteFileW(songFile_.c_str());
        songFile_.clear();
        return;
    }
    open_ = true;
    // Without "wait": the call returns at once and the song plays to its end, once.
    sendCommand(L"play " + alias_ + L" from 0");
}

void MciMidiPlayer::stop() {
    if (open_) {
        sendCommand(L"stop " + alias_);
        sendCommand(L"close " + alias_);
        open_ = false;
    }
    if (!songFile_.empty()) {
        DeleteFileW(songFile_.c_str());
        songFile_.clear();
    }
}

}  // namespace kestrum::win32
