/*
 * Builds a Qt window from a Form, one widget per control, placed and sized at a layout scale, and
 * keeps it in step with the form as its observer through controlChanged. Input goes back to the
 * form: an event filter on every control widget turns mouse buttons and keys into press, release,
 * click and activateRow, typing into setText, a list's double and right clicks come through its
 * view's signals, and dropped files go to dropFiles. Tab follows the form's own order, and once
 * the keyboard has been used a FocusMarkWidget frames the focused control. widgets_ and
 * namesOfWidgets_ map names and widgets both ways.
 */
#include "platform/qt/form_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "common/charset.h"
#include "common/form/control_description.h"
#include "common/form/edit_box_view.h"
#include "common/form/focus_mark.h"
#include "common/form/keyboard_focus.h"
#include "common/path_text.h"
#include "platform/qt/caption_label.h"
#include "platform/qt/drawing_widget.h"
#include "platform/qt/edit_box_filler.h"
#include "platform/qt/focus_mark_widget.h"
#include "platform/qt/form_accessible.h"
#include "platform/qt/form_list_model.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_fit.h"
#include "platform/qt/window_faces.h"

namespace kestrum {
namespace {

// The reverse of the edit box's own conversion: Qt's LF line ends become CR LF again before
// fromQString makes the form's text.
std::string fromEditText(QString text) {
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return fromQString(text);
}

// The local files among dragged items, as the form takes paths (UTF-8).
std::vector<Utf8Path> droppedFilePaths(const QMimeData* data) {
    std::vector<Utf8Path> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    // Only local files count; other URLs are skipped, so a drop holding none gives an empty list
    // and is refused.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toUtf8().toStdString());
    }
    return paths;
}

QString hyperlinkText(const std::string& caption) {
    // The caption is HTML-escaped, so characters such as < or & in it show as text; the link takes
    // its colour, kLinkColour, from the anchor's own style.
    return QStringLiteral("<a href=\"#\" style=\"color:%1\">%2</a>")
        .arg(toQColor(kLinkColour).name(), toQString(caption).toHtmlEscaped());
}

// The keys a window can bind, as Qt reports them (the keypad's flag aside).
struct QtKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    Key bound;
};
// A key matches only when its key code and its whole modifier set both agree: Ctrl+Shift+S matches
// no entry, since Shift is part of the set compared.
constexpr QtKey kBindableKeys[] = {
    {Qt::Key_F1, Qt::NoModifier, Key::F1},        {Qt::Key_F5, Qt::NoModifier, Key::F5},
    {Qt::Key_F9, Qt::NoModifier, Key::F9},        {Qt::Key_Escape, Qt::NoModifier, Key::Escape},
    {Qt::Key_O, Qt::ControlModifier, Key::CtrlO}, {Qt::Key_S, Qt::ControlModifier, Key::CtrlS},
    {Qt::Key_V, Qt::ControlModifier, Key::CtrlV},
};

void notifyAccessibility(QWidget* widget, QAccessible::Event type) {
    // Nothing is built or sent while no assistive client is listening.
    if (widget == nullptr || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

// A link takes clicks only where its text is, not over what lies beside it in its box.
void fitLinkToText(QWidget* link) {
    // Only ever narrows: a box 200 wide whose text needs 120 becomes 120 wide; one whose text
    // needs 260 stays 200.
    link->resize(std::min(link->width(), link->sizeHint().width()), link->height());
}

}  // namespace

FormWidget::FormWidget(Form& form, QWidget* parent) : QWidget(parent), form_(form) {
    // Before any widget is marked or given a caption, as markAccessible requires.
    installFormAccessibility();
    const WindowDefinition& window = form.definition();
    // Every position, size and font height below goes through scaled() with this factor.
    scale_ = kestrum::layoutScale({window.x, window.y}, {window.width, window.height});
    setFixedSize(scaled(window.width), scaled(window.height));
    setWindowTitle(toQString(window.title));
    // Frames first: the controls inside them need their parent to exist.
    for (const Control& control : form.controls()) {
        if (control.kind() == ControlKind::Frame)
            widgets_[control.name()] = createWidget(control, this);
    }
    for (const Control& control : form.controls()) {
        if (control.kind() == ControlKind::Frame)
            continue;
        QWidget* parentWidget = this;
        if (!control.definition().parent.empty())
            parentWidget = widgets_.at(control.definition().parent);
        widgets_[control.name()] = createWidget(control, parentWidget);
    }
    // The reverse map lets the event filter and focusedControl turn a widget back into its
    // control's name.
    for (const auto& [name, widget] : widgets_)
        namesOfWidgets_[widget] = name;
    // A radio button's box reaches under the label that is its caption; the caption stays on
    // top so that it reads whole.
    for (const Control& control : form.controls()) {
        if (control.kind() == ControlKind::Label || control.kind() == ControlKind::HyperlinkLabel)
            widgets_.at(control.name())->raise();
    }
    setUpKeyboard();
    // When this widget sits inside another window, that window's events are filtered too, so a Tab
    // it receives still turns on the focus mark.
    if (QWidget::window() != this)
        QWidget::window()->installEventFilter(this);
    // Files may be dropped anywhere on the window, the edit box included, whose own drops
    // (text) would otherwise take them.
    if (form.takesDroppedFiles()) {
        setAcceptDrops(true);
        for (const Control& control : form.controls()) {
            if (auto* edit = qobject_cast<QPlainTextEdit*>(widgets_.at(control.name()))) {
                edit->setAcceptDrops(false);
                edit->viewport()->setAcceptDrops(false);
            }
        }
    }
    // The observer is set last, so no change notice arrives before every widget and helper exists.
    windowBackgroundChanged();
    form.setObserver(this);
}

void FormWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted only when the items hold at least one local file, so a drag of text or web links
    // shows no drop.
    if (form_.takesDroppedFiles() && !droppedFilePaths(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormWidget::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = droppedFilePaths(event->mimeData());
    if (!form_.takesDroppedFiles() || paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    form_.dropFiles(paths);
}

FormWidget::~FormWidget() {
    // Cleared only while still the observer, so a later window that took the form over keeps its
    // place.
    if (form_.observer() == this)
        form_.setObserver(nullptr);
}

int FormWidget::scaled(int pixels) const {
    // With a scale of 1.25, 13 pixels give 16.25 and so 16; 2 pixels give 2.5, which lround rounds
    // away from zero to 3.
    return static_cast<int>(std::lround(pixels * scale_));
}

QWidget* FormWidget::widgetOf(std::string_view name) const {
    auto it = widgets_.find(name);
    // Null for a name with no widget, an empty one included.
    return it == widgets_.end() ? nullptr : it->second;
}

QWidget* FormWidget::createWidget(const Control& control, QWidget* parent) {
    const ControlDefinition& definition = control.definition();
    QWidget* widget = nullptr;
    switch (definition.kind) {
        case ControlKind::Label: {
            auto* label = new CaptionLabel(parent);
            // Marked before setText, since Qt fixes a label's description as soon as it shows a
            // caption.
            markAccessible(label, control.name());
            label->setText(toQString(control.caption()));
            // A caption wider than its label continues on the next line (the two-line sort
            // headings of the daily window).
            label->setWordWrap(true);
            label->setAlignment(definition.multiLine ? Qt::AlignLeft | Qt::AlignTop
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
            widget = label;
            break;
        }
        case ControlKind::HyperlinkLabel: {
            auto* label = new QLabel(parent);
            markAccessible(label, control.name());
            label->setText(hyperlinkText(control.caption()));
            // Rich text is forced, so the HTML from hyperlinkText is drawn as a link rather than
            // left to Qt's guess.
            label->setTextFormat(Qt::RichText);
            label->setCursor(Qt::PointingHandCursor);
            widget = label;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(parent);
            markAccessible(radio, control.name());
            // The form decides which button of a group is checked.
            radio->setAutoExclusive(false);
            // Clicks never focus it; setUpKeyboard later lets Tab reach it where the form allows.
            radio->setFocusPolicy(Qt::NoFocus);
            // Starts from the form's state; controlChanged keeps it in step afterwards.
            radio->setChecked(control.isChecked());
            widget = radio;
            break;
        }
        case ControlKind::Frame: {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::NoFrame);
            widget = frame;
            break;
        }
        case ControlKind::SeparatorLine: {
            auto* line = new QFrame(parent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setLineWidth(1);
            QPalette palette = line->palette();
            palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
            line->setPalette(palette);
            widget = line;
            break;
        }
        case ControlKind::EditBox: {
            auto* edit = new QPlainTextEdit(parent);
            // A child of the edit box, so it is destroyed together with it.
            auto* filler = new EditBoxFiller(edit);
            // A huge text shows a bounded view of itself (the form keeps it whole).
            filler->fill(editBoxView(control.text()).text);
            connect(edit, &QPlainTextEdit::textChanged, this, [this, &control, edit, filler] {
                // isApplying separates the filler's own slices from the user's typing.
                if (!filler->isApplying())
                    editTextChangedByUser(control, edit);
            });
            editFillers_[control.name()] = filler;
            widget = edit;
            break;
        }
        case ControlKind::ListView: {
            auto* view = new QTreeView(parent);
            // The view owns the model as its child; the model holds a reference to the form's
            // control.
            auto* model = new FormListModel(control, view);
            view->setModel(model);
            view->setHeaderHidden(true);
            view->setRootIsDecorated(false);
            view->setItemsExpandable(false);
            // Equal row heights spare the view measuring each of thousands of rows.
            view->setUniformRowHeights(true);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->header()->setStretchLastSection(false);
            // One width per column of the definition, scaled like the geometry.
            for (int column = 0; column < control.columnCount(); ++column)
                view->setColumnWidth(column, scaled(definition.columns[column].width));
            connect(view, &QAbstractItemView::doubleClicked, this,
                    [this, name = control.name()](const QModelIndex& index) {
                        // The model has one row per form row in the same order, so the view's row
                        // is the form's row.
                        if (index.isValid())
                            form_.doubleClickRow(name, index.row());
                    });
            // The right button (or the context-menu key) on a row.
            view->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(view, &QWidget::customContextMenuRequested, this,
                    [this, view, name = control.name()](const QPoint& position) {
                        // indexAt takes the position as the view reports it; a click below the
                        // last row gives an invalid index and no call.
                        const QModelIndex index = view->indexAt(position);
                        if (index.isValid())
                            form_.rightClickRow(name, index.row());
                    });
            // Keyed by the control's address, the key controlChanged looks list changes up by.
            listModels_[&control] = model;
            widget = view;
            break;
        }
        case ControlKind::PictureBox: {
            auto* picture = new QLabel(parent);
            QPixmap pixmap;
            // Qt guesses the image format from the bytes; data it cannot read leaves a null
            // pixmap, and the label then shows nothing.
            pixmap.loadFromData(reinterpret_cast<const uchar*>(definition.image.data()),
                                static_cast<uint>(definition.image.size()));
            picture->setPixmap(pixmap);
            // The picture is stretched to the label's scaled size.
            picture->setScaledContents(true);
            widget = picture;
            break;
        }
        case ControlKind::DrawingArea:
            widget = new DrawingWidget(form_, control, parent);
            break;
    }
    widget->setGeometry(scaled(definition.x), scaled(definition.y), scaled(definition.width),
                        scaled(definition.height));
    if (const std::string tip = shownToolTip(form_, control); !tip.empty())
        widget->setToolTip(toQString(tip));
    // The font's pixel height is scaled by the same factor as the geometry.
    widget->setFont(windowFont(definition.font.face, scaled(definition.font.pixelHeight),
                               definition.font.bold));
    // After the geometry and font are set, so sizeHint measures the caption in its final font and
    // the box width caps the result.
    if (definition.kind == ControlKind::HyperlinkLabel)
        fitLinkToText(widget);
    // Every control's widget passes its keys, focus changes and mouse buttons through eventFilter
    // first.
    widget->installEventFilter(this);
    widget->setEnabled(control.isEnabled());
    applyColours(control, widget);
    return widget;
}

void FormWidget::setUpKeyboard() {
    // Gives each widget its focus policy from the form's rules, then links Qt's focus chain in the
    // form's Tab order and makes the focus mark.
    for (const Control& control : form_.controls()) {
        QWidget* widget = widgets_.at(control.name());
        // Whether the form's Tab order may stop on this control.
        const bool focusable = takesFocus(form_, control.name());
        switch (control.kind()) {
            case ControlKind::Label:
                // Focused by the window itself (caption_label.h), never by Qt.
                widget->setFocusPolicy(Qt::NoFocus);
                break;
            case ControlKind::HyperlinkLabel:
            case ControlKind::RadioButton:
                // Tab only: a click leaves the focus where it was, and the window as it looked.
                widget->setFocusPolicy(focusable ? Qt::TabFocus : Qt::NoFocus);
                break;
            case ControlKind::ListView:
            case ControlKind::EditBox:
                // A list or edit box the form lets Tab reach keeps Qt's default policy, so clicks
                // focus it as well.
                if (!focusable)
                    widget->setFocusPolicy(Qt::NoFocus);
                // Named by the form, since these widgets take no caption of their own.
                widget->setAccessibleName(toQString(kestrum::accessibleName(form_, control)));
                break;
            default:
                break;
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            edit->setTabChangesFocus(true);
    }
    // Qt's own chain in the same order, for whoever walks it; Tab itself goes through
    // focusNextPrevChild.
    QWidget* previous = nullptr;
    // Names with no widget are skipped and the chain joins across them: for A, a missing name,
    // then B, A is linked to B.
    for (const std::string& name : form_.definition().tabOrder) {
        QWidget* widget = widgetOf(name);
        if (widget != nullptr && previous != nullptr)
            setTabOrder(previous, widget);
        previous = widget != nullptr ? widget : previous;
    }
    // Made after all controls, so it starts above them; showAround raises it again at each
    // showing.
    focusMark_ = new FocusMarkWidget(this);
}

std::string FormWidget::focusedControl() const {
    // Walks up from the application's focus widget to this window; the first widget with a name
    // wins, so an inner child such as a list's viewport counts as its control. Focus outside this
    // window gives an empty name.
    for (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus != this;
         focus = focus->parentWidget()) {
        if (auto it = namesOfWidgets_.find(focus); it != namesOfWidgets_.end())
            return it->second;
    }
    return {};
}

void FormWidget::focusControl(const std::string& name, Qt::FocusReason reason) {
    if (QWidget* widget = widgetOf(name))
        widget->setFocus(reason);
    updateFocusMark();
}

bool FormWidget::focusNextPrevChild(bool next) {
    // nextFocus's third argument asks for the backward direction; an empty result leaves the move
    // to Qt.
    const std::string target = nextFocus(form_, focusedControl(), !next);
    if (target.empty())
        return QWidget::focusNextPrevChild(next);
    focusControl(target, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FormWidget::handleKey(const std::string& name, QKeyEvent* event) {
    // Keys with Ctrl, Alt or Meta go on unhandled, to the widget and then to keyPressEvent's
    // bindings.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const Control& control = form_.control(name);
    const int key = event->key();
    // Tab itself is Qt's to deliver (focusNextPrevChild); from now on the focus shows.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        keyboardCues_ = true;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (control.kind() == ControlKind::RadioButton) {
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
            key == Qt::Key_Down) {
            // Left and Up go backwards through the group; the target is pressed through the form,
            // then focused, and the mark shows.
            const std::string target =
                nextRadio(form_, name, key == Qt::Key_Left || key == Qt::Key_Up);
            keyboardCues_ = true;
            form_.press(target);
            focusControl(target, Qt::OtherFocusReason);
            return true;
        }
        if (key == Qt::Key_Space) {
            // Through the form, as a click: Qt's own toggle would clear a checked button.
            form_.press(name);
            return true;
        }
        return false;
    }
    // clickedByKeys decides which controls Space and Enter click.
    if ((key == Qt::Key_Space || enter) && clickedByKeys(control)) {
        form_.click(name);
        return true;
    }
    // Enter on a list is always consumed, also when no row is selected.
    if (enter && control.kind() == ControlKind::ListView) {
        // Every list control's widget is the QTreeView made in createWidget.
        const auto* view = static_cast<QTreeView*>(widgetOf(name));
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        if (!selected.isEmpty())
            form_.activateRow(name, selected.front().row());
        return true;
    }
    // Any other key goes on to the widget.
    return false;
}

void FormWidget::updateFocusMark() {
    if (focusMark_ == nullptr)
        return;
    const std::string focused = focusedControl();
    const std::optional<FocusMark> mark =
        keyboardCues_ && !focused.empty() ? focusMarkOf(form_, focused) : std::nullopt;
    QWidget* target = mark ? widgetOf(mark->control) : nullptr;
    // A control whose widget is hidden under this window, inside a hidden frame for instance, gets
    // no mark.
    if (target == nullptr || !target->isVisibleTo(this)) {
        focusMark_->hide();
        return;
    }
    // mapTo gives the window's coordinates also for a control inside a frame.
    const QRect bounds(target->mapTo(this, QPoint(0, 0)), target->size());
    const int reach = kFocusMarkGap + kFocusMarkWidth;
    // A label at (10, 10) of 80 by 20 gives a frame from (10 - reach, 10 - reach) of 80 + 2 reach
    // by 20 + 2 reach.
    QRect outer = bounds.adjusted(-reach, -reach, reach, reach);
    if (mark->shape == FocusMark::Shape::AroundCaption) {
        const Control& captioned = form_.control(mark->control);
        const QString caption = toQString(captioned.caption());
        outer = bounds;
        if (!caption.isEmpty()) {
            // Where the label draws its caption: left, centred or (multi-line) at the top.
            const int alignment =
                (captioned.definition().multiLine ? Qt::AlignTop : Qt::AlignVCenter) |
                Qt::AlignLeft | Qt::TextWordWrap;
            // Measured with the label's font and the same alignment and wrapping the label uses to
            // draw it.
            QRect text = QFontMetrics(target->font())
                             .boundingRect(QRect(QPoint(0, 0), target->size()), alignment, caption);
            // From the label's own coordinates into the window's.
            text.translate(bounds.topLeft());
            // Around the caption, reaching out of the label where the caption touches its edge.
            outer = text.adjusted(-reach, -reach, reach, reach) &
                    bounds.adjusted(-reach, -reach, reach, reach);
        }
    }
    const QColor colour =
        mark->colour ? toQColor(*mark->colour) : target->palette().color(QPalette::WindowText);
    focusMark_->showAround(outer, colour, kFocusMarkWidth);
}

bool FormWidget::event(QEvent* event) {
    // Tab reaching the form's own widget turns the mark on as well.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            keyboardCues_ = true;
    }
    return QWidget::event(event);
}

void FormWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Only at the first showing: the first stop of the form's Tab order takes the focus; a later
    // show keeps whatever focus there was.
    if (QWidget* first = widgetOf(nextFocus(form_, {}, false)))
        first->setFocus(Qt::OtherFocusReason);
}

void FormWidget::windowCloseRequested() {
    // After the handler that asked: the close may end a modal window's loop.
    QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

void FormWidget::applyColours(const Control& control, QWidget* widget) {
    QPalette palette = widget->palette();
    switch (control.kind()) {
        case ControlKind::EditBox:
            // Only colours the form sets are applied; the others keep the palette's own.
            if (control.backgroundColour())
                palette.setColor(QPalette::Base, toQColor(*control.backgroundColour()));
            if (control.textColour())
                palette.setColor(QPalette::Text, toQColor(*control.textColour()));
            break;
        case ControlKind::ListView:
            if (control.listBackground())
                palette.setColor(QPalette::Base, toQColor(*control.listBackground()));
            if (control.listTextColour())
                palette.setColor(QPalette::Text, toQColor(*control.listTextColour()));
            break;
        default:
            if (control.backgroundColour()) {
                // Buttons fill their background with the Button role, labels with Window.
                palette.setColor(QPalette::Window, toQColor(*control.backgroundColour()));
                palette.setColor(QPalette::Button, toQColor(*control.backgroundColour()));
                widget->setAutoFillBackground(true);
            }
            if (control.textColour()) {
                palette.setColor(QPalette::WindowText, toQColor(*control.textColour()));
                // Disabled text shows darker: darker(160) divides the brightness by 1.6, so a
                // value of 200 becomes 125.
                palette.setColor(QPalette::Disabled, QPalette::WindowText,
                                 toQColor(*control.textColour()).darker(160));
            }
            break;
    }
    widget->setPalette(palette);
}

void FormWidget::editTextChangedByUser(const Control& control, QPlainTextEdit* edit) {
    // The flag marks a change from the user's typing while the form takes it; controlChanged then
    // skips refilling the box, which would reset what the user sees.
    if (applyingEditText_)
        return;
    applyingEditText_ = true;
    // The control is looked up again by name, since setText needs the form's mutable control.
    form_.control(control.name()).setText(fromEditText(edit->toPlainText()));
    applyingEditText_ = false;
}

void FormWidget::controlChanged(const Control& control, ControlChange change, int row, int column) {
    // A list fill sends a change per row and per cell, thousands of them: found by the
    // control's address rather than by its name.
    if (change == ControlChange::RowAppended || change == ControlChange::CellText ||
        change == ControlChange::RowsCleared || change == ControlChange::RowsReplaced ||
        change == ControlChange::RowStyle) {
        // List changes end here, whether or not a model follows that control.
        if (auto it = listModels_.find(&control); it != listModels_.end())
            it->second->follow(change, row, column);
        return;
    }
    QWidget* widget = widgetOf(control.name());
    if (!widget)
        return;
    switch (change) {
        case ControlChange::Caption:
            // Labels and hyperlink labels only; other widgets are left as they are and still have
            // their name change announced.
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                const bool link = control.kind() == ControlKind::HyperlinkLabel;
                label->setText(link ? hyperlinkText(control.caption())
                                    : toQString(control.caption()));
                if (link) {
                    // Restored to the full box width before fitting, so a longer caption can grow
                    // again up to its box.
                    label->resize(scaled(control.definition().width), label->height());
                    fitLinkToText(label);
                }
            }
            notifyAccessibility(widget, QAccessible::NameChanged);
            // A radio button is named by the label that is its caption.
            for (const Control& other : form_.controls()) {
                // Any control whose definition names this one as labelledBy has its name change
                // announced as well.
                if (other.definition().labelledBy == control.name())
                    notifyAccessibility(widgetOf(other.name()), QAccessible::NameChanged);
            }
            break;
        case ControlChange::ToolTip:
            widget->setToolTip(toQString(shownToolTip(form_, control)));
            notifyAccessibility(widget, QAccessible::DescriptionChanged);
            break;
        case ControlChange::TextColour:
        case ControlChange::BackgroundColour:
        case ControlChange::ListColours:
            applyColours(control, widget);
            // For a list the model is told too, so its cells read their colours again.
            if (auto it = listModels_.find(&control); it != listModels_.end())
                it->second->follow(change, row, column);
            break;
        case ControlChange::Enabled:
            widget->setEnabled(control.isEnabled());
            break;
        case ControlChange::Checked:
            if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
                radio->setChecked(control.isChecked());
                // Announces only that the checked state changed; readers fetch the new value
                // through the interface.
                if (QAccessible::isActive()) {
                    QAccessible::State checked;
                    checked.checked = true;
                    QAccessibleStateChangeEvent event(radio, checked);
                    QAccessible::updateAccessibility(&event);
                }
            }
            break;
        case ControlChange::EditText:
            // Not refilled while the change came from the user's typing.
            if (auto it = editFillers_.find(control.name());
                it != editFillers_.end() && !applyingEditText_)
                it->second->fill(editBoxView(control.text()).text);
            break;
        case ControlChange::Drawing:
            widget->update();
            break;
        case ControlChange::RowsCleared:
        case ControlChange::RowAppended:
        case ControlChange::CellText:
        case ControlChange::RowsReplaced:
        case ControlChange::RowStyle:
            break;
    }
    // A caption, colour or state the mark follows.
    updateFocusMark();
}

void FormWidget::windowBackgroundChanged() {
    // With no window colour the default palette stays.
    if (!form_.backgroundColour())
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(*form_.backgroundColour()));
    setPalette(palette);
    setAutoFillBackground(true);
    updateFocusMark();
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
    // A child that has no use for the key (a list, a label) passes it on to here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // The first entry that matches and that the form's pressKey takes consumes the key; a key the
    // form declines goes on to QWidget.
    for (const QtKey& key : kBindableKeys) {
        if (event->key() == key.key && modifiers == key.modifiers && form_.pressKey(key.bound)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Tab that reaches the window holding this one (a dialog with no control focused).
    if (type == QEvent::KeyPress && watched == window() && window() != this) {
        // The base filter's answer lets the key go on as usual.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            keyboardCues_ = true;
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress || type == QEvent::FocusIn || type == QEvent::FocusOut) {
        auto it = namesOfWidgets_.find(watched);
        if (it == namesOfWidgets_.end())
            return QWidget::eventFilter(watched, event);
        if (type == QEvent::KeyPress)
            return handleKey(it->second, static_cast<QKeyEvent*>(event)) ||
                   QWidget::eventFilter(watched, event);
        // The new focus is known once the event has been delivered.
        QMetaObject::invokeMethod(this, &FormWidget::updateFocusMark, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto it = namesOfWidgets_.find(watched);
    // Widgets without a name, such as the focus mark, are left to Qt.
    if (it == namesOfWidgets_.end())
        return QWidget::eventFilter(watched, event);
    const std::string name = it->second;
    const Control& control = form_.control(name);
    // Lists and edit boxes keep Qt's own selection and typing; a list's double-click comes
    // through its view's doubleClicked signal.
    if (control.kind() == ControlKind::ListView || control.kind() == ControlKind::EditBox)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A double click arrives as press, release, double click, release: the second press
    // counts as a press, as on the platform the programs were made for.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        // Left presses go to press and right presses to rightPress; other buttons only reach the
        // release branch below.
        if (mouse->button() == Qt::LeftButton)
            form_.press(name);
        else if (mouse->button() == Qt::RightButton)
            form_.rightPress(name);
    } else if (mouse->button() == Qt::LeftButton) {
        // Only the left button has a release in the form.
        form_.release(name);
    }
    // Consumed, so a label, link or radio button never handles the button itself: the form alone
    // decides what a click does.
    return true;
}

}  // namespace kestrum
