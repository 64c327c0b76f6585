#include "platform/win32/form_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/form/edit_box_view.h"
#include "common/platform/window_fit.h"
#include "platform/win32/font_choice.h"
#include "platform/win32/png_image.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_dpi.h"

namespace kestrum::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"KestrumForm";
constexpr wchar_t kFrameClass[] = L"KestrumFrame";
constexpr wchar_t kLabelClass[] = L"KestrumLabel";
constexpr wchar_t kPictureClass[] = L"KestrumPicture";

// Fixed size: the controls are placed at the definition's pixel positions. The window does
// not paint its background over its controls: each control paints itself, once.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// The text colour of a disabled label that has a colour of its own: the same hue, darker.
COLORREF darker(COLORREF colour) {
    return RGB(GetRValue(colour) * 100 / 160, GetGValue(colour) * 100 / 160,
               GetBValue(colour) * 100 / 160);
}

}  // namespace

FormWindow::FormWindow(Form& form, Role role, HWND owner)
    : form_(form), role_(role), owner_(owner) {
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
        return add(kWindowClass, windowProc, 0, true) && add(kFrameClass, frameProc, 0, false) &&
               add(kLabelClass, labelProc, CS_DBLCLKS, false) &&
               add(kPictureClass, pictureProc, 0, false);
    }();
    (void)registered;

    const WindowDefinition& definition = form.definition();
    const std::wstring title = wideFromGbk(definition.title);
    window_ = CreateWindowExW(kWindowExStyle, kWindowClass, title.c_str(), kWindowStyle,
                              definition.x, definition.y, definition.width, definition.height,
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_)
        return;
    dpi_ = dpiOfWindow(window_);
    if (form_.takesDroppedFiles())
        DragAcceptFiles(window_, TRUE);
    chooseFaces();
    createControls();
    const RECT workArea = workAreaNear(window_);
    fitTo(workArea);
    layout();
    keepWithin(workArea);
    windowBackgroundChanged();
    form_.setObserver(this);
}

FormWindow::~FormWindow() {
    if (form_.observer() == this)
        form_.setObserver(nullptr);
    if (window_)
        close();
    for (auto& [key, handle] : fonts_)
        DeleteObject(handle);
    for (auto& [colour, handle] : brushes_)
        DeleteObject(handle);
}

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

void FormWindow::dispatch(const MSG& message) {
    if (message.message == WM_KEYDOWN && message.hwnd) {
        HWND top = GetAncestor(message.hwnd, GA_ROOT);
        wchar_t className[32] = {};
        GetClassNameW(top, className, 32);
        // Only the program's own windows carry a FormWindow in their user data.
        if (top && std::wstring_view(className) == kWindowClass) {
            auto* window = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(top, GWLP_USERDATA));
            if (window && window->deliverAccelerator(message))
                return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool FormWindow::deliverAccelerator(const MSG& message) {
    static const std::pair<WPARAM, Key> kKeys[] = {{VK_F5, Key::F5}};
    // The bare key: with Shift, Ctrl or Alt it means something else.
    for (const int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        if (GetKeyState(modifier) < 0)
            return false;
    }
    for (const auto& [virtualKey, key] : kKeys) {
        if (message.wParam != virtualKey)
            continue;
        for (const Accelerator& accelerator : form_.definition().accelerators) {
            if (accelerator.key == key && IsWindowEnabled(window_)) {
                form_.pressKey(key);
                return true;
            }
        }
    }
    return false;
}

void FormWindow::closeIfRequested() {
    if (closeRequested_ && window_)
        close();
}

void FormWindow::close() {
    if (!window_)
        return;
    fireDestroyingOnce();
    // Enabled before this window goes, so that the owner, not another program, is activated.
    if (role_ == Role::Modal && owner_)
        EnableWindow(owner_, TRUE);
    if (window_)
        DestroyWindow(window_);
}

void FormWindow::fireDestroyingOnce() {
    if (destroyingFired_)
        return;
    destroyingFired_ = true;
    form_.fireDestroying();
}

int FormWindow::scaled(int pixels) const {
    return scaledToDpi(pixels, layoutDpi_);
}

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

FormWindow* FormWindow::ownerOf(HWND child) {
    HWND top = GetAncestor(child, GA_ROOT);
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(top, GWLP_USERDATA));
}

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
        for (int row = 0; row < control.rowCount(); ++row) {
            for (int column = 0; column < control.columnCount(); ++column)
                shown += wideFromGbk(control.cell(row, column));
        }
        named.push_back(definition.font.face);
    }
    named.push_back(FontSpec().face);  // the tips' face
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    for (const std::string& face : named) {
        if (!faces_.count(face))
            faces_[face] = coveringFace(wideFromUtf8(face), shown);
    }
}

HFONT FormWindow::font(const FontSpec& fontSpec) {
    const auto key = std::make_tuple(fontSpec.face, fontSpec.pixelHeight, fontSpec.bold);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    auto face = faces_.find(fontSpec.face);
    const std::wstring faceName = face != faces_.end() ? face->second : wideFromUtf8(fontSpec.face);
    // A negative height asks for the character height (without internal leading).
    HFONT handle =
        CreateFontW(-scaled(fontSpec.pixelHeight), 0, 0, 0, fontSpec.bold ? FW_BOLD : FW_NORMAL,
                    FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName.c_str());
    fonts_[key] = handle;
    return handle;
}

HFONT FormWindow::toolTipFont() {
    FontSpec tips;
    tips.pixelHeight = 14;
    return font(tips);
}

HBRUSH FormWindow::brush(COLORREF colour) {
    if (auto it = brushes_.find(colour); it != brushes_.end())
        return it->second;
    HBRUSH handle = CreateSolidBrush(colour);
    brushes_[colour] = handle;
    return handle;
}

COLORREF FormWindow::windowBackground() const {
    if (form_.backgroundColour())
        return *form_.backgroundColour();
    return GetSysColor(COLOR_BTNFACE);
}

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
    controls_.reserve(form_.controls().size());
    for (const Control& control : form_.controls())
        controls_.push_back(NativeControl{&control, nullptr, nullptr});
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
            if (NativeControl* frame = find(parentName); frame && frame->handle)
                parent = frame->handle;
        }
        native.handle = createControl(native, parent);
    }
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].handle)
            indexOfHandle_[controls_[i].handle] = i;
    }
    for (NativeControl& native : controls_) {
        if (native.handle && !native.control->toolTip().empty())
            setToolTip(native);
    }
    // A radio button's box reaches under the label that is its caption; the caption stays on
    // top so that it reads whole.
    // A picture shows whole: a label that reaches over its edge has only its background
    // there, and goes under it.
    for (const ControlKind onTop : {ControlKind::Label, ControlKind::PictureBox}) {
        for (NativeControl& native : controls_) {
            const ControlKind kind = native.control->kind();
            const bool label = kind == ControlKind::Label || kind == ControlKind::HyperlinkLabel;
            if (native.handle && (onTop == ControlKind::Label ? label : kind == onTop))
                SetWindowPos(native.handle, HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

HWND FormWindow::createControl(NativeControl& native, HWND parent) {
    const Control& control = *native.control;
    const ControlDefinition& definition = control.definition();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    const wchar_t* className = nullptr;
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
                entry.cx = definition.columns[column].width;
                entry.iSubItem = column;
                ListView_InsertColumn(handle, column, &entry);
            }
            ListView_SetItemCountEx(handle, control.rowCount(), LVSICF_NOSCROLL);
            break;
        }
        case ControlKind::RadioButton:
            Button_SetCheck(handle, control.isChecked() ? BST_CHECKED : BST_UNCHECKED);
            break;
        default:
            break;
    }
    EnableWindow(handle, control.isEnabled());
    return handle;
}

void FormWindow::layout() {
    const WindowDefinition& definition = form_.definition();
    const RECT frame = windowRectForClient(scaled(definition.width), scaled(definition.height),
                                           kWindowStyle, kWindowExStyle, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (NativeControl& native : controls_) {
        if (!native.handle)
            continue;
        const ControlDefinition& control = native.control->definition();
        place(native);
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
    if (toolTips_)
        SendMessageW(toolTips_, WM_SETFONT, reinterpret_cast<WPARAM>(toolTipFont()), FALSE);
}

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
        width = std::min(width, static_cast<int>(extent.cx) + scaled(2));
    }
    SetWindowPos(native.handle, nullptr, scaled(control.x), scaled(control.y), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::scalePicture(NativeControl& native) {
    if (native.picture)
        DeleteObject(native.picture);
    const ControlDefinition& control = native.control->definition();
    native.picture =
        decodeImageScaled(control.image, scaled(control.width), scaled(control.height));
    InvalidateRect(native.handle, nullptr, TRUE);
}

void FormWindow::setToolTip(NativeControl& native) {
    if (!toolTips_) {
        toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        if (!toolTips_)
            return;
        SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, scaled(400));
        // The system's tip font may have no Chinese glyphs.
        SendMessageW(toolTips_, WM_SETFONT, reinterpret_cast<WPARAM>(toolTipFont()), FALSE);
    }
    std::wstring text = wideFromGbk(native.control->toolTip());
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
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
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(utf8FromWide(path));  // paths are UTF-8
    }
    DragFinish(drop);
    if (!paths.empty())
        form_.dropFiles(paths);
}

void FormWindow::controlChanged(const Control& control, ControlChange change, int row, int column) {
    NativeControl* native = find(control.name());
    if (!native || !native->handle)
        return;
    HWND handle = native->handle;
    switch (change) {
        case ControlChange::Caption:
            SetWindowTextW(handle, wideFromGbk(control.caption()).c_str());
            if (control.kind() == ControlKind::HyperlinkLabel)
                place(*native);
            InvalidateRect(handle, nullptr, TRUE);
            break;
        case ControlChange::ToolTip:
            setToolTip(*native);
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
            if (control.listBackground())
                ListView_SetBkColor(handle, *control.listBackground());
            if (control.listTextColour())
                ListView_SetTextColor(handle, *control.listTextColour());
            if (control.listTextBackground())
                ListView_SetTextBkColor(handle, *control.listTextBackground());
            InvalidateRect(handle, nullptr, TRUE);
            break;
        case ControlChange::Enabled:
            EnableWindow(handle, control.isEnabled());
            InvalidateRect(handle, nullptr, TRUE);
            break;
        case ControlChange::Checked:
            Button_SetCheck(handle, control.isChecked() ? BST_CHECKED : BST_UNCHECKED);
            break;
        case ControlChange::EditText:
            if (!applyingEditText_) {
                applyingEditText_ = true;
                SetWindowTextW(handle, wideFromGbk(editBoxView(control.text()).text).c_str());
                applyingEditText_ = false;
            }
            break;
        case ControlChange::RowsCleared:
            ListView_SetItemCountEx(handle, 0, 0);
            break;
        case ControlChange::RowAppended:
            // Virtual rows: the list only learns the count and asks for texts when it paints.
            ListView_SetItemCountEx(handle, control.rowCount(),
                                    LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
            break;
        case ControlChange::CellText:
            (void)column;
            ListView_RedrawItems(handle, row, row);
            break;
        case ControlChange::RowsReplaced:
            // As a clear followed by the appends, every row painted anew.
            ListView_SetItemCountEx(handle, 0, 0);
            ListView_SetItemCountEx(handle, control.rowCount(), LVSICF_NOSCROLL);
            break;
    }
}

void FormWindow::windowBackgroundChanged() {
    if (window_)
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormWindow::fillList(NativeControl& native, NMLVDISPINFOW& info) {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    cellText_ = wideFromGbk(native.control->cell(info.item.iItem, info.item.iSubItem));
    lstrcpynW(info.item.pszText, cellText_.c_str(), info.item.cchTextMax);
}

void FormWindow::editChangedByUser(NativeControl& native) {
    if (applyingEditText_)
        return;
    applyingEditText_ = true;
    form_.control(native.control->name()).setText(gbkFromWide(windowText(native.handle)));
    applyingEditText_ = false;
}

void FormWindow::paintLabel(NativeControl& native, HDC dc, const RECT& area) {
    const Control& control = *native.control;
    const COLORREF background =
        control.backgroundColour() ? *control.backgroundColour() : backgroundBehind(control);
    FillRect(dc, &area, brush(background));
    const std::wstring text = windowText(native.handle);
    if (text.empty())
        return;
    COLORREF colour = control.textColour() ? *control.textColour() : GetSysColor(COLOR_WINDOWTEXT);
    if (control.kind() == ControlKind::HyperlinkLabel)
        colour = kLinkColour;
    if (!control.isEnabled())
        colour = control.textColour() ? darker(colour) : GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, font(control.definition().font));
    HFONT underlined = nullptr;
    if (control.kind() == ControlKind::HyperlinkLabel) {
        LOGFONTW description = {};
        GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(description), &description);
        description.lfUnderline = TRUE;
        underlined = CreateFontIndirectW(&description);
        SelectObject(dc, underlined);
    }
    // Long captions wrap, breaking between Chinese characters too; a single-line label
    // centres its text vertically, a multi-line one starts at the top.
    const UINT format = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
    RECT box = area;
    if (!control.definition().multiLine) {
        RECT measured = area;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        if (height < area.bottom - area.top)
            box.top += (area.bottom - area.top - height) / 2;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, oldFont);
    if (underlined)
        DeleteObject(underlined);
}

void FormWindow::paintPicture(NativeControl& native, HDC dc, const RECT& area) {
    FillRect(dc, &area, brush(backgroundBehind(*native.control)));
    if (!native.picture)
        return;
    BITMAP size = {};
    GetObjectW(native.picture, sizeof(size), &size);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, native.picture);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, 0, 0, size.bmWidth, size.bmHeight, source, 0, 0, size.bmWidth, size.bmHeight,
               blend);
    SelectObject(source, old);
    DeleteDC(source);
}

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
            return reinterpret_cast<LRESULT>(font(native.control->definition().font));
        case WM_SETFONT:
            return 0;  // the definition decides
        case WM_SETCURSOR:
            if (native.control->kind() == ControlKind::HyperlinkLabel) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        // A double click counts as a press, as a second click would.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The release reaches this label even when the mouse has left it.
            SetCapture(handle);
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
        default:
            break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::labelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FormWindow* owner = ownerOf(window);
    if (owner) {
        if (NativeControl* native = owner->find(window))
            return owner->handleLabel(*native, message, wParam, lParam);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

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
                return owner->handle(message, wParam, lParam);
            case WM_ERASEBKGND: {
                NativeControl* native = owner->find(window);
                if (!native)
                    break;
                RECT area;
                GetClientRect(window, &area);
                const Control& frame = *native->control;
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

LRESULT CALLBACK FormWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<FormWindow*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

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
            if (control.kind() == ControlKind::EditBox)
                background = control.backgroundColour() ? *control.backgroundColour()
                                                        : GetSysColor(COLOR_WINDOW);
            else
                background = control.backgroundColour() ? *control.backgroundColour()
                                                        : backgroundBehind(control);
            if (control.textColour())
                SetTextColor(dc, *control.textColour());
            SetBkColor(dc, background);
            return reinterpret_cast<LRESULT>(brush(background));
        }
        case WM_COMMAND: {
            NativeControl* native = find(reinterpret_cast<HWND>(lParam));
            if (!native)
                break;
            const ControlKind kind = native->control->kind();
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
            if (native && header->code == LVN_GETDISPINFOW) {
                fillList(*native, *reinterpret_cast<NMLVDISPINFOW*>(lParam));
                return 0;
            }
            // The list finds the row under the pointer; below the last row it is -1, which
            // the form ignores. Enter (LVN_ITEMACTIVATE) is not a double-click.
            if (native && header->code == NM_DBLCLK &&
                native->control->kind() == ControlKind::ListView) {
                const int row = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
                form_.doubleClickRow(native->control->name(), row);
                return 0;
            }
            break;
        }
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            // The controls hold the old fonts until layout() gives them the new ones.
            std::map<std::tuple<std::string, int, bool>, HFONT> oldFonts;
            oldFonts.swap(fonts_);
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            const RECT workArea = workAreaNear(*suggested);
            fitTo(workArea);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            layout();
            keepWithin(workArea);
            for (auto& [key, handle] : oldFonts)
                DeleteObject(handle);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            return 0;
        }
        case WM_CLOSE:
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
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kestrum::win32
