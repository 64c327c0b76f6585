// What a handler needs beyond its form: message box, file dialogs, clipboard, opening a
// document or address, the local time, modal windows, music, the user-interface thread, and
// long work that keeps the window alive.
// platform/qt implements it for real; tests/support/scripted_services.h scripts it.
// All texts are GBK; paths (a dialog's folder, offered name and answer, a document to open)
// are UTF-8, as common/path_text.h says.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/form/window_definition.h"
#include "common/path_text.h"

namespace kestrum {

class Form;

struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// One open or save dialog, with the fields the dialog call is filled with.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    const Form* owner = nullptr;  // window the dialog is modal to, or none
    std::string title;
    std::vector<std::string> filterPieces;  // display name, pattern, display name, pattern...
    int filterIndex = 1;                    // 1-based pair in filterPieces
    Utf8Path defaultFileName;               // offered in the file name box
    int maxFile = 512;                      // room left for the chosen path, in its bytes
    Utf8Path initialDirectory;
    bool emptyDefaultExtension = false;  // an empty (not absent) default extension was given
    // Open dialogs: the user may pick several files at once. The dialog's result is then the
    // first chosen path, and all of them, in the order the dialog gives, are written to
    // *chosenPaths (emptied on a cancel). Without multiSelect a given *chosenPaths receives
    // the one path. maxFile bounds each path on its own.
    bool multiSelect = false;
    std::vector<Utf8Path>* chosenPaths = nullptr;
};

class Services {
  public:
    virtual ~Services() = default;

    static std::string defaultMessageCaption();  // "信息："

    // Modal, OK button only.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;
    void messageBox(const std::string& text) { messageBox(text, defaultMessageCaption()); }

    // The chosen path, or the empty text when the user cancels. Never asks before a file is
    // replaced, never requires the chosen file to exist.
    virtual Utf8Path runFileDialog(const FileDialogRequest& request) = 0;

    // The clipboard's plain text (empty when there is none).
    virtual std::string clipboardText() = 0;

    // Opens a file (a path) with its associated program, or an address (ASCII, so the same
    // in UTF-8 and GBK) in the browser; the result is not reported.
    virtual void openDocument(const Utf8Path& pathOrAddress) = 0;

    virtual LocalTime localTime() = 0;

    // Builds a window from the definition and shows it modally; returns when it is closed.
    // Its created handler runs before it takes input, its will-be-destroyed handler while its
    // controls still exist.
    virtual void runModal(WindowDefinition definition) = 0;

    // Standard MIDI file bytes played once in the background; a new play stops the old song.
    virtual void playMidi(const std::string& midiBytes) = 0;
    virtual void stopMidi() = 0;

    // Runs the work on the user-interface thread and returns after it ran. From the
    // user-interface thread itself it runs at once.
    virtual void runOnUiThread(const std::function<void()>& work) = 0;

    // Paints the form's window now instead of at the next turn of the event loop.
    virtual void repaintNow(Form& form) = 0;

    // Runs `work` on a thread of its own and returns, on the calling user-interface thread,
    // when it has ended. Meanwhile the form's window stays alive: it repaints, can be moved,
    // and work handed over with runOnUiThread runs; clicks and keys are not delivered to the
    // program's windows (a backend may drop them or keep them until the call returns).
    // When the window is asked to close during the call (its close button, or the program
    // being told to end), `onClose` runs once, on the user-interface thread, and the window
    // disappears at once; `onClose` should make the work end soon. The window then closes
    // the ordinary way, its will-be-destroyed handler included, after the handler that made
    // this call has returned.
    //
    // On Win32 this is a thread and a MsgWaitForMultipleObjects loop that dispatches every
    // message but input, and handles WM_CLOSE of the window as above. Every backend with
    // windows does this; the default, for services without any (benchmarks), runs the work at
    // once on the calling thread and never calls onClose.
    virtual void runInBackground(Form& form, const std::function<void()>& work,
                                 const std::function<void()>& onClose);
};

}  // namespace kestrum
