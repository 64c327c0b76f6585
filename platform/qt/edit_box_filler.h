// Puts an edit box's text into its QPlainTextEdit without holding the event loop: a short text
// at once, a long one (a whole-market table of half a megabyte and more) a slice of whole lines
// per turn of the event loop, since QPlainTextEdit takes far longer than a frame to take in
// such a text at once. The box ends up holding exactly what one setPlainText of the whole
// text gives: the same characters, the cursor at the start, the view at the top, no undo
// history.
//
//     EditBoxFiller filler(edit);          // a child of the edit box
//     filler.fill(gbkText);                // CR LF lines; later slices follow by themselves
//     connect(edit, &QPlainTextEdit::textChanged, [&] { if (!filler.isApplying()) ... });
//
// Until the last slice is in, the box is read-only, so the user's typing cannot mix with the
// slices. A new fill replaces one still under way.
#pragma once

#include <QObject>
#include <cstddef>
#include <string>

class QPlainTextEdit;

namespace kestrum {

class EditBoxFiller : public QObject {
  public:
    // A text longer than sliceBytes is shown in slices of about that many bytes.
    explicit EditBoxFiller(QPlainTextEdit* edit, std::size_t sliceBytes = std::size_t{64} * 1024);

    // GBK text with CR LF line ends, as the form holds it.
    void fill(std::string gbkText);

    // Whether slices are still to come.
    bool isFilling() const { return next_ < text_.size(); }
    // Whether the text in the box is changing because of a fill (and not by the user).
    bool isApplying() const { return applying_; }

  private:
    // The next slice's bytes: whole lines, ending after a CR LF (or at the end of the text).
    std::string takeSlice();
    void scheduleNextSlice();
    void insertNextSlice();
    void finish();

    QPlainTextEdit* edit_;
    std::size_t sliceBytes_;
    std::string text_;
    std::size_t next_ = 0;
    unsigned generation_ = 0;  // of the fill under way; a slice of an older one is dropped
    bool applying_ = false;
    bool wasReadOnly_ = false;
};

}  // namespace kestrum
