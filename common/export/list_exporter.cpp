/*
 * Writes a list control's first two columns to a file the user picks. exportList checks for an
 * empty list, opens the save dialog with a name built from the local time, flattens each row into
 * one line, and writes the text in the background, showing a message on failure.
 */
#include "common/export/list_exporter.h"

#include "common/charset.h"
#include "common/file_dialog.h"
#include "common/file_system.h"
#include "common/form/form.h"
#include "common/path_text.h"

namespace kestrum {

std::string twoDigits(int value) {
    // Negative values give the empty text; 9 gives "09", and 123 stays "123".
    if (value < 0)
        return {};
    std::string text = std::to_string(value);
    if (text.size() < 2)
        text.insert(text.begin(), '0');
    return text;
}

std::string dateTimeStamp(const LocalTime& time) {
    const std::string dateText =
        std::to_string(time.year) + "-" + twoDigits(time.month) + "-" + twoDigits(time.day);
    const std::string timeText =
        twoDigits(time.hour) + "-" + twoDigits(time.minute) + "-" + twoDigits(time.second);
    return dateText + "-" + timeText;
}

std::string trimLineBreaks(std::string text) {
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    std::size_t start = 0;
    // Only whole CR LF pairs go and a lone LF stays, so "\r\n\r\nab\r\n" becomes "ab".
    while (text.compare(start, 2, "\r\n") == 0)
        start += 2;
    return text.substr(start);
}

std::string exportedCell(std::string text) {
    for (char& byte : text) {
        if (byte == '\r' || byte == '\n' || byte == '\t')
            byte = ' ';
    }
    return text;
}

std::string listToText(const Control& list) {
    std::string text;
    for (int row = 0; row < list.rowCount(); ++row)
        text += exportedCell(list.cell(row, 0)) + '\t' + exportedCell(list.cell(row, 1)) + "\r\n";
    // Every row holds at least its TAB, and cells hold no CR or LF, so the trim removes only the
    // separator after the last row.
    return trimLineBreaks(std::move(text));
}

void exportList(Form& form, std::string_view listName, FileSystem& files,
                const Utf8Path& startFolder) {
    const Control& list = form.control(listName);
    if (list.rowCount() == 0)
        return;
    Services& services = form.services();
    SaveFileOptions options;
    options.owner = &form;
    options.initialDirectory = startFolder;
    options.defaultFileName = pathFromGbk(dateTimeStamp(services.localTime()));
    options.filter = gbk("文本文件|*.txt");
    const Utf8Path path = FileDialog(services, files).save(options);
    // An empty path comes from a cancel or from a path too long for the dialog's buffer; either
    // way nothing is written.
    if (path.empty())
        return;
    // The write waits for the disk (the file and its folder are flushed before it counts as
    // done), which can take longer than a frame: the window stays alive meanwhile.
    const std::string text = listToText(list);
    // Stays false unless writeFile reports success, so the message also appears when the write
    // fails.
    bool written = false;
    services.runInBackground(
        form, [&] { written = files.writeFile(path, text); }, [] {});
    if (!written)
        services.messageBox(gbk("写出列表信息到磁盘失败？"));
}

}  // namespace kestrum
