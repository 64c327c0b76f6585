#include "platform/qt/edit_box_filler.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/qt/qt_text.h"

namespace kestrum {
namespace {

// Qt's text widgets end lines with LF. Slices end after a CR LF, so no pair is split.
QString toEditText(const std::string& gbkText) {
    QString text = toQString(gbkText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

EditBoxFiller::EditBoxFiller(QPlainTextEdit* edit, std::size_t sliceBytes)
    : QObject(edit), edit_(edit), sliceBytes_(sliceBytes) {}

std::string EditBoxFiller::takeSlice() {
    std::size_t end = text_.size();
    if (text_.size() - next_ > sliceBytes_) {
        const std::size_t lineEnd = text_.find("\r\n", next_ + sliceBytes_);
        if (lineEnd != std::string::npos)
            end = lineEnd + 2;
    }
    std::string slice = text_.substr(next_, end - next_);
    next_ = end;
    return slice;
}

void EditBoxFiller::fill(std::string gbkText) {
    const bool wasFilling = isFilling();
    ++generation_;
    text_ = std::move(gbkText);
    next_ = 0;
    applying_ = true;
    edit_->setPlainText(toEditText(takeSlice()));
    applying_ = false;
    if (!isFilling()) {
        if (wasFilling)
            finish();
        text_.clear();
        next_ = 0;
        return;
    }
    if (!wasFilling) {
        wasReadOnly_ = edit_->isReadOnly();
        edit_->setReadOnly(true);
        // Slices added later are no steps the user could undo.
        edit_->setUndoRedoEnabled(false);
    }
    scheduleNextSlice();
}

void EditBoxFiller::scheduleNextSlice() {
    // Bound to the filler, which goes with its edit box: a box gone meanwhile drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, generation = generation_] {
            if (generation == generation_)
                insertNextSlice();
        },
        Qt::QueuedConnection);
}

void EditBoxFiller::insertNextSlice() {
    QTextCursor end(edit_->document());
    end.movePosition(QTextCursor::End);
    applying_ = true;
    end.insertText(toEditText(takeSlice()));
    applying_ = false;
    if (!isFilling()) {
        finish();
        text_.clear();
        next_ = 0;
        return;
    }
    scheduleNextSlice();
}

void EditBoxFiller::finish() {
    edit_->setUndoRedoEnabled(true);
    edit_->setReadOnly(wasReadOnly_);
}

}  // namespace kestrum
