// The widgets of a Form: every control of its definition at its pixel position and size, the
// form's state mirrored into them as it changes, and mouse clicks turned into form events.
#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <string_view>

#include "common/form/form.h"

class QKeyEvent;
class QPlainTextEdit;

namespace kestrum {

class EditBoxFiller;
class FocusMarkWidget;
class FormListModel;

class FormWidget : public QWidget, public FormObserver {
  public:
    // The widget takes the size of the window's definition as its client area, scaled by
    // layoutScale() where the screen is too small for it at its scaling (screen_fit.h).
    explicit FormWidget(Form& form, QWidget* parent = nullptr);
    ~FormWidget() override;

    Form& form() const { return form_; }
    // The widget that shows a control (for tests and dialogs), or null.
    QWidget* widgetOf(std::string_view name) const;
    // What the definition's positions, sizes and font heights are multiplied by: 1, or less.
    double layoutScale() const { return scale_; }

    void controlChanged(const Control& control, ControlChange change, int row, int column) override;
    void windowBackgroundChanged() override;
    void windowCloseRequested() override;

    // Whether the keyboard has moved the focus in this window, so that its mark shows.
    bool showsFocusMark() const { return keyboardCues_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the definition binds (accelerators) run their handler, wherever the focus is, unless
    // the focused control uses the key itself (Ctrl+V in an edit box that takes typing).
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab, from any control of the window: the window's tab order.
    bool focusNextPrevChild(bool next) override;
    // Tab with no control focused reaches the window itself.
    bool event(QEvent* event) override;
    // The first stop of the tab order has the focus when the window first shows.
    void showEvent(QShowEvent* event) override;
    // Files dragged onto a window whose form takes them (Form::takesDroppedFiles).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* createWidget(const Control& control, QWidget* parent);
    void applyColours(const Control& control, QWidget* widget);
    void editTextChangedByUser(const Control& control, QPlainTextEdit* edit);
    void setUpKeyboard();
    bool handleKey(const std::string& name, QKeyEvent* event);
    void focusControl(const std::string& name, Qt::FocusReason reason);
    void updateFocusMark();
    std::string focusedControl() const;
    int scaled(int pixels) const;

    Form& form_;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    std::map<const QObject*, std::string> namesOfWidgets_;
    std::map<const Control*, FormListModel*> listModels_;
    std::map<std::string, EditBoxFiller*, std::less<>> editFillers_;
    bool applyingEditText_ = false;
    bool keyboardCues_ = false;
    bool shownOnce_ = false;
    FocusMarkWidget* focusMark_ = nullptr;
    double scale_ = 1;
};

}  // namespace kestrum
