// The keyboard focus mark of a form's window (common/form/focus_mark.h) on Qt: a frame drawn
// above every control, letting clicks through, placed by the window around the focused
// control or its caption. Its object name is "focusMark".
#pragma once

#include <QColor>
#include <QWidget>

namespace kestrum {

class FocusMarkWidget : public QWidget {
  public:
    // A child of the form's widget, kept above the controls.
    explicit FocusMarkWidget(QWidget* window);

    // `outer` is the mark's outer edge in the window's coordinates.
    void showAround(const QRect& outer, const QColor& colour, int width);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
    int width_ = 2;
};

}  // namespace kestrum
