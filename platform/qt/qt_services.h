// Services on Qt: message boxes, QFileDialog, the clipboard, QDesktopServices, modal windows
// built from definitions, a MIDI player when one is given, the GUI thread, and work on a
// thread of its own while the window stays alive.
#pragma once

#include <map>

#include "common/form/services.h"

class QWidget;

namespace kestrum {

class MidiPlayer;

class QtServices : public Services {
  public:
    // Without a player the programs stay silent.
    void setMidiPlayer(MidiPlayer* player) { player_ = player; }

    // The widget that shows a form, so dialogs can name it as their owner.
    void registerWindow(const Form& form, QWidget* widget);
    void unregisterWindow(const Form& form);
    QWidget* windowOf(const Form& form) const;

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
    // A nested event loop while a std::thread runs the work; user input to any window is
    // dropped meanwhile, and a close of the form's window is held back until the work ends.
    void runInBackground(Form& form, const std::function<void()>& work,
                         const std::function<void()>& onClose) override;

  private:
    QWidget* activeWindow() const;

    MidiPlayer* player_ = nullptr;
    std::map<const Form*, QWidget*> windows_;
};

}  // namespace kestrum
