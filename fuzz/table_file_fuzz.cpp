// A table brought in from a file, as the import reads it: the file system's read of regular
// files under a size limit, then the table's text (UTF-16 with a byte-order mark turned into
// GBK), then the recognition of which table it is. Input: one byte choosing what stands at the
// path (a regular file, a link to it, a pipe without a writer, a folder, a device), two bytes
// of size limit, then the file's bytes.
//
// Beyond not crashing or hanging: only a regular file is read, and it is read whole exactly
// when it fits the limit; a refused file says why and how large it is; the table's text holds
// no zero byte and is the file's bytes up to the first one unless a byte-order mark made it
// UTF-16; a UTF-16 text of ASCII alone comes out as that ASCII.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "daily/table_file_text.h"
#include "daily/table_recognition.h"
#include "fuzz/fuzz_parts.h"
#include "platform/files/posix_file_system.h"

using namespace kestrum;

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, made once: the file, a link to it, a pipe and a folder.
const fs::path& scratch() {
    static const fs::path folder = [] {
        char pattern[] = "/tmp/kestrum_table_file_fuzz_XXXXXX";
        const fs::path made = mkdtemp(pattern);
        fs::create_symlink(made / "table.txt", made / "link.txt");
        mkfifo((made / "pipe.txt").c_str(), 0600);
        fs::create_directory(made / "folder.txt");
        std::atexit([] { fs::remove_all(scratch()); });
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int kind = data[0] % 5;
    const std::uint64_t limit = static_cast<std::uint64_t>(data[1]) << 8 | data[2];
    const std::string content(reinterpret_cast<const char*>(data + 3), size - 3);
    const fs::path& folder = scratch();
    std::ofstream(folder / "table.txt", std::ios::binary | std::ios::trunc) << content;
    const char* const names[] = {"table.txt", "link.txt", "pipe.txt", "folder.txt", "/dev/zero"};
    const std::string path = kind == 4 ? names[4] : (folder / names[kind]).string();

    PosixFileSystem files;
    FileBytes read = files.readRegularFile(path, limit, nullptr);
    if (kind >= 2) {
        FUZZ_CHECK(read.refusal == FileBytes::Refusal::NotRegularFile);
        FUZZ_CHECK(!read.bytes);
        return 0;
    }
    if (content.size() > limit) {
        FUZZ_CHECK(read.refusal == FileBytes::Refusal::TooLarge);
        FUZZ_CHECK(read.size == content.size());
        FUZZ_CHECK(!read.bytes);
        return 0;
    }
    FUZZ_CHECK(read.refusal == FileBytes::Refusal::None);
    FUZZ_CHECK(read.bytes == content);

    const TableFileText text = tableFileText(std::move(*read.bytes));
    FUZZ_CHECK(text.text.find('\0') == std::string::npos);
    const bool marked = content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF");
    FUZZ_CHECK(text.convertedFromUtf16 == marked);
    if (!marked)
        FUZZ_CHECK(text.text == content.substr(0, content.find('\0')));
    if (marked) {
        // UTF-16 of ASCII alone (every high byte zero) is that ASCII.
        const bool bigEndian = content[0] == '\xFE';
        std::string ascii;
        bool onlyAscii = content.size() % 2 == 0;
        for (std::size_t i = 2; i + 1 < content.size() && onlyAscii; i += 2) {
            const char low = bigEndian ? content[i + 1] : content[i];
            const char high = bigEndian ? content[i] : content[i + 1];
            if (high != 0 || static_cast<unsigned char>(low) >= 0x80)
                onlyAscii = false;
            else if (low == 0)
                break;
            else
                ascii += low;
        }
        if (onlyAscii)
            FUZZ_CHECK(text.text == ascii);
    }

    for (const DailyTable table :
         {DailyTable::FundFlow, DailyTable::PeriodStats, DailyTable::ProfitForecast}) {
        const TableRecognition recognition = recogniseTable(text.text, table);
        FUZZ_CHECK(recognition.table.has_value() == recognition.refusal.empty());
        if (recognition.table)
            tableRowCount(recognition.text, *recognition.table);
    }
    return 0;
}
