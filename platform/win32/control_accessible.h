// Screen readers on Windows (MSAA). Each control of a form's window answers WM_GETOBJECT for its
// client area with an IAccessible made here. Role, name, description, keys and state come from
// the form (common/form/control_description.h), so they say what the Qt backend says: a label
// that acts is a push button named by its caption, a radio button takes the caption of its label,
// a status line is a status bar. A list's rows are its simple children, each named by its first
// column with the other columns and their titles in its description, as Windows' own list views
// describe theirs. The default action is posted to the control and clicks through the form once
// the call has returned, as a click of the mouse would.
#pragma once

#include <windows.h>

namespace kestrum::win32 {

// Posted to a control of a form's window: its default action (a click of a label or a radio
// button), run by the window.
inline constexpr UINT kDefaultActionMessage = WM_APP + 0x4B;

// WM_GETOBJECT of a form's control: an object for OBJID_CLIENT, 0 (the system's answer) for
// any other object.
LRESULT answerGetObject(HWND control, WPARAM wParam, LPARAM lParam);

}  // namespace kestrum::win32
