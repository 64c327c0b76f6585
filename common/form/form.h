// A window's state without widgets: every control of a definition with its caption, colours,
// checked state, edit text and list rows, found by name. Handlers read and change the form;
// the Qt backend mirrors it into widgets through a FormObserver, tests read it back directly.
//
// A handler test looks like this:
//
//     ScriptedServices services;                       // tests/support
//     Form form(daily::mainWindow(program), services); // the real definition
//     form.fireCreated();
//     form.press(daily::ids::skinLabel);               // left button pressed on the star
//     EXPECT_EQ(form.control(daily::ids::resultList).listBackground(), 0x2A69FFu);
//
// Not thread-safe: a worker thread changes a form only inside Services::runOnUiThread.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/form/drawing.h"
#include "common/form/window_definition.h"

namespace kestrum {

class Form;
class Services;

enum class ControlChange {
    Caption,
    ToolTip,
    TextColour,
    BackgroundColour,
    Enabled,
    Checked,
    EditText,
    ListColours,
    RowsCleared,
    RowAppended,
    CellText,
    RowsReplaced,
    RowStyle,  // row is set
    Drawing,
};

// One row of a report-style list view: its cells' texts (GBK), from column 0.
using ListRow = std::vector<std::string>;

// How one row of a list view stands out from the others, without a change to its texts.
struct RowStyle {
    std::optional<Colour> textColour;  // unset: the list's own text colour
    std::string toolTip;               // GBK; shown while the pointer rests on the row
    bool operator==(const RowStyle&) const = default;
};

class Control {
  public:
    Control(Form& form, const ControlDefinition& definition);

    const ControlDefinition& definition() const { return *definition_; }
    const std::string& name() const { return definition_->name; }
    ControlKind kind() const { return definition_->kind; }

    // Labels, hyperlink labels. GBK.
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);

    // The text shown while the pointer rests on the control (GBK; empty: none).
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip);

    // Unset until a handler sets them: the control keeps the toolkit's own colour.
    std::optional<Colour> textColour() const { return textColour_; }
    std::optional<Colour> backgroundColour() const { return backgroundColour_; }
    void setTextColour(Colour colour);
    void setBackgroundColour(Colour colour);

    // A disabled control ignores clicks.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Radio buttons. Setting one does not touch the others; a click does (see Form::press).
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);

    // Multi-line edit box content, GBK, whole whatever its size. Widgets show
    // editBoxView(text()), which bounds a huge text (edit_box_view.h).
    const std::string& text() const { return text_; }
    void setText(std::string text);

    // Report-style list view. Rows and columns count from 0; a cell outside the rows or the
    // defined columns is ignored on writing and reads as the empty text.
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount() const { return static_cast<int>(definition_->columns.size()); }
    // Returns the rows it removed, for a caller that frees many of them elsewhere.
    std::vector<ListRow> clearRows();
    int appendRow();  // returns the new row's index
    void setCell(int row, int column, std::string text);
    const std::string& cell(int row, int column) const;
    const std::vector<ListRow>& rows() const { return rows_; }
    // Every row replaced at once, each cut or padded to the defined columns: what clearRows
    // and then appendRow and setCell for each cell would leave, told as one change
    // (RowsReplaced). A list of many thousand rows made elsewhere (on a worker) moves in whole;
    // the rows it held come back.
    std::vector<ListRow> replaceRows(std::vector<ListRow> rows);

    // A row's own style; every row has none after the rows are cleared or replaced. A row
    // outside the rows is ignored on writing and reads as no style.
    void setRowStyle(int row, RowStyle style);
    const RowStyle& rowStyle(int row) const;

    std::optional<Colour> listTextColour() const { return listTextColour_; }
    std::optional<Colour> listTextBackground() const { return listTextBackground_; }
    std::optional<Colour> listBackground() const { return listBackground_; }
    void setListColours(Colour text, Colour textBackground, Colour background);

    // Drawing areas: the picture they show.
    const Drawing& drawing() const { return drawing_; }
    void setDrawing(Drawing drawing);

  private:
    void changed(ControlChange change, int row = -1, int column = -1);

    Form* form_;
    const ControlDefinition* definition_;
    std::string caption_;
    std::string toolTip_;
    std::optional<Colour> textColour_;
    std::optional<Colour> backgroundColour_;
    bool enabled_ = true;
    bool checked_ = false;
    std::string text_;
    std::vector<ListRow> rows_;
    std::vector<RowStyle> rowStyles_;  // as many as rows_, or none while no row has a style
    Drawing drawing_;
    std::optional<Colour> listTextColour_;
    std::optional<Colour> listTextBackground_;
    std::optional<Colour> listBackground_;
};

// Told of every change so a view can follow. row/column are set for row and cell changes.
class FormObserver {
  public:
    virtual ~FormObserver() = default;
    virtual void controlChanged(const Control& control, ControlChange change, int row,
                                int column) = 0;
    virtual void windowBackgroundChanged() = 0;
    // A handler asked for the window to close (Form::close): the view closes it as its close
    // box would.
    virtual void windowCloseRequested() {}
};

class Form {
  public:
    Form(WindowDefinition definition, Services& services);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const WindowDefinition& definition() const { return definition_; }
    Services& services() const { return *services_; }

    // The control of that name; an unknown name is a programming error and aborts.
    Control& control(std::string_view name);
    const Control& control(std::string_view name) const;
    bool has(std::string_view name) const;
    std::vector<Control>& controls() { return controls_; }
    const std::vector<Control>& controls() const { return controls_; }

    std::optional<Colour> backgroundColour() const { return background_; }
    void setBackgroundColour(Colour colour);

    // Mouse events as the user makes them. A disabled control ignores them. A left press on a
    // radio button checks it and clears the other radio buttons of its parent; on a hyperlink
    // label it opens the link target; then the bound handler, if any, runs.
    void press(std::string_view name);
    void release(std::string_view name);
    void rightPress(std::string_view name);
    // A left press and its release, as a click of the mouse makes them (and as Space and
    // Enter on a focused label, or a key bound to the control, do).
    void click(std::string_view name);
    // A double-click on a row of a list view: its handler runs with the row, unless the list
    // is disabled or the row is not one of its rows (a double-click below the last row).
    void doubleClickRow(std::string_view name, int row);
    // The right button, or Enter while the row has the focus, on a row of a list view; the
    // same rules as for a double-click.
    void rightClickRow(std::string_view name, int row);
    void activateRow(std::string_view name, int row);
    // The pointer moved over a drawing area (control pixels); ignored while it is disabled.
    void movePointer(std::string_view name, int x, int y);

    // A key pressed while the window has the keyboard: its accelerator clicks its control or
    // runs its handler. False when the definition does not bind the key (the key is then the
    // focused control's own).
    bool pressKey(Key key);

    // Asks the window to close, as its close box does (the view closes it; closeRequested()
    // tells a test that a handler asked).
    void close();
    bool closeRequested() const { return closeRequested_; }

    // Window events: created (before any user input) and will-be-destroyed.
    void fireCreated();
    void fireDestroying();
    // Files dropped onto the window; ignored by a window that takes no files.
    void dropFiles(const std::vector<std::string>& paths);
    bool takesDroppedFiles() const { return static_cast<bool>(definition_.onFilesDropped); }

    void setObserver(FormObserver* observer) { observer_ = observer; }
    FormObserver* observer() const { return observer_; }

  private:
    Control* find(std::string_view name);
    void fireRowEvent(std::string_view name, int row, RowHandler ControlDefinition::*handler);

    WindowDefinition definition_;
    Services* services_;
    std::vector<Control> controls_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::optional<Colour> background_;
    FormObserver* observer_ = nullptr;
    bool closeRequested_ = false;
};

}  // namespace kestrum
