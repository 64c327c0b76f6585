/*
 * Names the ranking history's file and builds the path a set-aside copy of it is given.
 */
#include "common/history/ranking_history.h"

#include "common/charset.h"

namespace kestrum {

std::string rankingHistoryFileName() {
    return gbk("Kestrum.旬.db");
}

Utf8Path setAsidePath(const Utf8Path& file, int number) {
    const std::size_t nameStart = file.rfind(kPathSeparator) + 1;  // npos + 1 is 0
    std::size_t dot = file.rfind('.');
    // A dot that lies in a folder name or starts the file name is not an extension, so the number
    // goes at the end: "/a/.db" with 1 gives "/a/.db.损坏1".
    if (dot == Utf8Path::npos || dot < nameStart || dot == nameStart)
        dot = file.size();
    return file.substr(0, dot) + ".损坏" + std::to_string(number) + file.substr(dot);
}

}  // namespace kestrum
