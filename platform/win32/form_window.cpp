/*
 * Shows a Form as a native Win32 window and keeps the two in step. The constructor registers the
 * window classes, creates the top-level window and one child per control, with frames created
 * first. It then picks covering font faces, fits the layout DPI to the work area and places every
 * control. Afterwards the form reports its changes through controlChanged, and the window
 * procedures turn mouse, keyboard and list messages into calls on the form. dispatch() must see
 * each message of the loop so that bound keys and focus moves are taken before the dialog manager.
 */
#include "platform/win32/form_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/form/control_description.h"
#include "common/form/edit_box_view.h"
#include "common/form/focus_mark.h"
#include "common/form/keyboard_focus.h"
#include "common/platform/window_fit.h"
#include "platform/win32/control_accessible.h"
#include "platform/win32/font_choice.h"
#include "platform/win32/gdi_canvas.h"
#include "platform/win32/png_image.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_dpi.h"

namespace kestrum::win32 {
namespace {

// Class names of the program's own window kinds; windowOf tells a form window by comparing the
// root's class name with kWindowClass.
constexpr wchar_t kWindowClass[] = L"KestrumForm";
constexpr wchar_t kFrameClass[] = L"KestrumFrame";
constexpr wchar_t kLabelClass[] = L"KestrumLabel";
constexpr wchar_t kPictureClass[] = L"KestrumPicture";
constexpr wchar_t kDrawingClass[] = L"KestrumDrawing";

// Fixed size: the controls are placed at the definition's pixel positions. The window does
// not paint its background over its controls: each control paints itself, once.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets the dialog manager walk into child frames, which carry the same style,
// when it looks for tab stops.
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// The keys a window can bind, as virtual keys, with Ctrl held or not.
struct BindableKey {
    // Matched against WM_KEYDOWN's wParam; letters are their uppercase character codes, as virtual
    // keys are.
    WPARAM virtualKey;
    bool control;
    Key bound;
};
// Each key appears once; deliverAccelerator takes the first entry whose key and Ctrl state both
// match.
constexpr BindableKey kBindableKeys[] = {
    {VK_F1, false, Key::F1},         {VK_F5, false, Key::F5}, {VK_F9, false, Key::F9},
    {VK_ESCAPE, false, Key::Escape}, {'O', true, Key::CtrlO}, {'S', true, Key::CtrlS},
    {'V', true, Key::CtrlV},
};

// GetKeyState sets the high bit, so the value is negative, while the key is down at the time of
// the message being handled.
bool held(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

// A frame `width` pixels wide along the inside of `outer`.
void drawFrame(HDC dc, const RECT& outer, int width, COLORREF colour) {
    // The four bands overlap at the corners; the overlap is filled twice with the same colour. The
    // brush lives only for this call.
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT bands[] = {
        {outer.left, outer.top, outer.right, outer.top + width},
        {outer.left, outer.bottom - width, outer.right, outer.bottom},
        {outer.left, outer.top, outer.left + width, outer.bottom},
        {outer.right - width, outer.top, outer.right, outer.bottom},
    };
    for (const RECT& band : bands)
        FillRect(dc, &band, brush);
    DeleteObject(brush);
}

// The buffer has room for the terminating zero; it is then cut to the count actually copied, and a
// failed copy, returning 0, gives an empty string.
std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// The text colour of a disabled label that has a colour of its own: the same hue, darker.
COLORREF darker(COLORREF colour) {
    // Each channel is scaled by 100/160: RGB(160, 80, 0) becomes RGB(100, 50, 0).
    return RGB(GetRValue(colour) * 100 / 160, GetGValue(colour) * 100 / 160,
               GetBValue(colour) * 100 / 160);
}

}  // namespace

FormWindow::FormWindow(Form& form, Role role, HWND owner)
    : form_(form), role_(role), owner_(owner) {
    // A function-local static, so the five classes are registered once per process, on the first
    // window; a failed registration is not reported here.
    static const bool registered = [] {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        auto add = [instance](const wchar_t* name, WNDPROC procedure, UINT style, bool icon) {
            WNDCLASSEXW windowClass = {};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.style = style;
            windowClass.lpfnWndProc = procedure;
            windowClass.hInstance = instance;
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            if (icon) {
                // Resource 1 of the program: its icon; the stock one when there is none.
                windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
                if (!windowClass.hIcon)
                    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
            }
            windowClass.lpszClassName = name;
            return RegisterClassExW(&windowClass) != 0;
        };
        // The && chain stops at the first class that fails to register, leaving the later ones
        // unregistered.
        return add(kWindowClass, windowProc, 0, true) && add(kFrameClass, frameProc, 0, false) &&
               add(kLabelClass, labelProc, CS_DBLCLKS, false) &&
               add(kPictureClass, pictureProc, 0, false) &&
               add(kDrawingClass, drawingProc, 0, false);
    }();
    (void)registered;

    // The window is first created at the definition's unscaled position and size; fitTo, layout
    // and keepWithin then resize and move it.
    const WindowDefinition& definition = form.definition();
    const std::wstring title = wideFromGbk(definition.title);
    window_ = CreateWindowExW(kWindowExStyle, kWindowClass, title.c_str(), kWindowStyle,
                              definition.x, definition.y, definition.width, definition.height,
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    // On failure window_ stays null, and show, close and the destructor then do nothing to a
    // window.
    if (!window_)
        return;
    dpi_ = dpiOfWindow(window_);
    if (form_.takesDroppedFiles())
        DragAcceptFiles(window_, TRUE);
    // Faces first, then controls: layout asks font(), which reads faces_, for every control's
    // font.
    chooseFaces();
    createControls();
    const RECT workArea = workAreaNear(window_);
    fitTo(workArea);
    layout();
    keepWithin(workArea);
    windowBackgroundChanged();
    // The form's changes reach controlChanged only from here on, when every control already has
    // its handle.
    form_.setObserver(this);
}

FormWindow::~FormWindow() {
    // Detaches only if no other window has taken the form's observer since.
    if (form_.observer() == this)
        form_.setObserver(nullptr);
    if (window_)
        close();
    // Fonts and brushes go only after the window and its controls are destroyed, so no control
    // still draws with them.
    for (auto& [key, handle] : fonts_)
        DeleteObject(handle);
    for (auto& [colour, handle] : brushes_)
        DeleteObject(handle);
}

// Null for an unknown name, and for a control whose creation failed, since its handle is null.
HWND FormWindow::controlHandle(const std::string& name) const {
    auto it = indexOfName_.find(name);
    return it == indexOfName_.end() ? nullptr : controls_[it->second].handle;
}

void FormWindow::show() {
    if (!window_)
        return;
    // Modal: the owner takes no input until this window closes.
    if (role_ == Role::Modal && owner_)
        EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
}

// dispatch() sees messages for any window of the thread, so the root is checked for this program's
// form class before its user data is read as a FormWindow.
FormWindow* FormWindow::windowOf(HWND control) {
    HWND top = control ? GetAncestor(control, GA_ROOT) : nullptr;
    wchar_t className[32] = {};
    // 32 characters hold "KestrumForm"; a longer class name is cut and then never equals it.
    if (!top || !GetClassNameW(top, className, 32) || std::wstring_view(className) != kWindowClass)
        return nullptr;
    // Only the program's own windows carry a FormWindow in their user data.
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

// Only handles of created controls are in indexOfHandle_; GetFocus() on anything else, such as the
// main window, gives null.
const Control* FormWindow::controlOf(HWND control) const {
    auto it = indexOfHandle_.find(control);
    return it == indexOfHandle_.end() ? nullptr : controls_[it->second].control;
}

// Order: bound keys, then Tab, arrows, Enter and Space, then the dialog manager, and only then the
// usual translate and dispatch.
void FormWindow::dispatch(const MSG& message) {
    if (FormWindow* window = message.hwnd ? windowOf(message.hwnd) : nullptr) {
        if (message.message == WM_KEYDOWN &&
            (window->deliverAccelerator(message) || window->navigate(message)))
            return;
        // The dialog manager: the edit box's and the list's own keys, Enter and Esc as a
        // dialog takes them; whatever it takes it dispatches itself.
        if (IsDialogMessageW(window->window_, const_cast<MSG*>(&message)))
            return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// True only when the key was bound and the form took it; false lets the key go on to navigate and
// the dialog manager.
bool FormWindow::deliverAccelerator(const MSG& message) {
    // Exactly the key: with Shift or Alt, or Ctrl where none is bound, it means something else.
    if (held(VK_SHIFT) || held(VK_MENU) || !IsWindowEnabled(window_))
        return false;
    for (const BindableKey& key : kBindableKeys) {
        // The Ctrl state must match the entry: F5 with Ctrl held matches nothing, and plain 'S' is
        // not Ctrl+S.
        if (message.wParam != key.virtualKey || held(VK_CONTROL) != key.control)
            continue;
        // Pasting stays with an edit box that takes typing.
        HWND focus = GetFocus();
        const Control* focused = controlOf(focus);
        if (key.bound == Key::CtrlV && focused && focused->kind() == ControlKind::EditBox &&
            !(GetWindowLongW(focus, GWL_STYLE) & ES_READONLY))
            return false;
        // The form's answer decides whether the key is used up here.
        return form_.pressKey(key.bound);
    }
    return false;
}

// True when the key is used up here; Ctrl or Alt combinations and a disabled window pass
// everything on.
bool FormWindow::navigate(const MSG& message) {
    if (held(VK_CONTROL) || held(VK_MENU) || !IsWindowEnabled(window_))
        return false;
    const std::string focused = focusedControl();
    // An empty name means the focus is on no control of this form.
    const Control* control = focused.empty() ? nullptr : &form_.control(focused);
    switch (message.wParam) {
        case VK_TAB: {
            // Shift+Tab walks backwards; an empty target, with no stop to go to, leaves Tab to the
            // dialog manager.
            const std::string target = nextFocus(form_, focused, held(VK_SHIFT));
            if (target.empty())
                return false;
            showKeyboardCues();
            focus(target);
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // Arrow keys move only between radio buttons; in a list or edit box they stay with
            // that control.
            if (!control || control->kind() != ControlKind::RadioButton)
                return false;
            const std::string target =
                nextRadio(form_, focused, message.wParam == VK_LEFT || message.wParam == VK_UP);
            showKeyboardCues();
            form_.press(target);
            focus(target);
            return true;
        }
        case VK_SPACE:
        case VK_RETURN:
            // A control clicked by keys takes both Space and Enter; Enter on a list activates its
            // selected row instead, which is -1 with no selection.
            if (control && clickedByKeys(*control)) {
                form_.click(focused);
                return true;
            }
            if (control && control->kind() == ControlKind::ListView &&
                message.wParam == VK_RETURN) {
                form_.activateRow(focused,
                                  ListView_GetNextItem(controlHandle(focused), -1, LVNI_SELECTED));
                return true;
            }
            return false;
        case VK_ESCAPE:
            // Not bound here. A multi-line edit box under the dialog manager would close the
            // window on it.
            return control && control->kind() == ControlKind::EditBox;
        default:
            return false;
    }
}

// The form's name of the control with the keyboard focus, or an empty string.
std::string FormWindow::focusedControl() const {
    const Control* control = controlOf(GetFocus());
    return control ? control->name() : std::string();
}

void FormWindow::focus(const std::string& name) {
    if (HWND handle = controlHandle(name))
        SetFocus(handle);
}

// Runs its body once: after the first keyboard move, the marks stay shown.
void FormWindow::showKeyboardCues() {
    if (keyboardCues_)
        return;
    keyboardCues_ = true;
    // The system's controls draw their own focus marks from now on as well.
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    refreshFocusMark();
}

// The marked control is the focused one when keyboard cues are on and focusMarkOf gives a mark for
// it; otherwise no control is marked.
void FormWindow::refreshFocusMark() {
    std::string marked;
    if (keyboardCues_) {
        if (const std::optional<FocusMark> mark = focusMarkOf(form_, focusedControl()))
            marked = mark->control;
    }
    // Nothing is repainted when the mark stays on the same control, so repeated focus messages
    // cost nothing.
    if (marked == markedControl_)
        return;
    // Both the old and the new control are repainted: the old one loses its frame, the new one
    // gains it.
    const std::string previous = std::exchange(markedControl_, marked);
    invalidateFocusMark(previous);
    invalidateFocusMark(marked);
}

// An empty name, an unknown name or a control without a handle has nothing to repaint.
void FormWindow::invalidateFocusMark(const std::string& name) {
    NativeControl* native = name.empty() ? nullptr : find(name);
    if (!native || !native->handle)
        return;
    if (native->control->kind() != ControlKind::ListView &&
        native->control->kind() != ControlKind::EditBox) {
        // Labels draw their caption mark inside themselves, in paintLabel, so repainting the
        // control itself is enough.
        InvalidateRect(native->handle, nullptr, TRUE);
        return;
    }
    // The frame around a list or the edit box lies in its parent.
    HWND parent = GetParent(native->handle);
    RECT around;
    GetWindowRect(native->handle, &around);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&around), 2);
    // The frame reaches gap plus width outside the control, so the parent is invalidated that far
    // around it.
    const int reach = scaled(kFocusMarkGap + kFocusMarkWidth);
    InflateRect(&around, reach, reach);
    RedrawWindow(parent, &around, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// Called from the window's WM_PAINT; WS_CLIPCHILDREN keeps it from drawing over the controls, so
// only the ring outside the control shows.
void FormWindow::paintFocusFrame(HDC dc) {
    if (markedControl_.empty())
        return;
    const std::optional<FocusMark> mark = focusMarkOf(form_, focusedControl());
    NativeControl* native = mark ? find(mark->control) : nullptr;
    // Only a mark drawn around a control that sits directly in this window is painted here; a
    // control inside a frame has its ring in the frame, not in this window.
    if (!native || !native->handle || mark->shape != FocusMark::Shape::AroundControl ||
        GetParent(native->handle) != window_)
        return;
    RECT around;
    GetWindowRect(native->handle, &around);
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&around), 2);
    const int reach = scaled(kFocusMarkGap + kFocusMarkWidth);
    InflateRect(&around, reach, reach);
    drawFrame(dc, around, scaled(kFocusMarkWidth),
              mark->colour ? *mark->colour : GetSysColor(COLOR_WINDOWTEXT));
}

// `text` is the caption's measured rectangle, empty when the label shows no text.
void FormWindow::paintCaptionMark(NativeControl& native, HDC dc, const RECT& area,
                                  const RECT& text) {
    // Checked against markedControl_ first, so an unmarked label pays for no focusMarkOf call.
    if (native.control->name() != markedControl_)
        return;
    const std::optional<FocusMark> mark = focusMarkOf(form_, focusedControl());
    if (!mark || mark->control != native.control->name() ||
        mark->shape != FocusMark::Shape::AroundCaption)
        return;
    // Around the caption, within the label (the whole label when it shows no caption).
    RECT outer = area;
    if (!IsRectEmpty(&text)) {
        outer = text;
        const int reach = scaled(kFocusMarkGap + kFocusMarkWidth);
        InflateRect(&outer, reach, reach);
        // The inflated rectangle is cut back to the label: text at 10,5 to 60,21 with a reach of 3
        // becomes 7,2 to 63,24, then no larger than the label's area.
        IntersectRect(&outer, &outer, &area);
    }
    drawFrame(dc, outer, scaled(kFocusMarkWidth),
              mark->colour ? *mark->colour : GetSysColor(COLOR_WINDOWTEXT));
}

// Performs a close that WM_CLOSE put off while starting_ was set.
void FormWindow::closeIfRequested() {
    if (closeRequested_ && window_)
        close();
}

// The form's destroying handlers run before the window goes, while its controls still exist.
void FormWindow::close() {
    if (!window_)
        return;
    fireDestroyingOnce();
    // Enabled before this window goes, so that the owner, not another program, is activated.
    if (role_ == Role::Modal && owner_)
        EnableWindow(owner_, TRUE);
    // Checked again: the destroying handlers run in between and may already have destroyed the
    // window, and WM_NCDESTROY clears window_.
    if (window_)
        DestroyWindow(window_);
}

// WM_ENDSESSION and close() may both arrive; the form hears of its end once.
void FormWindow::fireDestroyingOnce() {
    if (destroyingFired_)
        return;
    destroyingFired_ = true;
    form_.fireDestroying();
}

// Scales design pixels by layoutDpi_, the DPI fitTo chose, which is not always the screen's dpi_.
int FormWindow::scaled(int pixels) const {
    return scaledToDpi(pixels, layoutDpi_);
}

// frame is the window's border and caption size around an empty client area at the screen DPI;
// fittedDpi weighs it with the design and work area sizes to choose the layout DPI.
void FormWindow::fitTo(const RECT& workArea) {
    const WindowDefinition& definition = form_.definition();
    const RECT frame = windowRectForClient(0, 0, kWindowStyle, kWindowExStyle, dpi_);
    WindowFitFacts facts;
    facts.screenDpi = dpi_;
    facts.design = {definition.width, definition.height};
    facts.frame = {frame.right - frame.left, frame.bottom - frame.top};
    facts.workArea = {workArea.right - workArea.left, workArea.bottom - workArea.top};
    layoutDpi_ = fittedDpi(facts);
}

// fittedOrigin chooses each axis on its own; the window moves only when one of them changed.
void FormWindow::keepWithin(const RECT& workArea) {
    RECT outer = {};
    GetWindowRect(window_, &outer);
    const int x = fittedOrigin(outer.left, outer.right - outer.left, workArea.left,
                               workArea.right - workArea.left);
    const int y = fittedOrigin(outer.top, outer.bottom - outer.top, workArea.top,
                               workArea.bottom - workArea.top);
    if (x != outer.left || y != outer.top)
        SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

FormWindow::NativeControl* FormWindow::find(HWND handle) {
    auto it = indexOfHandle_.find(handle);
    return it == indexOfHandle_.end() ? nullptr : &controls_[it->second];
}

FormWindow::NativeControl* FormWindow::find(const std::string& name) {
    auto it = indexOfName_.find(name);
    return it == indexOfName_.end() ? nullptr : &controls_[it->second];
}

// Reads the root's user data without checking its class; it is called from the procedures of this
// program's own control classes and subclasses.
FormWindow* FormWindow::ownerOf(HWND child) {
    HWND top = GetAncestor(child, GA_ROOT);
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

// Every control's face gets one choice, made against all characters the window may show, so that
// one face draws them all.
void FormWindow::chooseFaces() {
    // What the window shows now (captions, tips, list titles and cells) and may show later.
    std::wstring shown = runTimeCharacters();
    std::vector<std::string> named;
    for (const Control& control : form_.controls()) {
        const ControlDefinition& definition = control.definition();
        shown += wideFromGbk(control.caption());
        shown += wideFromGbk(control.toolTip());
        for (const ListColumn& column : definition.columns)
            shown += wideFromGbk(column.title);
        // Cells already in the lists count; rows added later are covered only as far as
        // runTimeCharacters() reaches.
        for (int row = 0; row < control.rowCount(); ++row) {
            for (int column = 0; column < control.columnCount(); ++column)
                shown += wideFromGbk(control.cell(row, column));
        }
        named.push_back(definition.font.face);
    }
    named.push_back(FontSpec().face);  // the tips' face
    // Sorted and deduplicated, so coveringFace tests each character once, however often the texts
    // repeat it.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // Several controls naming the same face share one choice.
    for (const std::string& face : named) {
        if (!faces_.count(face))
            faces_[face] = coveringFace(wideFromUtf8(face), shown);
    }
}

// Fonts are cached by face, unscaled pixel height and weight; the cache is emptied on a DPI
// change, since the scale is not part of the key.
HFONT FormWindow::font(const FontSpec& fontSpec) {
    const auto key = std::make_tuple(fontSpec.face, fontSpec.pixelHeight, fontSpec.bold);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    auto face = faces_.find(fontSpec.face);
    // A face missing from faces_ is passed on by its own name.
    const std::wstring faceName = face != faces_.end() ? face->second : wideFromUtf8(fontSpec.face);
    // A negative height asks for the character height (without internal leading).
    HFONT handle =
        CreateFontW(-scaled(fontSpec.pixelHeight), 0, 0, 0, fontSpec.bold ? FW_BOLD : FW_NORMAL,
                    FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName.c_str());
    // The handle is cached even when CreateFontW failed and gave null.
    fonts_[key] = handle;
    return handle;
}

// The tips use FontSpec's default face, which chooseFaces adds to faces_, at 14 design pixels.
HFONT FormWindow::toolTipFont() {
    FontSpec tips;
    tips.pixelHeight = 14;
    return font(tips);
}

// Brushes are cached per colour and deleted only in the destructor; WM_CTLCOLOR answers hand them
// to controls, which need them to stay valid.
HBRUSH FormWindow::brush(COLORREF colour) {
    if (auto it = brushes_.find(colour); it != brushes_.end())
        return it->second;
    HBRUSH handle = CreateSolidBrush(colour);
    brushes_[colour] = handle;
    return handle;
}

// The form's own colour, else the system's face colour for buttons and dialogs.
COLORREF FormWindow::windowBackground() const {
    if (form_.backgroundColour())
        return *form_.backgroundColour();
    return GetSysColor(COLOR_BTNFACE);
}

// A control inside a frame with its own colour sits on that colour; otherwise on the window's.
COLORREF FormWindow::backgroundBehind(const Control& control) const {
    const std::string& parent = control.definition().parent;
    if (!parent.empty() && form_.has(parent)) {
        const Control& frame = form_.control(parent);
        if (frame.backgroundColour())
            return *frame.backgroundColour();
    }
    return windowBackground();
}

void FormWindow::createControls() {
    // The reserve keeps push_back from moving controls_ while it fills.
    controls_.reserve(form_.controls().size());
    for (const Control& control : form_.controls())
        controls_.push_back(NativeControl{&control, nullptr, nullptr});
    // Indexes into controls_, not pointers, so they stay right as long as controls_ is not
    // reordered.
    for (std::size_t i = 0; i < controls_.size(); ++i)
        indexOfName_[controls_[i].control->name()] = i;
    // Frames first: the controls inside them need their parent to exist.
    for (NativeControl& native : controls_) {
        if (native.control->kind() == ControlKind::Frame)
            native.handle = createControl(native, window_);
    }
    for (NativeControl& native : controls_) {
        if (native.control->kind() == ControlKind::Frame)
            continue;
        HWND parent = window_;
        const std::string& parentName = native.control->definition().parent;
        if (!parentName.empty()) {
            // A parent name with no created frame places the control straight in the window.
            if (NativeControl* frame = find(parentName); frame && frame->handle)
                parent = frame->handle;
        }
        native.handle = createControl(native, parent);
    }
    // Handles are indexed only after all controls exist, and a failed creation, with a null
    // handle, is left out.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].handle)
            indexOfHandle_[controls_[i].handle] = i;
    }
    // A control whose shown tip is empty gets no tool until a later tip change or pointer move
    // gives it one.
    for (NativeControl& native : controls_) {
        if (native.handle && !shownToolTip(form_, *native.control).empty())
            setToolTip(native);
    }
    // The system's controls tell this window of focus moves and answer screen readers.
    for (NativeControl& native : controls_) {
        const ControlKind kind = native.control->kind();
        if (native.handle && (kind == ControlKind::RadioButton || kind == ControlKind::ListView ||
                              kind == ControlKind::EditBox))
            SetWindowSubclass(native.handle, systemControlProc, 1, 0);
    }
    // Set after creation because the tab stops and radio groups depend on every control being in
    // place.
    setKeyboardStyles();
    // A radio button's box reaches under the label that is its caption; the caption stays on
    // top so that it reads whole.
    // A picture shows whole: a label that reaches over its edge has only its background
    // there, and goes under it.
    for (const ControlKind onTop : {ControlKind::Label, ControlKind::PictureBox}) {
        for (NativeControl& native : controls_) {
            const ControlKind kind = native.control->kind();
            const bool label = kind == ControlKind::Label || kind == ControlKind::HyperlinkLabel;
            // HyperlinkLabel counts as a label here.
            if (native.handle && (onTop == ControlKind::Label ? label : kind == onTop))
                SetWindowPos(native.handle, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

// Returns the new handle, or null; the control is created at zero size, and layout places it.
HWND FormWindow::createControl(NativeControl& native, HWND parent) {
    const Control& control = *native.control;
    const ControlDefinition& definition = control.definition();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    const wchar_t* className = nullptr;
    // WS_VISIBLE: each control shows as soon as the window does.
    DWORD style = child;
    DWORD exStyle = 0;
    std::wstring text;
    switch (definition.kind) {
        case ControlKind::Label:
        case ControlKind::HyperlinkLabel:
            className = kLabelClass;
            text = wideFromGbk(control.caption());
            break;
        case ControlKind::RadioButton:
            className = WC_BUTTONW;
            // Not an automatic radio button: the form decides which one of a group is checked.
            style |= BS_RADIOBUTTON;
            // The radio button is created without text.
            break;
        case ControlKind::Frame:
            className = kFrameClass;
            style |= WS_CLIPCHILDREN;
            exStyle = WS_EX_CONTROLPARENT;
            break;
        case ControlKind::SeparatorLine:
            className = WC_STATICW;
            style |= SS_ETCHEDHORZ;
            break;
        case ControlKind::EditBox:
            className = WC_EDITW;
            style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                     ES_NOHIDESEL;
            exStyle = WS_EX_CLIENTEDGE;
            // A huge text shows a bounded view of itself; the form keeps it whole.
            text = wideFromGbk(editBoxView(control.text()).text);
            break;
        case ControlKind::ListView:
            className = WC_LISTVIEWW;
            style |= WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                     LVS_SHOWSELALWAYS;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::PictureBox:
            className = kPictureClass;
            break;
        case ControlKind::DrawingArea:
            className = kDrawingClass;
            break;
    }
    HWND handle = CreateWindowExW(exStyle, className, text.c_str(), style, 0, 0, 0, 0, parent,
                                  nullptr, instance, nullptr);
    if (!handle)
        return nullptr;
    switch (definition.kind) {
        case ControlKind::EditBox:
            // A multi-line edit box holds 32K characters unless told otherwise; the tables
            // are far longer.
            SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
            break;
        case ControlKind::ListView: {
            ListView_SetExtendedListViewStyle(handle, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
            for (int column = 0; column < control.columnCount(); ++column) {
                std::wstring title = wideFromGbk(definition.columns[column].title);
                LVCOLUMNW entry = {};
                entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
                entry.pszText = title.data();
                // Design widths here; layout sets the scaled ones.
                entry.cx = definition.columns[column].width;
                entry.iSubItem = column;
                ListView_InsertColumn(handle, column, &entry);
            }
            // LVS_OWNERDATA: only the count is set, and the texts come through LVN_GETDISPINFOW in
            // fillList.
            ListView_SetItemCountEx(handle, control.rowCount(), LVSICF_NOSCROLL);
            // The pointer's moves over the rows, for the rows' own tips.
            SetWindowSubclass(handle, listProc, 0, reinterpret_cast<DWORD_PTR>(this));
            break;
        }
        case ControlKind::RadioButton:
            Button_SetCheck(handle, control.isChecked() ? BST_CHECKED : BST_UNCHECKED);
            break;
        default:
            break;
    }
    // A control disabled in the form starts disabled.
    EnableWindow(handle, control.isEnabled());
    return handle;
}

// Run at creation and on every DPI change: window size, positions, fonts, column widths and
// pictures all follow layoutDpi_.
void FormWindow::layout() {
    const WindowDefinition& definition = form_.definition();
    // The client area is the design size scaled; windowRectForClient adds the frame for the
    // screen's DPI.
    const RECT frame = windowRectForClient(scaled(definition.width), scaled(definition.height),
                                           kWindowStyle, kWindowExStyle, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (NativeControl& native : controls_) {
        if (!native.handle)
            continue;
        const ControlDefinition& control = native.control->definition();
        place(native);
        // Frames, separators and pictures show no text and get no font.
        if (control.kind != ControlKind::Frame && control.kind != ControlKind::SeparatorLine &&
            control.kind != ControlKind::PictureBox)
            SendMessageW(native.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font(control.font)),
                         TRUE);
        if (control.kind == ControlKind::ListView) {
            for (int column = 0; column < native.control->columnCount(); ++column)
                ListView_SetColumnWidth(native.handle, column,
                                        scaled(control.columns[column].width));
        }
        if (control.kind == ControlKind::PictureBox)
            scalePicture(native);
    }
    // The tip window, if any, gets the tip font again at the new scale.
    if (toolTips_)
        SendMessageW(toolTips_, WM_SETFONT, reinterpret_cast<WPARAM>(toolTipFont()), FALSE);
}

// Scales the definition's rectangle by layoutDpi_ and moves the control, keeping its z-order.
void FormWindow::place(NativeControl& native) {
    const ControlDefinition& control = native.control->definition();
    int width = scaled(control.width);
    int height = scaled(control.height);
    if (control.kind == ControlKind::SeparatorLine)
        height = std::max(height, 2);  // the etched line is two pixels
    // A link takes clicks and paints only where its text is, not over what lies beside it
    // in the rest of its box.
    if (control.kind == ControlKind::HyperlinkLabel) {
        const std::wstring text = wideFromGbk(native.control->caption());
        HDC dc = GetDC(native.handle);
        HGDIOBJ previous = SelectObject(dc, font(control.font));
        SIZE extent = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, previous);
        ReleaseDC(native.handle, dc);
        // The link gets its text's width plus two scaled pixels, never more than its box: text 80
        // pixels wide in a 200-pixel box at 96 DPI gives 82.
        width = std::min(width, static_cast<int>(extent.cx) + scaled(2));
    }
    SetWindowPos(native.handle, nullptr, scaled(control.x), scaled(control.y), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Rebuilds WS_TABSTOP and WS_GROUP on every control from focusPositions, with both flags cleared
// first so that stale ones go.
void FormWindow::setKeyboardStyles() {
    const std::vector<std::string> stops = focusPositions(form_);
    std::string previousParent;
    bool inGroup = false;
    for (NativeControl& native : controls_) {
        if (!native.handle)
            continue;
        const Control& control = *native.control;
        const ControlKind kind = control.kind();
        LONG_PTR style = GetWindowLongPtrW(native.handle, GWL_STYLE);
        style &= ~static_cast<LONG_PTR>(WS_TABSTOP | WS_GROUP);
        // The radio buttons of a frame form a group; WS_TABSTOP marks the one Tab lands on.
        const bool radio = kind == ControlKind::RadioButton;
        // A radio button starts a group when the control before it was no radio button or had
        // another parent: radios A and B in frame F, a label, then radio D in F give groups at A
        // and D.
        if (radio && (!inGroup || control.definition().parent != previousParent))
            style |= WS_GROUP;
        // Updated on every control, so any non-radio between two radios ends the group.
        inGroup = radio;
        previousParent = control.definition().parent;
        if (std::find(stops.begin(), stops.end(), control.name()) != stops.end())
            style |= WS_TABSTOP;
        SetWindowLongPtrW(native.handle, GWL_STYLE, style);
    }
}

// True when the message was answered here, with the answer in `result`; messages for screen
// readers and their default action.
bool FormWindow::handleControlMessage(NativeControl& native, UINT message, WPARAM wParam,
                                      LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_GETOBJECT:
            result = answerGetObject(native.handle, wParam, lParam);
            // A zero answer is not kept, so the control's own handling gets the message.
            return result != 0;
        case kDefaultActionMessage:
            // A screen reader's default action clicks the control as the form sees it.
            form_.click(native.control->name());
            result = 0;
            return true;
        default:
            return false;
    }
}

// The subclass of radio buttons, lists and edit boxes; once WM_NCDESTROY empties the indexes, find
// fails and every message goes straight on.
LRESULT CALLBACK FormWindow::systemControlProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR) {
    FormWindow* owner = ownerOf(window);
    NativeControl* native = owner ? owner->find(window) : nullptr;
    if (native) {
        if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
            // The control first draws itself as focused or not, then the mark follows.
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            owner->refreshFocusMark();
            return result;
        }
        LRESULT result = 0;
        if (owner->handleControlMessage(*native, message, wParam, lParam, result))
            return result;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Posted, not sent, so the handler that asked finishes before the window closes.
void FormWindow::windowCloseRequested() {
    // After the handler that asked, as the close box would.
    if (window_)
        PostMessageW(window_, WM_CLOSE, 0, 0);
}

// Decodes the image again at the scaled size; the old bitmap is deleted first.
void FormWindow::scalePicture(NativeControl& native) {
    if (native.picture)
        DeleteObject(native.picture);
    const ControlDefinition& control = native.control->definition();
    native.picture =
        decodeImageScaled(control.image, scaled(control.width), scaled(control.height));
    InvalidateRect(native.handle, nullptr, TRUE);
}

void FormWindow::setToolTip(NativeControl& native) {
    setToolText(native, shownToolTip(form_, *native.control));
}

// Creates the tip window on the first call; a control's tool is keyed by its handle.
void FormWindow::setToolText(NativeControl& native, const std::string& gbkText) {
    if (!toolTips_) {
        // Owned by the window, so it is destroyed with it; topmost so the tips show over other
        // windows.
        toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        if (!toolTips_)
            return;
        // Setting a maximum width makes long tips wrap instead of running off the screen.
        SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, scaled(400));
        // The system's tip font may have no Chinese glyphs.
        SendMessageW(toolTips_, WM_SETFONT, reinterpret_cast<WPARAM>(toolTipFont()), FALSE);
    }
    std::wstring text = wideFromGbk(gbkText);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND: uId is the control's handle; TTF_SUBCLASS: the tip window watches the
    // control's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(native.handle);
    tool.lpszText = text.data();
    // The first tip of a control adds it; later ones change its text.
    const bool added = !tipped_.insert(native.handle).second;
    SendMessageW(toolTips_, added ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
                 reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::filesDropped(HDROP drop) {
    std::vector<std::string> paths;
    // 0xFFFFFFFF as the index asks for the number of dropped files.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length excludes the terminating zero, so the buffer gets one more and is then cut
        // back.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(utf8FromWide(path));  // paths are UTF-8
    }
    // Releases the drop's memory; the paths were copied out before it.
    DragFinish(drop);
    if (!paths.empty())
        form_.dropFiles(paths);
}

// Brings one control's native state in line with a change the form reports; `row` and `column`
// name the cell or row for list changes.
void FormWindow::controlChanged(const Control& control, ControlChange change, int row, int column) {
    NativeControl* native = find(control.name());
    if (!native || !native->handle)
        return;
    HWND handle = native->handle;
    switch (change) {
        case ControlChange::Caption:
            SetWindowTextW(handle, wideFromGbk(control.caption()).c_str());
            // A link's width depends on its text, so it is measured and placed again.
            if (control.kind() == ControlKind::HyperlinkLabel)
                place(*native);
            InvalidateRect(handle, nullptr, TRUE);
            // Screen readers read the new name, also of a radio button the label names.
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, handle, OBJID_CLIENT, CHILDID_SELF);
            // A control whose name comes from this label gets a name-change event too.
            for (const NativeControl& other : controls_) {
                if (other.handle && other.control->definition().labelledBy == control.name())
                    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, other.handle, OBJID_CLIENT,
                                   CHILDID_SELF);
            }
            break;
        case ControlChange::ToolTip:
            setToolTip(*native);
            NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, handle, OBJID_CLIENT, CHILDID_SELF);
            break;
        case ControlChange::TextColour:
        case ControlChange::BackgroundColour:
            InvalidateRect(handle, nullptr, TRUE);
            // A frame's colour shows behind the controls inside it.
            if (control.kind() == ControlKind::Frame)
                RedrawWindow(handle, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            break;
        case ControlChange::ListColours:
            // Each list colour is applied only when the form sets one; an unset colour leaves the
            // list's current one.
            if (control.listBackground())
                ListView_SetBkColor(handle, *control.listBackground());
            if (control.listTextColour())
                ListView_SetTextColor(handle, *control.listTextColour());
            if (control.listTextBackground())
                ListView_SetTextBkColor(handle, *control.listTextBackground());
            InvalidateRect(handle, nullptr, TRUE);
            break;
        case ControlChange::Enabled: {
            // A control that loses the focus this way hands it on, as Tab would.
            std::string next;
            // The focus is tested, and the next stop chosen, before the control is disabled.
            if (!control.isEnabled() && GetFocus() == handle)
                next = nextFocus(form_, control.name(), false);
            EnableWindow(handle, control.isEnabled());
            InvalidateRect(handle, nullptr, TRUE);
            if (!next.empty())
                focus(next);
            // Tab stops are built again, since focusPositions may give a different list now.
            setKeyboardStyles();
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, handle, OBJID_CLIENT, CHILDID_SELF);
            break;
        }
        case ControlChange::Checked:
            Button_SetCheck(handle, control.isChecked() ? BST_CHECKED : BST_UNCHECKED);
            setKeyboardStyles();
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, handle, OBJID_CLIENT, CHILDID_SELF);
            break;
        case ControlChange::EditText:
            // applyingEditText_ breaks the loop both ways: SetWindowTextW raises EN_CHANGE, which
            // editChangedByUser then ignores, and a text the user typed is not written back into
            // the box it came from.
            if (!applyingEditText_) {
                applyingEditText_ = true;
                SetWindowTextW(handle, wideFromGbk(editBoxView(control.text()).text).c_str());
                applyingEditText_ = false;
            }
            break;
        case ControlChange::RowsCleared:
            // Zero rows; the list throws away its view of the old ones.
            ListView_SetItemCountEx(handle, 0, 0);
            break;
        case ControlChange::RowAppended:
            // Virtual rows: the list only learns the count and asks for texts when it paints.
            ListView_SetItemCountEx(handle, control.rowCount(),
                                    LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
            break;
        case ControlChange::CellText:
            (void)column;
            // Only the row is repainted; the list asks fillList for the new text.
            ListView_RedrawItems(handle, row, row);
            break;
        case ControlChange::RowsReplaced:
            // As a clear followed by the appends, every row painted anew.
            ListView_SetItemCountEx(handle, 0, 0);
            ListView_SetItemCountEx(handle, control.rowCount(), LVSICF_NOSCROLL);
            break;
        case ControlChange::RowStyle:
            ListView_RedrawItems(handle, row, row);
            // The tip follows the row's new style only when the pointer is over that row.
            if (native->rowUnderPointer == row)
                setToolText(*native, control.rowStyle(row).toolTip);
            break;
        case ControlChange::Drawing:
            // FALSE: no erase; paintDrawing covers the whole area.
            InvalidateRect(handle, nullptr, FALSE);
            break;
    }
}

void FormWindow::windowBackgroundChanged() {
    if (window_)
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Answers the list's request for a cell's text; a request without a text buffer is left alone.
void FormWindow::fillList(NativeControl& native, NMLVDISPINFOW& info) {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // Kept in a member, not a local, between the conversion and the copy.
    cellText_ = wideFromGbk(native.control->cell(info.item.iItem, info.item.iSubItem));
    // lstrcpynW cuts a long cell to cchTextMax - 1 characters and always ends it with a zero.
    lstrcpynW(info.item.pszText, cellText_.c_str(), info.item.cchTextMax);
}

// The edit box's text, read back and converted to GBK, becomes the control's text in the form.
void FormWindow::editChangedByUser(NativeControl& native) {
    if (applyingEditText_)
        return;
    applyingEditText_ = true;
    // The flag is set while the form takes the text, so its EditText change is not written back
    // into the box.
    form_.control(native.control->name()).setText(gbkFromWide(windowText(native.handle)));
    applyingEditText_ = false;
}

// Paints a label or link whole: background, wrapped caption and, when marked, the focus frame.
void FormWindow::paintLabel(NativeControl& native, HDC dc, const RECT& area) {
    const Control& control = *native.control;
    const COLORREF background =
        control.backgroundColour() ? *control.backgroundColour() : backgroundBehind(control);
    FillRect(dc, &area, brush(background));
    const std::wstring text = windowText(native.handle);
    if (text.empty()) {
        // A label without text still shows the mark, around its whole area.
        paintCaptionMark(native, dc, area, RECT{});
        return;
    }
    COLORREF colour = control.textColour() ? *control.textColour() : GetSysColor(COLOR_WINDOWTEXT);
    if (control.kind() == ControlKind::HyperlinkLabel)
        colour = kLinkColour;
    // A disabled label with its own colour keeps the hue, darker; one without uses the system's
    // grey text.
    if (!control.isEnabled())
        colour = control.textColour() ? darker(colour) : GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, font(control.definition().font));
    HFONT underlined = nullptr;
    if (control.kind() == ControlKind::HyperlinkLabel) {
        LOGFONTW description = {};
        // The underlined font copies the selected font's description and is made anew on each
        // paint, then deleted.
        GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(description), &description);
        description.lfUnderline = TRUE;
        underlined = CreateFontIndirectW(&description);
        SelectObject(dc, underlined);
    }
    // Long captions wrap, breaking between Chinese characters too; a single-line label
    // centres its text vertically, a multi-line one starts at the top.
    const UINT format = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
    RECT box = area;
    RECT measured = area;
    // DT_CALCRECT measures at the label's width without drawing; the text wraps the same way in
    // the real draw below.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    if (!control.definition().multiLine) {
        const int height = measured.bottom - measured.top;
        // A single line that is lower than the label is centred: a 30-pixel label with 16 pixels
        // of text moves the text down by 7.
        if (height < area.bottom - area.top) {
            box.top += (area.bottom - area.top - height) / 2;
            // The measured rectangle moves with the text, so the caption mark surrounds what is
            // drawn.
            OffsetRect(&measured, 0, box.top - area.top);
        }
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    paintCaptionMark(native, dc, area, measured);
    SelectObject(dc, oldFont);
    if (underlined)
        DeleteObject(underlined);
}

// The background behind the picture is filled first, so transparent parts of the image show it.
void FormWindow::paintPicture(NativeControl& native, HDC dc, const RECT& area) {
    FillRect(dc, &area, brush(backgroundBehind(*native.control)));
    if (!native.picture)
        return;
    BITMAP size = {};
    GetObjectW(native.picture, sizeof(size), &size);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, native.picture);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Drawn at the top left at its own size; scalePicture decoded it at the control's scaled size.
    AlphaBlend(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, size.bmWidth, size.bmHeight,
               blend);
    SelectObject(source, old);
    DeleteDC(source);
}

// The window procedure of labels and links; clicks go to the form as press and release pairs.
LRESULT FormWindow::handleLabel(NativeControl& native, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND handle = native.handle;
    const std::string name = native.control->name();
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(handle, &paint);
            RECT area;
            GetClientRect(handle, &area);
            paintLabel(native, dc, area);
            EndPaint(handle, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole label
        case WM_GETFONT:
            // The definition's font is answered, whatever WM_SETFONT sent.
            return reinterpret_cast<LRESULT>(font(native.control->definition().font));
        case WM_SETFONT:
            return 0;  // the definition decides
        case WM_SETCURSOR:
            if (native.control->kind() == ControlKind::HyperlinkLabel) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                // TRUE stops DefWindowProcW from setting the class's arrow cursor again.
                return TRUE;
            }
            break;
        // A double click counts as a press, as a second click would.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The release reaches this label even when the mouse has left it.
            SetCapture(handle);
            // Every button-down press gets a release below, even when the button is released
            // outside the label.
            form_.press(name);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == handle)
                ReleaseCapture();
            form_.release(name);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            form_.rightPress(name);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Labels are not subclassed, so they update the focus mark themselves.
            refreshFocusMark();
            return 0;
        case WM_GETDLGCODE:
            // The arrow keys stay with the label instead of wandering among its siblings.
            return DLGC_WANTARROWS;
        default: {
            LRESULT result = 0;
            if (handleControlMessage(native, message, wParam, lParam, result))
                return result;
            break;
        }
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

// Messages for a label that is not, or no longer, in the indexes go to DefWindowProcW.
LRESULT CALLBACK FormWindow::labelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* owner = ownerOf(window);
    if (owner) {
        if (NativeControl* native = owner->find(window))
            return owner->handleLabel(*native, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Only WM_PAINT and WM_ERASEBKGND are handled; everything else takes the default path.
LRESULT CALLBACK FormWindow::pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* owner = ownerOf(window);
    NativeControl* native = owner ? owner->find(window) : nullptr;
    if (native && message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        owner->paintPicture(*native, dc, area);
        EndPaint(window, &paint);
        return 0;
    }
    if (native && message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Paints the control's drawing through a GdiCanvas, at the definition's size in design pixels,
// into a bitmap the size of the client area.
void FormWindow::paintDrawing(NativeControl& native, HDC dc) {
    RECT area;
    GetClientRect(native.handle, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Painted off screen first: a chart of many bars shows whole, without flicker.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    {
        GdiCanvas canvas(memory, dpi_, [this](int pixelHeight) {
            FontSpec face;
            face.pixelHeight = pixelHeight;
            // The drawing's text uses FontSpec's default face at the height it asks for, through
            // the same font cache.
            return font(face);
        });
        const ControlDefinition& definition = native.control->definition();
        kestrum::paintDrawing(native.control->drawing(), definition.width, definition.height,
                              canvas);
    }
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT CALLBACK FormWindow::drawingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* owner = ownerOf(window);
    NativeControl* native = owner ? owner->find(window) : nullptr;
    if (native) {
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                owner->paintDrawing(*native, dc);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_PRINTCLIENT:
                // WM_PRINTCLIENT gives the device context in wParam; the drawing is painted into
                // it as on screen.
                owner->paintDrawing(*native, reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_ERASEBKGND:
                return 1;  // WM_PAINT covers the whole area
            case WM_MOUSEMOVE:
                // Told in the drawing's own pixels, whatever the DPI.
                owner->form_.movePointer(native->control->name(),
                                         MulDiv(GET_X_LPARAM(lParam), 96, owner->dpi_),
                                         MulDiv(GET_Y_LPARAM(lParam), 96, owner->dpi_));
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Follows the pointer row by row; -1 below the last row.
void FormWindow::followPointerOverList(NativeControl& native, POINT pointer) {
    LVHITTESTINFO hit = {};
    hit.pt = pointer;
    const int row = ListView_HitTest(native.handle, &hit);
    // Nothing happens while the pointer stays on one row, so the tip is not reset on every move.
    if (row == native.rowUnderPointer)
        return;
    native.rowUnderPointer = row;
    // The tip follows the row; a row without one hides it.
    const std::string& tip = native.control->rowStyle(row).toolTip;
    // A row without a tip hides one already shown.
    if (tip.empty() && toolTips_)
        SendMessageW(toolTips_, TTM_POP, 0, 0);
    // An empty tip is still set on a control that has a tool, so the old row's text goes; a
    // control with no tool gets none for an empty tip.
    if (!tip.empty() || tipped_.count(native.handle) != 0)
        setToolText(native, tip);
}

// `data` is the FormWindow that set the subclass in createControl.
LRESULT CALLBACK FormWindow::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<FormWindow*>(data);
    if (message == WM_MOUSEMOVE) {
        if (NativeControl* native = self->find(list))
            self->followPointerOverList(*native, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    } else if (message == WM_NCDESTROY) {
        // The subclass goes with the list, on its last message.
        RemoveWindowSubclass(list, listProc, id);
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// Answers a list's notifications, forwarded here by handle(); only lists reach this.
LRESULT FormWindow::listNotification(NativeControl& native, NMHDR& header) {
    const std::string& name = native.control->name();
    switch (header.code) {
        case LVN_GETDISPINFOW:
            fillList(native, reinterpret_cast<NMLVDISPINFOW&>(header));
            return 0;
        // The list finds the row under the pointer; below the last row it is -1, which the
        // form ignores. Enter on a row is taken in dispatch(), before the dialog manager would
        // make it the default button's.
        case NM_DBLCLK:
            form_.doubleClickRow(name, reinterpret_cast<NMITEMACTIVATE&>(header).iItem);
            return 0;
        case NM_RCLICK:
            form_.rightClickRow(name, reinterpret_cast<NMITEMACTIVATE&>(header).iItem);
            return 0;
        case NM_CUSTOMDRAW: {
            // A row with a text colour of its own.
            auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
            // CDRF_NOTIFYITEMDRAW asks for one notification per row.
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                const RowStyle& style =
                    native.control->rowStyle(static_cast<int>(draw.nmcd.dwItemSpec));
                if (style.textColour) {
                    draw.clrText = *style.textColour;
                    // CDRF_NEWFONT makes the list use the changed clrText; rows without a colour
                    // draw as usual.
                    return CDRF_NEWFONT;
                }
            }
            return CDRF_DODEFAULT;
        }
        default:
            return 0;
    }
}

// Frames pass their children's notifications and colour requests on to the window, so controls
// inside a frame are handled as those outside.
LRESULT CALLBACK FormWindow::frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* owner = ownerOf(window);
    if (owner) {
        switch (message) {
            // What the controls inside tell their parent belongs to the window.
            case WM_COMMAND:
            case WM_NOTIFY:
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLOREDIT:
                // handle() finds the control by the handle in lParam or the header, not by which
                // window received the message.
                return owner->handle(message, wParam, lParam);
            case WM_ERASEBKGND: {
                NativeControl* native = owner->find(window);
                if (!native)
                    break;
                RECT area;
                GetClientRect(window, &area);
                const Control& frame = *native->control;
                // The frame's colour, else the window's, as backgroundBehind gives its children.
                const COLORREF colour = frame.backgroundColour() ? *frame.backgroundColour()
                                                                 : owner->windowBackground();
                FillRect(reinterpret_cast<HDC>(wParam), &area, owner->brush(colour));
                return 1;
            }
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The top-level window procedure; messages before WM_NCCREATE find no pointer and go to
// DefWindowProcW.
LRESULT CALLBACK FormWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<FormWindow*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // window_ is set here, before CreateWindowExW returns, so the messages of creation can use
        // it.
        self->window_ = window;
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

// Handles the top-level window's messages and those frames forward; anything not answered goes to
// DefWindowProcW.
LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_ERASEBKGND: {
            RECT area;
            GetClientRect(window, &area);
            FillRect(reinterpret_cast<HDC>(wParam), &area, brush(windowBackground()));
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            NativeControl* native = find(reinterpret_cast<HWND>(lParam));
            if (!native)
                break;
            const Control& control = *native->control;
            COLORREF background;
            // Edit boxes default to the system's window colour, other controls to what lies behind
            // them.
            if (control.kind() == ControlKind::EditBox)
                background = control.backgroundColour() ? *control.backgroundColour()
                                                        : GetSysColor(COLOR_WINDOW);
            else
                background = control.backgroundColour() ? *control.backgroundColour()
                                                        : backgroundBehind(control);
            if (control.textColour())
                SetTextColor(dc, *control.textColour());
            SetBkColor(dc, background);
            // The brush is from the cache and stays valid until the destructor.
            return reinterpret_cast<LRESULT>(brush(background));
        }
        case WM_COMMAND: {
            NativeControl* native = find(reinterpret_cast<HWND>(lParam));
            if (!native)
                break;
            const ControlKind kind = native->control->kind();
            // A radio button's click becomes a press; the form decides what gets checked.
            if (kind == ControlKind::RadioButton && HIWORD(wParam) == BN_CLICKED) {
                form_.press(native->control->name());
                return 0;
            }
            if (kind == ControlKind::EditBox && HIWORD(wParam) == EN_CHANGE) {
                editChangedByUser(*native);
                return 0;
            }
            break;
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            NativeControl* native = find(header->hwndFrom);
            if (native && native->control->kind() == ControlKind::ListView)
                return listNotification(*native, *header);
            break;
        }
        case WM_DPICHANGED: {
            // The new DPI is in HIWORD of wParam; lParam points at the suggested window rectangle.
            dpi_ = HIWORD(wParam);
            // The controls hold the old fonts until layout() gives them the new ones.
            std::map<std::tuple<std::string, int, bool>, HFONT> oldFonts;
            // After the swap the cache is empty, so layout creates every font at the new scale
            // while the controls still hold the old ones.
            oldFonts.swap(fonts_);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            const RECT workArea = workAreaNear(*suggested);
            fitTo(workArea);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            layout();
            keepWithin(workArea);
            // The old fonts are deleted only once layout has given every control its new one.
            for (auto& [key, handle] : oldFonts)
                DeleteObject(handle);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            paintFocusFrame(dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ACTIVATE:
            // As a dialog does: the focus goes back to where it was, or to the first stop.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (controlOf(GetFocus()))
                    lastFocus_ = GetFocus();
            } else if (!HIWORD(wParam)) {
                HWND target = lastFocus_;
                if (!target || !IsWindow(target) || !IsWindowEnabled(target))
                    target = controlHandle(nextFocus(form_, {}, false));
                if (target) {
                    SetFocus(target);
                    // Returning 0 keeps DefWindowProcW from moving the focus to the window itself.
                    return 0;
                }
            }
            break;
        case WM_NEXTDLGCTL:
            // From the dialog manager or a control in dialog mode: a control, or the next one.
            if (lParam) {
                SetFocus(reinterpret_cast<HWND>(wParam));
            } else {
                showKeyboardCues();
                focus(nextFocus(form_, focusedControl(), wParam != 0));
            }
            return 0;
        case WM_CLOSE:
            // During start-up the close is only noted; closeIfRequested performs it later.
            if (starting_) {
                closeRequested_ = true;
                return 0;
            }
            close();
            return 0;
        case WM_DROPFILES:
            filesDropped(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_QUERYENDSESSION:
            // The program lets the session end.
            return TRUE;
        case WM_ENDSESSION:
            // The session ends without WM_CLOSE: save now, while the controls exist.
            if (wParam)
                fireDestroyingOnce();
            return 0;
        case WM_DESTROY:
            if (role_ == Role::Main)
                PostQuitMessage(0);
            return 0;
        // The last message the window receives: the user data is cleared, so later messages for
        // controls find no owner, and the controls' bitmaps and indexes go.
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
            for (NativeControl& native : controls_) {
                if (native.picture)
                    DeleteObject(native.picture);
            }
            controls_.clear();
            indexOfHandle_.clear();
            indexOfName_.clear();
            if (form_.observer() == this)
                form_.setObserver(nullptr);
            // Fonts and brushes stay, for the destructor to delete.
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kestrum::win32
