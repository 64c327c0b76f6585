// The "导出" label under the result list: the first two columns of the list (code and name)
// written as GBK lines to a file the user picks, offered under a date-time name.
#pragma once

#include <string>
#include <string_view>

#include "common/form/services.h"
#include "common/path_text.h"

namespace kestrum {

class Control;
class FileSystem;
class Form;

// A value from 0 to 9 with a leading "0", a larger one as it is, a negative one as "".
std::string twoDigits(int value);

// "2021-11-20-09-05-07": year, month, day, hour, minute, second; no extension.
std::string dateTimeStamp(const LocalTime& time);

// The text without its leading and trailing CR LF pairs.
std::string trimLineBreaks(std::string text);

// A cell's text as it goes into a line: CR, LF and TAB become blanks, so that a name or code
// from the quote service that holds one cannot split its line or add a column. (In GBK these
// bytes are never part of a double-byte character.)
std::string exportedCell(std::string text);

// Every row as column 0, TAB, column 1, rows separated by CR LF, none after the last.
std::string listToText(const Control& list);

// Left-pressed handler of the export label in both main windows; `listName` names the window's
// result list. An empty list is ignored without a message. The save dialog starts in
// startFolder: the program's folder, or the home folder of an installed program.
void exportList(Form& form, std::string_view listName, FileSystem& files,
                const Utf8Path& startFolder);

}  // namespace kestrum
