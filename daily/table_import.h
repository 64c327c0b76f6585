// Bringing tables in: from text files (left click on a label, several files at once), from the
// clipboard (right click), or by dropping exported files onto the window. Each text goes to the
// table its heading names (table_recognition.h), whichever way it came; a text that is no
// table is refused and every table keeps what it had. A taken table replaces one of the
// program's three table texts and shows in the edit box; parsing waits for the computation. The
// status line under the edit box tells what happened to the last import, and each label's
// tooltip whether its table is in and how many rows it has.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "daily/shared_text.h"
#include "daily/table_recognition.h"

namespace kestrum {

class Form;

namespace daily {

struct DailyProgram;

// More files than tables at once are refused.
inline constexpr std::size_t kMostFilesAtOnce = 3;
// A larger file, or clipboard text, is refused without being read: a whole market's table is
// one or two megabytes, a million rows about 120.
inline constexpr std::uint64_t kMostTableBytes = std::uint64_t{128} << 20;

// The table text a DailyTable names, and the label that imports it.
SharedText& tableText(DailyProgram& program, DailyTable table);
std::string_view importLabel(DailyTable table);

// Open dialog in the program's folder, filter "文本文件|*.txt", several files allowed. A
// cancelled dialog changes nothing; otherwise each file's text (table_file_text.h),
// recognised with `label`'s table as the one it was brought to. Only regular files up to
// kMostTableBytes are read. Files are read and recognised off the user-interface thread, with
// the window alive; a window closed meanwhile stops the reading and takes nothing. A table
// taken in (from a file or the clipboard) has its line ends made CR LF, each once.
void importTableFromFile(DailyProgram& program, Form& form, DailyTable label);

// The clipboard's text, recognised the same way.
void importTableFromClipboard(DailyProgram& program, Form& form, DailyTable label);

// The same two without a label (the keys Ctrl+O and Ctrl+V): each text goes only to the table
// its heading names.
void importTablesFromFiles(DailyProgram& program, Form& form);
void importTableFromClipboard(DailyProgram& program, Form& form);

// Files dropped onto the window: one to three, each to the table its heading names.
void importDroppedFiles(DailyProgram& program, Form& form, const std::vector<std::string>& paths);

// The three labels' tooltips: whether each table is in, and its rows. Imports keep them up
// to date; this sets all three (at the start).
void showTableStates(DailyProgram& program, Form& form);

}  // namespace daily
}  // namespace kestrum
