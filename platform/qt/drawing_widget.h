// The widget of a drawing area: paints the control's Drawing and tells the form where the
// pointer moves over it.
#pragma once

#include <QWidget>
#include <string>

#include "common/form/form.h"

namespace kestrum {

class DrawingWidget : public QWidget {
  public:
    DrawingWidget(Form& form, const Control& control, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Form& form_;
    const Control& control_;
};

}  // namespace kestrum
