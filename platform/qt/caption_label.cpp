#include "platform/qt/caption_label.h"

namespace kestrum {

// QLabel's own handlers would make the text control here; a caption is not selected, so
// they are passed over on purpose.
void CaptionLabel::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);  // NOLINT(bugprone-parent-virtual-call): QLabel's is skipped
}

void CaptionLabel::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);  // NOLINT(bugprone-parent-virtual-call): QLabel's is skipped
}

}  // namespace kestrum
