/*
 * Builds the bounded view line by line. Each line is copied whole, or cut at a character boundary
 * to fit the smaller of the per-line budget and what is left of the total byte budget, with the
 * line note after a cut. Once either budget runs out, the whole text is counted again for the
 * closing note.
 */
#include "common/form/edit_box_view.h"

#include <algorithm>

#include "common/charset.h"
#include "common/gbk_text.h"

namespace kestrum {
namespace {

// The longest start of `line` within `bytes` that does not split a two-byte character.
std::size_t wholeCharactersWithin(std::string_view line, std::size_t bytes) {
    std::size_t length = 0;
    // Steps one whole character at a time, so the result never ends inside one; with bytes 3 and a
    // line of two-byte characters it returns 2.
    while (length < line.size()) {
        const std::size_t next = length + characterLength(line, length);
        if (next > bytes)
            break;
        length = next;
    }
    return length;
}

}  // namespace

std::string lineCutNote() {
    return gbk(" ……（此行过长，后面的内容未显示）");
}

std::string textCutNote(std::size_t lines, std::size_t bytes) {
    return gbk("……（内容过多，以下未显示。全文共 ") + std::to_string(lines) + gbk(" 行、") +
           std::to_string(bytes) + gbk(" 字节，计算时全部使用）");
}

EditBoxView editBoxView(std::string_view text, const EditBoxViewLimits& limits) {
    EditBoxView view;
    std::size_t shownBytes = 0;
    std::size_t shownLines = 0;
    bool linesLeftOut = false;
    for (std::size_t start = 0; start < text.size();) {
        if (shownLines == limits.maxLines || shownBytes >= limits.maxBytes) {
            linesLeftOut = true;
            break;
        }
        const LineBounds end = lineBoundsAt(text, start);
        const std::string_view line = text.substr(start, end.end - start);
        // This cannot underflow, because the check above leaves shownBytes below maxBytes. With
        // 999,500 bytes shown and the default limits, room is 500.
        const std::size_t room = std::min(limits.maxLineBytes, limits.maxBytes - shownBytes);
        const std::size_t length =
            line.size() <= room ? line.size() : wholeCharactersWithin(line, room);
        view.text.append(line.substr(0, length));
        if (length < line.size()) {
            view.cut = true;
            view.text += lineCutNote();
        }
        // Only a line that had an ending gets CR LF, so a last line without one ends the view
        // bare.
        if (end.next > end.end)
            view.text += "\r\n";
        shownBytes += length;
        ++shownLines;
        start = end.next;
    }
    if (linesLeftOut) {
        view.cut = true;
        // The lines of the whole text, split as above.
        std::size_t lines = 0;
        // Counts with the same stepping as the main loop, so "a\nb\n" counts 2 lines.
        for (std::size_t at = 0; at < text.size(); at = lineBoundsAt(text, at).next)
            ++lines;
        view.text += textCutNote(lines, text.size());
    }
    return view;
}

}  // namespace kestrum
