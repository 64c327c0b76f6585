/*
 * Shows a modal message box built at run time from an in-memory template with no controls.
 * showMessageDialog creates a font in a face that covers the texts, then runs
 * DialogBoxIndirectParamW with a MessageState whose pointers into the caller's strings stay valid
 * for the whole modal loop. On WM_INITDIALOG, startDialog creates the static text and the default
 * button, measures the wrapped text to size both, and centres the dialog over the owner inside the
 * owner's work area. The font is deleted only after the dialog has ended, since its controls draw
 * with it.
 */
#include "platform/win32/message_dialog.h"

#include <algorithm>

#include "common/platform/window_fit.h"
#include "platform/win32/font_choice.h"
#include "platform/win32/window_dpi.h"

namespace kestrum::win32 {
namespace {

// Shared by the template and by the size calculation, so the outer frame worked out for the inside
// matches the real window.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr int kTextId = 100;

// A dialog template without controls (they are made when the dialog starts): no menu, the
// standard dialog class, an empty title. Templates start on a DWORD boundary.
struct alignas(4) EmptyTemplate {
    // Must come first, because the struct's address is passed as the DLGTEMPLATE's and the three
    // zero WORDs must follow it directly.
    DLGTEMPLATE dialog;
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

// Reaches startDialog through WM_INITDIALOG's lParam, and lives on showMessageDialog's stack.
struct MessageState {
    const std::wstring* text = nullptr;
    const std::wstring* caption = nullptr;
    HWND owner = nullptr;
    HFONT font = nullptr;
};

// Places the dialog's inside (width × height) over the owner, within the owner's work area.
void placeOverOwner(HWND dialog, HWND owner, int width, int height, int dpi) {
    // Turns the inside size into a window size for this style at the given DPI.
    const RECT outer = windowRectForClient(width, height, kDialogStyle, WS_EX_DLGMODALFRAME, dpi);
    const int outerWidth = outer.right - outer.left;
    const int outerHeight = outer.bottom - outer.top;
    RECT over = {};
    // Without an owner, or when the owner's rectangle cannot be read, the dialog is centred on the
    // work area near itself.
    if (!owner || !GetWindowRect(owner, &over))
        over = workAreaNear(dialog);
    const RECT area = owner ? workAreaNear(owner) : over;
    // Centred first, then handed to fittedOrigin with the area: with an owner spanning 100 to 900
    // and a dialog 400 wide, x starts at 300.
    const int x = fittedOrigin((over.left + over.right - outerWidth) / 2, outerWidth, area.left,
                               area.right - area.left);
    const int y = fittedOrigin((over.top + over.bottom - outerHeight) / 2, outerHeight, area.top,
                               area.bottom - area.top);
    SetWindowPos(dialog, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void startDialog(HWND dialog, const MessageState& state) {
    SetWindowTextW(dialog, state.caption->c_str());
    const int dpi = dpiOfWindow(state.owner ? state.owner : dialog);
    const auto px = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Created at zero size and sized below once the text is measured. SS_EDITCONTROL wraps the way
    // the DT_EDITCONTROL measurement does, so the measured height fits.
    HWND text =
        CreateWindowExW(0, L"STATIC", state.text->c_str(),
                        WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, 0, 0, 0, 0,
                        dialog, reinterpret_cast<HMENU>(kTextId), instance, nullptr);
    HWND ok = CreateWindowExW(0, L"BUTTON", L"确定",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                              dialog, reinterpret_cast<HMENU>(IDOK), instance, nullptr);
    // FALSE because the controls are not yet shown, so no redraw is needed.
    for (HWND control : {text, ok})
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);

    // The text wraps at a width a message box would take; its height is what it needs.
    RECT measured = {0, 0, px(420), 0};
    // DT_CALCRECT measures with the font selected into the DC, so the dialog's font goes in, and
    // the previous object is put back before the DC is released.
    HDC dc = GetDC(dialog);
    HGDIOBJ previous = SelectObject(dc, state.font);
    // With DT_CALCRECT the 420-pixel right edge is the wrap width and the bottom becomes the
    // text's height. A short single line may pull the right edge in.
    DrawTextW(dc, state.text->c_str(), static_cast<int>(state.text->size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);
    const int margin = px(20);
    const int buttonWidth = px(88);
    const int buttonHeight = px(28);
    // Minimums keep a short or empty text from giving a tiny box: at 96 dpi the text area is at
    // least 160 by 16.
    const int textWidth = std::max<int>(measured.right - measured.left, px(160));
    const int textHeight = std::max<int>(measured.bottom - measured.top, px(16));
    // At 96 dpi with a text 200 by 40, the width is 200 + 40 = 240 and the height is 20 + 40 + 20
    // + 28 + 12 = 120.
    const int width = std::max(textWidth, buttonWidth) + 2 * margin;
    const int height = margin + textHeight + margin + buttonHeight + px(12);
    SetWindowPos(text, nullptr, margin, margin, textWidth, textHeight, SWP_NOZORDER);
    // The button sits bottom right, 12 scaled pixels above the inside's bottom edge.
    SetWindowPos(ok, nullptr, width - margin - buttonWidth, height - px(12) - buttonHeight,
                 buttonWidth, buttonHeight, SWP_NOZORDER);
    placeOverOwner(dialog, state.owner, width, height, dpiOfWindow(dialog));
    SetFocus(ok);
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            startDialog(dialog, *reinterpret_cast<const MessageState*>(lParam));
            // FALSE keeps the dialog manager from moving the focus that startDialog already gave
            // the button.
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                // Enter (IDOK) and Esc (IDCANCEL) both end the box with IDOK.
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            break;
        case WM_CLOSE:
            EndDialog(dialog, IDOK);
            return TRUE;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void showMessageDialog(HWND owner, const std::wstring& text, const std::wstring& caption) {
    MessageState state{&text, &caption, owner, nullptr};
    const int dpi = dpiOfWindow(owner);
    const std::wstring face = coveringFace(L"微软雅黑", text + caption + L"确定");
    // A negative height asks for a character height of 14 pixels at 96 dpi, scaled to the owner's
    // DPI.
    state.font = CreateFontW(-MulDiv(14, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    // Zeroed counts, position and size: the template has no controls, and startDialog sets the
    // size and place.
    EmptyTemplate dialogTemplate = {};
    dialogTemplate.dialog.style = kDialogStyle;
    dialogTemplate.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    MessageBeep(MB_OK);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, owner, dialogProc,
                            reinterpret_cast<LPARAM>(&state));
    DeleteObject(state.font);
}

}  // namespace kestrum::win32
