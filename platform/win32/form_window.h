// The native window of a Form: a top-level window with a child control for each control of
// its definition, laid out at the window's DPI, the form's state mirrored into the controls as
// it changes, and mouse clicks turned into form events. User-interface thread only.
//
//     FormWindow window(form, FormWindow::Role::Main, nullptr);
//     window.show();
//     form.fireCreated();        // the window already shows, input waits for the loop
//     ... message loop until window.isDestroyed() ...
#pragma once

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/form/form.h"

namespace kestrum::win32 {

class FormWindow : public FormObserver {
  public:
    // The main window ends the message loop when it goes; a modal window is owned by `owner`
    // (disabled while it is open, by whoever runs it).
    enum class Role { Main, Modal };

    FormWindow(Form& form, Role role, HWND owner);
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;
    ~FormWindow() override;  // closes the window if it is still there

    Form& form() const { return form_; }
    HWND handle() const { return window_; }
    // The native control that shows a control of the form, or null.
    HWND controlHandle(const std::string& name) const;

    void show();

    // Delivers one message of the thread's queue: a key bound by the window it is meant for
    // (whichever control has the focus) runs the form's accelerator instead; everything else
    // is translated and dispatched. Every message loop of the program goes through here.
    static void dispatch(const MSG& message);

    // While the created handler runs, a close is only noted; closeIfRequested() carries it out
    // once the handler is done.
    void setStarting(bool starting) { starting_ = starting; }
    void closeIfRequested();

    // Runs the will-be-destroyed handler (once, while the controls exist) and destroys the
    // window.
    void close();
    bool isDestroyed() const { return window_ == nullptr; }

    // The DPI of the window's monitor, and the one its controls and fonts are laid out at:
    // the same, or lower where the window would not fit the monitor's work area
    // (common/platform/window_fit.h).
    int dpi() const { return dpi_; }
    int layoutDpi() const { return layoutDpi_; }

    void controlChanged(const Control& control, ControlChange change, int row, int column) override;
    void windowBackgroundChanged() override;

  private:
    struct NativeControl {
        const Control* control = nullptr;
        HWND handle = nullptr;
        HBITMAP picture = nullptr;  // picture boxes: the image scaled to the box
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK labelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static FormWindow* ownerOf(HWND child);

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool deliverAccelerator(const MSG& message);
    LRESULT handleLabel(NativeControl& native, UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    HWND createControl(NativeControl& native, HWND parent);
    void layout();
    void place(NativeControl& native);  // position and size, at the layout DPI
    void scalePicture(NativeControl& native);
    void fillList(NativeControl& native, NMLVDISPINFOW& info);
    void editChangedByUser(NativeControl& native);
    void paintLabel(NativeControl& native, HDC dc, const RECT& area);
    void paintPicture(NativeControl& native, HDC dc, const RECT& area);
    void fireDestroyingOnce();
    void setToolTip(NativeControl& native);
    void filesDropped(HDROP drop);

    NativeControl* find(HWND handle);
    NativeControl* find(const std::string& name);
    int scaled(int pixels) const;
    void fitTo(const RECT& workArea);
    void keepWithin(const RECT& workArea);
    // Picks, for each face the definition names, the face that draws every character of the
    // window's texts (platform/win32/font_choice.h).
    void chooseFaces();
    HFONT font(const FontSpec& fontSpec);
    HFONT toolTipFont();
    HBRUSH brush(COLORREF colour);
    // What shows behind a control without a background of its own: its frame's colour, else
    // the window's, else the system's dialog colour.
    COLORREF backgroundBehind(const Control& control) const;
    COLORREF windowBackground() const;

    Form& form_;
    Role role_;
    HWND owner_;
    HWND window_ = nullptr;
    HWND toolTips_ = nullptr;  // one tip window for the controls that have a tip
    std::set<HWND> tipped_;    // the controls it knows
    int dpi_ = 96;
    int layoutDpi_ = 96;
    bool starting_ = false;
    bool closeRequested_ = false;
    bool destroyingFired_ = false;
    bool applyingEditText_ = false;
    std::vector<NativeControl> controls_;
    std::map<HWND, std::size_t> indexOfHandle_;
    std::map<std::string, std::size_t, std::less<>> indexOfName_;
    std::map<std::string, std::wstring> faces_;  // named face -> face drawn
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
    std::map<COLORREF, HBRUSH> brushes_;
    std::wstring cellText_;  // the list cell handed out last; lives until the next request
};

}  // namespace kestrum::win32
