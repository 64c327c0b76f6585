/*
 * Holds the window state behind every backend. Control setters store a value and then report the
 * change to the form's observer, if one is set, so a view always reads the new value. Form builds
 * one Control per definition entry and finds it by name. It also turns mouse, key and window
 * events into the definition's handlers, skipping disabled controls. Controls point into the
 * form's own copy of the definition, which is why a Form cannot be copied.
 */
#include "common/form/form.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/charset.h"
#include "common/form/services.h"

namespace kestrum {
namespace {

const std::string kEmptyText;
const RowStyle kNoRowStyle;

}  // namespace

std::string Services::defaultMessageCaption() {
    return gbk("信息：");
}

void Services::runInBackground(Form&, const std::function<void()>& work,
                               const std::function<void()>&) {
    // The default runs the work at once on the calling thread and returns after it.
    work();
}

Control::Control(Form& form, const ControlDefinition& definition)
    : form_(&form),
      definition_(&definition),
      caption_(definition.caption),
      toolTip_(definition.toolTip),
      checked_(definition.checked) {}

void Control::changed(ControlChange change, int row, int column) {
    // Without an observer a change is only stored; tests read it back directly.
    if (FormObserver* observer = form_->observer())
        observer->controlChanged(*this, change, row, column);
}

void Control::setCaption(std::string caption) {
    caption_ = std::move(caption);
    changed(ControlChange::Caption);
}

void Control::setToolTip(std::string toolTip) {
    toolTip_ = std::move(toolTip);
    changed(ControlChange::ToolTip);
}

void Control::setTextColour(Colour colour) {
    textColour_ = colour;
    changed(ControlChange::TextColour);
}

void Control::setBackgroundColour(Colour colour) {
    backgroundColour_ = colour;
    changed(ControlChange::BackgroundColour);
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed(ControlChange::Enabled);
}

void Control::setChecked(bool checked) {
    checked_ = checked;
    changed(ControlChange::Checked);
}

void Control::setText(std::string text) {
    text_ = std::move(text);
    changed(ControlChange::EditText);
}

std::vector<ListRow> Control::clearRows() {
    // exchange leaves rows_ empty and hands the old rows back without copying them.
    std::vector<ListRow> removed = std::exchange(rows_, {});
    // Styles go with the rows, which keeps rowStyles_ either as long as rows_ or empty.
    rowStyles_.clear();
    changed(ControlChange::RowsCleared);
    return removed;
}

int Control::appendRow() {
    // The new row has one empty cell for each defined column.
    rows_.emplace_back(definition_->columns.size());
    // Only a list that already has styles keeps one per row; otherwise rowStyles_ stays empty.
    if (!rowStyles_.empty())
        rowStyles_.resize(rows_.size());
    const int row = rowCount() - 1;
    changed(ControlChange::RowAppended, row);
    return row;
}

void Control::setCell(int row, int column, std::string text) {
    // Out-of-range writes are dropped silently and report no change.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    rows_[row][column] = std::move(text);
    changed(ControlChange::CellText, row, column);
}

const std::string& Control::cell(int row, int column) const {
    // Returns a reference to a static empty string, so the caller's reference stays valid.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return kEmptyText;
    return rows_[row][column];
}

std::vector<ListRow> Control::replaceRows(std::vector<ListRow> rows) {
    // Each row is cut or padded to the defined columns, as appendRow and setCell would leave it.
    for (ListRow& row : rows)
        row.resize(definition_->columns.size());
    std::vector<ListRow> replaced = std::exchange(rows_, std::move(rows));
    rowStyles_.clear();
    changed(ControlChange::RowsReplaced);
    return replaced;
}

void Control::setRowStyle(int row, RowStyle style) {
    if (row < 0 || row >= rowCount())
        return;
    if (rowStyles_.empty())
        rowStyles_.resize(rows_.size());
    rowStyles_[row] = std::move(style);
    changed(ControlChange::RowStyle, row);
}

const RowStyle& Control::rowStyle(int row) const {
    // Bounded by rowStyles_, not rows_: while it is empty, every row reads as kNoRowStyle.
    if (row < 0 || row >= static_cast<int>(rowStyles_.size()))
        return kNoRowStyle;
    return rowStyles_[row];
}

void Control::setDrawing(Drawing drawing) {
    drawing_ = std::move(drawing);
    changed(ControlChange::Drawing);
}

void Control::setListColours(Colour text, Colour textBackground, Colour background) {
    listTextColour_ = text;
    listTextBackground_ = textBackground;
    listBackground_ = background;
    changed(ControlChange::ListColours);
}

Form::Form(WindowDefinition definition, Services& services)
    : definition_(std::move(definition)), services_(&services) {
    controls_.reserve(definition_.controls.size());
    for (const ControlDefinition& control : definition_.controls) {
        // The index is taken before the control is added, so it is the new control's position; for
        // a repeated name, emplace keeps the first control.
        index_.emplace(control.name, controls_.size());
        controls_.emplace_back(*this, control);
    }
}

Control* Form::find(std::string_view name) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &controls_[it->second];
}

bool Form::has(std::string_view name) const {
    return index_.find(name) != index_.end();
}

Control& Form::control(std::string_view name) {
    if (Control* control = find(name))
        return *control;
    // Prints the missing name to stderr before aborting, since an unknown name is a programming
    // error.
    std::fprintf(stderr, "no control named %.*s in this window\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

const Control& Form::control(std::string_view name) const {
    // Shares the non-const lookup and its abort; nothing is modified.
    return const_cast<Form*>(this)->control(name);
}

void Form::setBackgroundColour(Colour colour) {
    background_ = colour;
    if (observer_)
        observer_->windowBackgroundChanged();
}

void Form::press(std::string_view name) {
    Control& target = control(name);
    if (!target.isEnabled())
        return;
    if (target.kind() == ControlKind::RadioButton) {
        // Unchecks every other checked radio button with the same parent, each reporting its own
        // change, before checking the target, so the group ends with only the target checked.
        for (Control& other : controls_) {
            if (other.kind() == ControlKind::RadioButton &&
                other.definition().parent == target.definition().parent && &other != &target &&
                other.isChecked())
                other.setChecked(false);
        }
        target.setChecked(true);
    }
    // A link target opens before the bound handler runs.
    if (target.kind() == ControlKind::HyperlinkLabel && !target.definition().linkTarget.empty())
        services_->openDocument(target.definition().linkTarget);
    if (const Handler& handler = target.definition().onLeftPressed)
        handler(*this);
}

void Form::release(std::string_view name) {
    Control& target = control(name);
    if (!target.isEnabled())
        return;
    if (const Handler& handler = target.definition().onLeftReleased)
        handler(*this);
}

void Form::rightPress(std::string_view name) {
    Control& target = control(name);
    if (!target.isEnabled())
        return;
    if (const Handler& handler = target.definition().onRightPressed)
        handler(*this);
}

void Form::click(std::string_view name) {
    // The name is copied: a press may replace what the caller's view held it in.
    const std::string target(name);
    press(target);
    release(target);
}

void Form::fireRowEvent(std::string_view name, int row, RowHandler ControlDefinition::*handler) {
    Control& target = control(name);
    if (!target.isEnabled() || row < 0 || row >= target.rowCount())
        return;
    // handler is a pointer to member that chooses which of the definition's row handlers fires;
    // the row checks above apply to all three.
    if (const RowHandler& bound = target.definition().*handler)
        bound(*this, row);
}

void Form::doubleClickRow(std::string_view name, int row) {
    fireRowEvent(name, row, &ControlDefinition::onRowDoubleClicked);
}

void Form::rightClickRow(std::string_view name, int row) {
    fireRowEvent(name, row, &ControlDefinition::onRowRightClicked);
}

void Form::activateRow(std::string_view name, int row) {
    fireRowEvent(name, row, &ControlDefinition::onRowActivated);
}

void Form::movePointer(std::string_view name, int x, int y) {
    Control& target = control(name);
    if (!target.isEnabled())
        return;
    if (const PointerHandler& handler = target.definition().onPointerMoved)
        handler(*this, x, y);
}

bool Form::pressKey(Key key) {
    // The first accelerator for the key wins. Its clicks take precedence over onPressed, and the
    // key counts as bound even when neither is set.
    for (const Accelerator& accelerator : definition_.accelerators) {
        if (accelerator.key != key)
            continue;
        if (!accelerator.clicks.empty())
            click(accelerator.clicks);
        else if (accelerator.onPressed)
            accelerator.onPressed(*this);
        return true;
    }
    return false;
}

void Form::close() {
    // The flag is set even without an observer, so a test can see the request.
    closeRequested_ = true;
    if (observer_)
        observer_->windowCloseRequested();
}

void Form::fireCreated() {
    if (definition_.onCreated)
        definition_.onCreated(*this);
}

void Form::fireDestroying() {
    if (definition_.onDestroying)
        definition_.onDestroying(*this);
}

void Form::dropFiles(const std::vector<std::string>& paths) {
    if (definition_.onFilesDropped)
        definition_.onFilesDropped(*this, paths);
}

}  // namespace kestrum
