// What an edit box shows of its text. A text of any size stays whole in the form (handlers read
// it back unchanged); the widget shows a bounded view of it, because a text widget lays out a
// very long line or a million lines far too slowly to stay usable. Within the bounds the view
// is the text itself, with its line ends made CR LF; beyond them it ends in a note that says
// what is left out.
//
//     EditBoxView view = editBoxView(control.text());
//     widget->setPlainText(toQString(view.text));  // view.cut tells whether it was bounded
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrum {

struct EditBoxViewLimits {
    std::size_t maxBytes = 1'000'000;  // of the text shown, notes aside
    std::size_t maxLines = 20'000;
    std::size_t maxLineBytes = 2'000;  // a longer line is cut, and says so at its end
};

struct EditBoxView {
    std::string text;  // GBK, lines separated by CR LF
    bool cut = false;  // something of the text is not shown
};

// Lines end at CR LF, LF or CR. A line longer than maxLineBytes shows its first characters
// (never half of a two-byte one) and then the line note. Lines beyond maxLines or maxBytes are
// left out, and one last line says how many lines and bytes the whole text has.
EditBoxView editBoxView(std::string_view text, const EditBoxViewLimits& limits = {});

// The two notes, so that callers and tests can find them in a view.
std::string lineCutNote();
std::string textCutNote(std::size_t lines, std::size_t bytes);

}  // namespace kestrum
