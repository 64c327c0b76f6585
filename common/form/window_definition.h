// A window described as data: its title, geometry, controls and the handlers its events call.
// The same definition builds a headless Form (tests) and the real widgets (platform/qt).
//
// Text rule: names (control names, font faces) are UTF-8 identifiers written straight in the
// source; everything shown to the user (titles, captions, column titles, link targets) is GBK,
// written as gbk("...").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class Form;

// A Windows colour value 0x00BBGGRR (red in the lowest byte).
using Colour = std::uint32_t;

// Every handler gets the form whose control (or window) fired the event.
using Handler = std::function<void(Form&)>;
// Files dropped onto a window: their paths, in the order the drop gives them.
using FilesDroppedHandler = std::function<void(Form&, const std::vector<std::string>& paths)>;
// A row of a list view, counted from 0, that the user double-clicked (right-clicked, chose
// with Enter, ...).
using RowHandler = std::function<void(Form&, int row)>;
// The pointer over a control, in the control's pixels from its top left.
using PointerHandler = std::function<void(Form&, int x, int y)>;

enum class ControlKind {
    Label,
    RadioButton,
    Frame,
    SeparatorLine,
    EditBox,   // multi-line
    ListView,  // report style, no header row, whole-row single selection, no grid
    HyperlinkLabel,
    PictureBox,
    DrawingArea,  // shows a Drawing (common/form/drawing.h) that the handlers set
};

// What a screen reader is told a control is. Automatic: what its kind makes it (a label is
// static text, a hyperlink label a link, a list view a list, and so on). A label that acts when
// clicked says Button; a label that tells how something went says StatusLine.
enum class AccessibleRole {
    Automatic,
    Button,
    StaticText,
    StatusLine,
    Link,
    RadioButton,
    List,
    EditBox,
    Picture,
    Grouping,
    Separator,
};

struct FontSpec {
    std::string face = "微软雅黑";
    int pixelHeight = 19;
    bool bold = false;
};

struct ListColumn {
    std::string title;  // GBK
    int width = 0;
};

struct ControlDefinition {
    ControlKind kind = ControlKind::Label;
    std::string name;
    std::string parent;  // name of the frame that holds it; empty for the window itself
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;  // GBK
    FontSpec font;
    std::vector<ListColumn> columns;  // list views
    bool checked = false;             // radio buttons: checked at start
    bool multiLine = false;           // labels that wrap their caption over several lines
    std::string linkTarget;           // hyperlink labels: address opened on a left click (ASCII)
    std::string image;                // picture boxes: encoded image bytes, scaled to the box
    std::string toolTip;              // shown while the pointer rests on it (GBK); may be empty
    // Screen readers: the role, and the name when the caption does not give one (an empty or
    // symbol caption, a list, the edit box; GBK). A control whose caption stands in a label
    // beside it (a radio button) names that label in labelledBy and takes its caption.
    AccessibleRole role = AccessibleRole::Automatic;
    std::string accessibleName;
    std::string labelledBy;
    Handler onLeftPressed;
    Handler onLeftReleased;
    Handler onRightPressed;
    RowHandler onRowDoubleClicked;  // list views
    RowHandler onRowRightClicked;   // list views: the right button on a row
    RowHandler onRowActivated;      // list views: Enter on the row that has the focus
    PointerHandler onPointerMoved;  // drawing areas
};

// The usual way to write a row of a window's control table; set the rest on the result.
inline ControlDefinition makeControl(ControlKind kind, std::string name, int x, int y, int width,
                                     int height, std::string caption = {},
                                     std::string parent = {}) {
    ControlDefinition control;
    control.kind = kind;
    control.name = std::move(name);
    control.parent = std::move(parent);
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    control.caption = std::move(caption);
    return control;
}

// Keys a window can bind, named the same on every backend.
enum class Key {
    F1,
    F5,
    F9,
    Escape,
    CtrlO,
    CtrlS,
    CtrlV,
};

// A key pressed anywhere in the window. It either clicks a control as the mouse would (a left
// press and release, which a disabled control ignores: the key is bound by the same rules as
// the click), or runs a handler of its own. The tooltip of the control it clicks names the key
// ("计算 (F9)"), and so do the tooltips of the controls in shownOn, with `action` (GBK) saying
// what the key does there ("资金流向：未导入 (打开 Ctrl+O)").
struct Accelerator {
    Key key = Key::F5;
    Handler onPressed;
    std::string clicks;
    std::vector<std::string> shownOn;
    std::string action;
};

inline Accelerator clickingKey(Key key, std::string_view control) {
    Accelerator accelerator;
    accelerator.key = key;
    accelerator.clicks = std::string(control);
    return accelerator;
}

inline Accelerator handlingKey(Key key, Handler handler) {
    Accelerator accelerator;
    accelerator.key = key;
    accelerator.onPressed = std::move(handler);
    return accelerator;
}

struct WindowDefinition {
    std::string title;  // GBK
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<ControlDefinition> controls;
    std::vector<Accelerator> accelerators;
    // The controls Tab visits, in this order (Shift+Tab the other way round). A radio button
    // here stands for its group (the radio buttons of its parent): Tab lands on the checked
    // one and the arrow keys move within the group. Controls not named take no keyboard focus.
    std::vector<std::string> tabOrder;
    Handler onCreated;
    Handler onDestroying;
    // Set: the window takes files dragged onto it from the desktop or a file manager.
    FilesDroppedHandler onFilesDropped;
};

}  // namespace kestrum
