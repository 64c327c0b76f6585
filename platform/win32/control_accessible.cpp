/*
 * Answers Microsoft Active Accessibility (MSAA) queries for one control of a form's window, with
 * an IAccessible object made afresh for each WM_GETOBJECT. The object stores only the control's
 * HWND and looks up the form's Control on every call through FormWindow, so once the window no
 * longer maps to a control, calls give CO_E_OBJNOTCONNECTED rather than touching a stale pointer.
 * Child ids are checked by checkChild: CHILDID_SELF is the control itself, and for a list view 1
 * to the row count are its rows. Texts from the form are GBK and go through wide text into BSTRs
 * made by bstrResult.
 */
#include "platform/win32/control_accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "common/form/control_description.h"
#include "common/form/form.h"
#include "common/form/keyboard_focus.h"
#include "platform/win32/form_window.h"
#include "platform/win32/wide_text.h"

namespace kestrum::win32 {
namespace {

// Automatic, StaticText and any role without a case of its own are reported as static text.
LONG systemRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Button:
            return ROLE_SYSTEM_PUSHBUTTON;
        case AccessibleRole::StatusLine:
            return ROLE_SYSTEM_STATUSBAR;
        case AccessibleRole::Link:
            return ROLE_SYSTEM_LINK;
        case AccessibleRole::RadioButton:
            return ROLE_SYSTEM_RADIOBUTTON;
        case AccessibleRole::List:
            return ROLE_SYSTEM_LIST;
        case AccessibleRole::EditBox:
            return ROLE_SYSTEM_TEXT;
        case AccessibleRole::Picture:
            return ROLE_SYSTEM_GRAPHIC;
        case AccessibleRole::Grouping:
            return ROLE_SYSTEM_GROUPING;
        case AccessibleRole::Separator:
            return ROLE_SYSTEM_SEPARATOR;
        case AccessibleRole::Automatic:
        case AccessibleRole::StaticText:
            break;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

// What the default action is called (empty: the control has none).
const wchar_t* defaultActionOf(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Button:
            return L"按下";
        case AccessibleRole::Link:
            return L"跳转";
        case AccessibleRole::RadioButton:
            return L"选中";
        // An empty name makes bstrResult answer S_FALSE, and makes accDoDefaultAction refuse the
        // call.
        default:
            return L"";
    }
}

// An empty text gives S_FALSE and leaves *result as it was, so every caller nulls the pointer
// first. The length is passed explicitly, so the BSTR holds exactly text.size() characters.
HRESULT bstrResult(const std::wstring& text, BSTR* result) {
    if (text.empty())
        return S_FALSE;
    *result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

// One control's IAccessible. Its reference count starts at 1, and that reference belongs to
// whoever made it.
class ControlAccessible final : public IAccessible {
  public:
    explicit ControlAccessible(HWND control) : control_(control) {}

    // --- IUnknown ---
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        // Only IUnknown, IDispatch and IAccessible are answered, all with the same pointer. Each
        // success adds a reference that the caller must release.
        if (object == nullptr)
            return E_POINTER;
        // __uuidof: the import library's IID_IAccessible is an import thunk's address.
        if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    // At zero references the object deletes itself, and the value returned is the count that was
    // left.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // --- IDispatch: screen readers call the IAccessible methods themselves ---
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // A count of 0 tells clients there is no type information, which is why the other
        // IDispatch members can answer E_NOTIMPL.
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // --- IAccessible ---
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        // The answer comes straight from the system's own object for the control's window, and so
        // does its HRESULT.
        if (parent == nullptr)
            return E_POINTER;
        // The client area's parent is the control's window object.
        return AccessibleObjectFromWindow(control_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }

    // Only a list view has children, one per row. Every other control reports 0.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr)
            return E_POINTER;
        const Control* control = resolve();
        if (control == nullptr)
            return CO_E_OBJNOTCONNECTED;
        *count = control->kind() == ControlKind::ListView ? control->rowCount() : 0;
        return S_OK;
    }

    // An invalid id still gets checkChild's error. A valid row gets S_FALSE with a null object,
    // which tells the client to use the parent with that child id.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** result) override {
        if (result == nullptr)
            return E_POINTER;
        *result = nullptr;
        int row = 0;
        const HRESULT valid = checkChild(child, row);
        // Rows are simple elements: they have no object of their own.
        return FAILED(valid) ? valid : S_FALSE;
    }

    // A row is named by its first column's cell. The control itself takes its name from the form's
    // accessibleName.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr)
            return E_POINTER;
        *name = nullptr;
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        const Control& control = *resolve();
        if (row >= 0)
            return bstrResult(wideFromGbk(control.cell(row, 0)), name);
        return bstrResult(wideFromGbk(accessibleName(window()->form(), control)), name);
    }

    // Only an edit box, asked about itself, has a value. It is read live from the window rather
    // than from the form.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr)
            return E_POINTER;
        *value = nullptr;
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        if (row >= 0 || resolve()->kind() != ControlKind::EditBox)
            return S_FALSE;
        // What the box shows.
        const int length = GetWindowTextLengthW(control_);
        // One extra character leaves room for the terminator. Resizing to the count GetWindowTextW
        // copied drops it, and also copes with text that shrank between the two calls: with length
        // 5, the buffer is 6 and 5 characters are kept.
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control_, text.data(), length + 1)));
        return bstrResult(text, value);
    }

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description == nullptr)
            return E_POINTER;
        *description = nullptr;
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        const Control& control = *resolve();
        // The control itself is described by the tooltip the form shows for it.
        if (row < 0)
            return bstrResult(wideFromGbk(shownToolTip(window()->form(), control)), description);
        // "名称: 浦发银行, 价格: 7.5, ...": the columns after the first, by their titles.
        std::string text;
        const auto& columns = control.definition().columns;
        // The loop starts at column 1 because column 0 is already the row's name. A list with a
        // single column gives an empty text and so S_FALSE.
        for (std::size_t column = 1; column < columns.size(); ++column) {
            if (!text.empty())
                text += ", ";
            text += columns[column].title + ": " + control.cell(row, static_cast<int>(column));
        }
        return bstrResult(wideFromGbk(text), description);
    }

    // Every row is a list item. The control's role is derived from its definition through
    // systemRole.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr)
            return E_POINTER;
        VariantInit(role);
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        role->vt = VT_I4;
        role->lVal =
            row >= 0 ? ROLE_SYSTEM_LISTITEM : systemRole(accessibleRole(resolve()->definition()));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr)
            return E_POINTER;
        VariantInit(state);
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        const Control& control = *resolve();
        // Focus is read once and used for both branches. A row only counts as focused when the
        // list window has focus and the row is its focused item.
        const bool focused = GetFocus() == control_;
        long bits = 0;
        // Rows inherit the window's visibility, so a hidden list marks each of its rows invisible.
        if (!IsWindowVisible(control_))
            bits |= STATE_SYSTEM_INVISIBLE;
        if (row >= 0) {
            bits |= STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
            // The mask asks only for the two bits tested below.
            const UINT item = ListView_GetItemState(control_, row, LVIS_SELECTED | LVIS_FOCUSED);
            if (item & LVIS_SELECTED)
                bits |= STATE_SYSTEM_SELECTED;
            if (focused && (item & LVIS_FOCUSED))
                bits |= STATE_SYSTEM_FOCUSED;
        } else {
            const AccessibleRole role = accessibleRole(control.definition());
            if (!control.isEnabled())
                bits |= STATE_SYSTEM_UNAVAILABLE;
            // Whether the control can take focus comes from the form's keyboard-focus rules, not
            // from the window's styles.
            if (takesFocus(window()->form(), control.name()))
                bits |= STATE_SYSTEM_FOCUSABLE;
            if (focused)
                bits |= STATE_SYSTEM_FOCUSED;
            if (role == AccessibleRole::RadioButton && control.isChecked())
                bits |= STATE_SYSTEM_CHECKED;
            if (role == AccessibleRole::Link)
                bits |= STATE_SYSTEM_LINKED;
            if (role == AccessibleRole::StaticText || role == AccessibleRole::StatusLine)
                bits |= STATE_SYSTEM_READONLY;
        }
        state->vt = VT_I4;
        state->lVal = bits;
        return S_OK;
    }

    // No help text or help topic is offered. The outputs are still cleared, so the caller never
    // reads garbage.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help == nullptr)
            return E_POINTER;
        *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file == nullptr || topic == nullptr)
            return E_POINTER;
        *file = nullptr;
        *topic = 0;
        return S_FALSE;
    }

    // Only the first key that clicks the control is reported. keyText is converted from UTF-8,
    // unlike the form's GBK texts.
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        if (shortcut == nullptr)
            return E_POINTER;
        *shortcut = nullptr;
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        if (row >= 0)
            return S_FALSE;
        const std::vector<Key> keys = keysClicking(window()->form(), resolve()->name());
        return keys.empty() ? S_FALSE : bstrResult(wideFromUtf8(keyText(keys.front())), shortcut);
    }

    // When focus is elsewhere, the answer is S_FALSE with an empty VARIANT. In a list, the focused
    // row is reported as its child id, so focused row 0 gives 1. With no focused row, the answer
    // is the list itself.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr)
            return E_POINTER;
        VariantInit(focus);
        const Control* control = resolve();
        if (control == nullptr)
            return CO_E_OBJNOTCONNECTED;
        if (GetFocus() != control_)
            return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = CHILDID_SELF;
        if (control->kind() == ControlKind::ListView) {
            const int row = ListView_GetNextItem(control_, -1, LVNI_FOCUSED);
            if (row >= 0)
                focus->lVal = row + 1;
        }
        return S_OK;
    }

    // ListView_GetNextItem from -1 finds the first selected row, so only that row is reported even
    // when several are selected.
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr)
            return E_POINTER;
        VariantInit(selection);
        const Control* control = resolve();
        if (control == nullptr)
            return CO_E_OBJNOTCONNECTED;
        if (control->kind() != ControlKind::ListView)
            return S_FALSE;
        const int row = ListView_GetNextItem(control_, -1, LVNI_SELECTED);
        if (row < 0)
            return S_FALSE;
        selection->vt = VT_I4;
        selection->lVal = row + 1;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr)
            return E_POINTER;
        *action = nullptr;
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        if (row >= 0)
            return S_FALSE;
        return bstrResult(defaultActionOf(accessibleRole(resolve()->definition())), action);
    }

    // TAKEFOCUS focuses the control whether the id is a row or the control itself. TAKESELECTION
    // only acts on a row, which it both selects and focuses. Any other flag is accepted and
    // ignored.
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        if (flags & SELFLAG_TAKEFOCUS)
            SetFocus(control_);
        if (row >= 0 && (flags & SELFLAG_TAKESELECTION)) {
            ListView_SetItemState(control_, row, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
        }
        return S_OK;
    }

    // Results are in screen coordinates. A row's rectangle is relative to the list's client area,
    // so its two corners are mapped to the desktop as two POINTs.
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        RECT rect = {};
        if (row >= 0) {
            ListView_GetItemRect(control_, row, &rect, LVIR_BOUNDS);
            MapWindowPoints(control_, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
        } else {
            GetWindowRect(control_, &rect);
        }
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }

    // Navigation is not supported. The output is still initialised when it is given.
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end != nullptr)
            VariantInit(end);
        return E_NOTIMPL;
    }

    // x and y are screen coordinates. A point outside the control's window gives S_FALSE, and a
    // point inside a list over a row gives that row's child id.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (hit == nullptr)
            return E_POINTER;
        VariantInit(hit);
        const Control* control = resolve();
        if (control == nullptr)
            return CO_E_OBJNOTCONNECTED;
        RECT rect = {};
        GetWindowRect(control_, &rect);
        const POINT at = {x, y};
        if (!PtInRect(&rect, at))
            return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        if (control->kind() == ControlKind::ListView) {
            LVHITTESTINFO test = {};
            test.pt = at;
            // ListView_HitTest takes client coordinates.
            ScreenToClient(control_, &test.pt);
            const int row = ListView_HitTest(control_, &test);
            if (row >= 0)
                hit->lVal = row + 1;
        }
        return S_OK;
    }

    // Rows, disabled controls and roles with no default action all refuse with
    // DISP_E_MEMBERNOTFOUND.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        int row = 0;
        if (const HRESULT valid = checkChild(child, row); FAILED(valid))
            return valid;
        const Control& control = *resolve();
        if (row >= 0 || !control.isEnabled() ||
            *defaultActionOf(accessibleRole(control.definition())) == L'\0')
            return DISP_E_MEMBERNOTFOUND;
        // The action is posted rather than sent, so it runs from the window's message loop after
        // this call has returned.
        PostMessageW(control_, kDefaultActionMessage, 0, 0);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  private:
    // This is null once the control's window no longer belongs to a FormWindow.
    FormWindow* window() const { return FormWindow::windowOf(control_); }

    // The form's control this object describes; null once its window is gone.
    const Control* resolve() const {
        FormWindow* owner = window();
        return owner ? owner->controlOf(control_) : nullptr;
    }

    // CHILDID_SELF gives row -1; 1 to the row count of a list give its rows from 0.
    HRESULT checkChild(const VARIANT& child, int& row) const {
        const Control* control = resolve();
        if (control == nullptr)
            return CO_E_OBJNOTCONNECTED;
        // Only VT_I4 child ids are accepted.
        if (child.vt != VT_I4)
            return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) {
            row = -1;
            return S_OK;
        }
        // For a list of 3 rows, id 3 gives row 2 and id 4 is rejected. A control that is not a
        // list view accepts no id but CHILDID_SELF.
        if (control->kind() != ControlKind::ListView || child.lVal < 1 ||
            child.lVal > control->rowCount())
            return E_INVALIDARG;
        row = static_cast<int>(child.lVal) - 1;
        return S_OK;
    }

    // The only link to the form: the Control is found again from this handle on each call.
    HWND control_;
    LONG references_ = 1;
};

}  // namespace

LRESULT answerGetObject(HWND control, WPARAM wParam, LPARAM lParam) {
    // Object ids are 32-bit values, and they may come in the 64-bit LPARAM without sign extension,
    // so only the low 32 bits are compared.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT))
        return 0;
    auto* accessible = new ControlAccessible(control);
    // LresultFromObject takes its own reference to the object, so releasing the creator's
    // reference below leaves the client as its only owner. If the call fails, that release deletes
    // the object.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, accessible);
    accessible->Release();
    return result;
}

}  // namespace kestrum::win32
