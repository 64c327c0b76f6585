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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the definition binds (accelerators) run their handler, wherever the focus is.
    void keyPressEvent(QKeyEvent* event) override;
    // Files dragged onto a window whose form takes them (Form::takesDroppedFiles).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* createWidget(const Control& control, QWidget* parent);
    void applyColours(const Control& control, QWidget* widget);
    void editTextChangedByUser(const Control& control, QPlainTextEdit* edit);
    int scaled(int pixels) const;

    Form& form_;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    std::map<const QObject*, std::string> namesOfWidgets_;
    std::map<const Control*, FormListModel*> listModels_;
    std::map<std::string, EditBoxFiller*, std::less<>> editFillers_;
    bool applyingEditText_ = false;
    double scale_ = 1;
};

}  // namespace kestrum
