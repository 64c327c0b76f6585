// What a control tells about itself beyond what it shows: its role and name for screen readers,
// the keys bound to it, and the tooltip that names those keys. Both backends read them here,
// so that a screen reader and a tooltip say the same on every platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/form/window_definition.h"

namespace kestrum {

class Control;
class Form;

// How a key is written for the user ("F9", "Ctrl+S", "Esc"); ASCII, so GBK as well.
std::string keyText(Key key);

// The definition's role, or the one its kind gives when it says Automatic.
AccessibleRole accessibleRole(const ControlDefinition& definition);

// The name a screen reader reads (GBK): the definition's accessible name, else the caption of
// the label named in labelledBy, else the control's caption as it is now.
std::string accessibleName(const Form& form, const Control& control);

// The keys that click the control (Form::pressKey), in the order the window binds them.
std::vector<Key> keysClicking(const Form& form, std::string_view name);

// The tooltip as shown (GBK): the control's own tooltip, followed by the keys bound to it in
// brackets, "计算 (F9)" or "资金流向：未导入 (打开 Ctrl+O, 粘贴 Ctrl+V)"; a control without a
// tooltip of its own is named by its defined caption (or its accessible name). Without keys,
// the control's own tooltip, which may be empty.
std::string shownToolTip(const Form& form, const Control& control);

}  // namespace kestrum
