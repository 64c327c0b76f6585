// Services on Windows: a message box of its own (message_dialog.h), the common file dialogs,
// the clipboard, ShellExecuteW, GetLocalTime, modal windows built from definitions, a MIDI
// player when one is given, work handed to the user-interface thread through a message-only
// window, and background work with a loop that keeps the window alive (input dropped, a close
// turned into onClose).
//
// Made on the user-interface thread, which must pump messages (a message loop, a modal
// window or a dialog) for runOnUiThread calls from other threads to return.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "common/form/services.h"

namespace kestrum {
class MidiPlayer;
}

namespace kestrum::win32 {

// The filter of a file dialog: display name and pattern pieces, each ended by a NUL, the
// list ended by one more NUL. Empty pieces stay (the dialog sees what it was given).
std::wstring dialogFilter(const std::vector<std::string>& pieces);

// The paths an open dialog that picks several files leaves in its buffer: one full path, or a
// folder followed by the names chosen in it (each ended by a NUL, the list by another).
std::vector<Utf8Path> chosenFiles(const wchar_t* buffer);

class Win32Services : public Services {
  public:
    Win32Services();
    Win32Services(const Win32Services&) = delete;
    Win32Services& operator=(const Win32Services&) = delete;
    ~Win32Services() override;

    // Without a player the programs stay silent.
    void setMidiPlayer(MidiPlayer* player) { player_ = player; }

    // The native window that shows a form: the owner of the form's dialogs.
    void registerWindow(const Form& form, HWND window);
    void unregisterWindow(const Form& form);
    HWND windowOf(const Form& form) const;

    void messageBox(const std::string& text, const std::string& caption) override;
    using Services::messageBox;
    Utf8Path runFileDialog(const FileDialogRequest& request) override;
    std::string clipboardText() override;
    void openDocument(const Utf8Path& pathOrAddress) override;
    LocalTime localTime() override;
    void runModal(WindowDefinition definition) override;
    void playMidi(const std::string& midiBytes) override;
    void stopMidi() override;
    void runOnUiThread(const std::function<void()>& work) override;
    void repaintNow(Form& form) override;
    void runInBackground(Form& form, const std::function<void()>& work,
                         const std::function<void()>& onClose) override;

  private:
    static LRESULT CALLBACK workWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The window the program's modal windows belong to: the one that has input now.
    HWND activeWindow() const;

    MidiPlayer* player_ = nullptr;
    std::map<const Form*, HWND> windows_;
    DWORD uiThread_ = 0;
    HWND workWindow_ = nullptr;
};

}  // namespace kestrum::win32
