#include "platform/qt/form_widget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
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
#include "common/form/edit_box_view.h"
#include "common/path_text.h"
#include "platform/qt/edit_box_filler.h"
#include "platform/qt/form_list_model.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_fit.h"

namespace kestrum {
namespace {

QFont fontOf(const FontSpec& definition, int pixelHeight) {
    QFont font(utf8ToQString(definition.face));
    font.setPixelSize(pixelHeight);
    font.setBold(definition.bold);
    return font;
}

std::string fromEditText(QString text) {
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return fromQString(text);
}

// The local files among dragged items, as the form takes paths (UTF-8).
std::vector<Utf8Path> droppedFilePaths(const QMimeData* data) {
    std::vector<Utf8Path> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toUtf8().toStdString());
    }
    return paths;
}

QString hyperlinkText(const std::string& caption) {
    return QStringLiteral("<a href=\"#\" style=\"color:#0000ff\">%1</a>")
        .arg(toQString(caption).toHtmlEscaped());
}

// A link takes clicks only where its text is, not over what lies beside it in its box.
void fitLinkToText(QWidget* link) {
    link->resize(std::min(link->width(), link->sizeHint().width()), link->height());
}

}  // namespace

FormWidget::FormWidget(Form& form, QWidget* parent) : QWidget(parent), form_(form) {
    const WindowDefinition& window = form.definition();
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
    for (const auto& [name, widget] : widgets_)
        namesOfWidgets_[widget] = name;
    // A radio button's box reaches under the label that is its caption; the caption stays on
    // top so that it reads whole.
    for (const Control& control : form.controls()) {
        if (control.kind() == ControlKind::Label || control.kind() == ControlKind::HyperlinkLabel)
            widgets_.at(control.name())->raise();
    }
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
    windowBackgroundChanged();
    form.setObserver(this);
}

void FormWidget::dragEnterEvent(QDragEnterEvent* event) {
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
    if (form_.observer() == this)
        form_.setObserver(nullptr);
}

int FormWidget::scaled(int pixels) const {
    return static_cast<int>(std::lround(pixels * scale_));
}

QWidget* FormWidget::widgetOf(std::string_view name) const {
    auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

QWidget* FormWidget::createWidget(const Control& control, QWidget* parent) {
    const ControlDefinition& definition = control.definition();
    QWidget* widget = nullptr;
    switch (definition.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(toQString(control.caption()), parent);
            // A caption wider than its label continues on the next line (the two-line sort
            // headings of the daily window).
            label->setWordWrap(true);
            label->setAlignment(definition.multiLine ? Qt::AlignLeft | Qt::AlignTop
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
            widget = label;
            break;
        }
        case ControlKind::HyperlinkLabel: {
            auto* label = new QLabel(hyperlinkText(control.caption()), parent);
            label->setTextFormat(Qt::RichText);
            label->setCursor(Qt::PointingHandCursor);
            widget = label;
            break;
        }
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(parent);
            // The form decides which button of a group is checked.
            radio->setAutoExclusive(false);
            radio->setFocusPolicy(Qt::NoFocus);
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
            auto* filler = new EditBoxFiller(edit);
            // A huge text shows a bounded view of itself (the form keeps it whole).
            filler->fill(editBoxView(control.text()).text);
            connect(edit, &QPlainTextEdit::textChanged, this, [this, &control, edit, filler] {
                if (!filler->isApplying())
                    editTextChangedByUser(control, edit);
            });
            editFillers_[control.name()] = filler;
            widget = edit;
            break;
        }
        case ControlKind::ListView: {
            auto* view = new QTreeView(parent);
            auto* model = new FormListModel(control, view);
            view->setModel(model);
            view->setHeaderHidden(true);
            view->setRootIsDecorated(false);
            view->setItemsExpandable(false);
            view->setUniformRowHeights(true);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->header()->setStretchLastSection(false);
            for (int column = 0; column < control.columnCount(); ++column)
                view->setColumnWidth(column, scaled(definition.columns[column].width));
            connect(view, &QAbstractItemView::doubleClicked, this,
                    [this, name = control.name()](const QModelIndex& index) {
                        if (index.isValid())
                            form_.doubleClickRow(name, index.row());
                    });
            listModels_[&control] = model;
            widget = view;
            break;
        }
        case ControlKind::PictureBox: {
            auto* picture = new QLabel(parent);
            QPixmap pixmap;
            pixmap.loadFromData(reinterpret_cast<const uchar*>(definition.image.data()),
                                static_cast<uint>(definition.image.size()));
            picture->setPixmap(pixmap);
            picture->setScaledContents(true);
            widget = picture;
            break;
        }
    }
    widget->setGeometry(scaled(definition.x), scaled(definition.y), scaled(definition.width),
                        scaled(definition.height));
    if (!control.toolTip().empty())
        widget->setToolTip(toQString(control.toolTip()));
    widget->setFont(fontOf(definition.font, scaled(definition.font.pixelHeight)));
    if (definition.kind == ControlKind::HyperlinkLabel)
        fitLinkToText(widget);
    widget->installEventFilter(this);
    widget->setEnabled(control.isEnabled());
    applyColours(control, widget);
    return widget;
}

void FormWidget::applyColours(const Control& control, QWidget* widget) {
    QPalette palette = widget->palette();
    switch (control.kind()) {
        case ControlKind::EditBox:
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
                palette.setColor(QPalette::Disabled, QPalette::WindowText,
                                 toQColor(*control.textColour()).darker(160));
            }
            break;
    }
    widget->setPalette(palette);
}

void FormWidget::editTextChangedByUser(const Control& control, QPlainTextEdit* edit) {
    if (applyingEditText_)
        return;
    applyingEditText_ = true;
    form_.control(control.name()).setText(fromEditText(edit->toPlainText()));
    applyingEditText_ = false;
}

void FormWidget::controlChanged(const Control& control, ControlChange change, int row, int column) {
    // A list fill sends a change per row and per cell, thousands of them: found by the
    // control's address rather than by its name.
    if (change == ControlChange::RowAppended || change == ControlChange::CellText ||
        change == ControlChange::RowsCleared || change == ControlChange::RowsReplaced) {
        if (auto it = listModels_.find(&control); it != listModels_.end())
            it->second->follow(change, row, column);
        return;
    }
    QWidget* widget = widgetOf(control.name());
    if (!widget)
        return;
    switch (change) {
        case ControlChange::Caption:
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                const bool link = control.kind() == ControlKind::HyperlinkLabel;
                label->setText(link ? hyperlinkText(control.caption())
                                    : toQString(control.caption()));
                if (link) {
                    label->resize(scaled(control.definition().width), label->height());
                    fitLinkToText(label);
                }
            }
            break;
        case ControlChange::ToolTip:
            widget->setToolTip(toQString(control.toolTip()));
            break;
        case ControlChange::TextColour:
        case ControlChange::BackgroundColour:
        case ControlChange::ListColours:
            applyColours(control, widget);
            if (auto it = listModels_.find(&control); it != listModels_.end())
                it->second->follow(change, row, column);
            break;
        case ControlChange::Enabled:
            widget->setEnabled(control.isEnabled());
            break;
        case ControlChange::Checked:
            if (auto* radio = qobject_cast<QRadioButton*>(widget))
                radio->setChecked(control.isChecked());
            break;
        case ControlChange::EditText:
            if (auto it = editFillers_.find(control.name());
                it != editFillers_.end() && !applyingEditText_)
                it->second->fill(editBoxView(control.text()).text);
            break;
        case ControlChange::RowsCleared:
        case ControlChange::RowAppended:
        case ControlChange::CellText:
        case ControlChange::RowsReplaced:
            break;
    }
}

void FormWidget::windowBackgroundChanged() {
    if (!form_.backgroundColour())
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(*form_.backgroundColour()));
    setPalette(palette);
    setAutoFillBackground(true);
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
    // A child that has no use for the key (a list, an edit box) passes it on to here.
    static const std::pair<int, Key> kKeys[] = {{Qt::Key_F5, Key::F5}};
    for (const auto& [qtKey, key] : kKeys) {
        if (event->key() != qtKey || event->modifiers() != Qt::NoModifier)
            continue;
        for (const Accelerator& accelerator : form_.definition().accelerators) {
            if (accelerator.key == key) {
                event->accept();
                form_.pressKey(key);
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto it = namesOfWidgets_.find(watched);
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
        if (mouse->button() == Qt::LeftButton)
            form_.press(name);
        else if (mouse->button() == Qt::RightButton)
            form_.rightPress(name);
    } else if (mouse->button() == Qt::LeftButton) {
        form_.release(name);
    }
    return true;
}

}  // namespace kestrum
