// A form's label on Qt: a QLabel showing its caption as plain text, that the keyboard may
// reach all the same.
//
// A QLabel that Qt may focus keeps its text as a rich-text document with an editing control,
// so that the text could be selected; a caption that is a Tab stop (an import, 计算, 导出, a
// sort heading) then costs a document laid out at every change, drawn through it and drawn
// a second time once laid out: 4 M of the 67 M instructions the daily window took to
// appear. This label stays out of Qt's own focus chain (Qt::NoFocus, set by the window) and
// never makes that control, also not when it is focused: the window moves the focus to it
// itself, in the form's Tab order.
#pragma once

#include <QLabel>

namespace kestrum {

class CaptionLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace kestrum
