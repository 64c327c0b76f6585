#include "platform/qt/caption_label.h"

namespace kestrum {

// QLabel's own handlers would make the text control here; a caption is not selected.
void CaptionLabel::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
}

void CaptionLabel::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
}

}  // namespace kestrum
