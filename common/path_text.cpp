/*
 * Builds UTF-8 paths with the platform separator, turning GBK file names into path form through
 * gbkToUtf8.
 */
#include "common/path_text.h"

#include "common/charset.h"

namespace kestrum {

Utf8Path withTrailingSeparator(Utf8Path& folder) {
    if (folder.empty() || folder.back() != kPathSeparator)
        folder += kPathSeparator;
    return folder;
}

Utf8Path pathFromGbk(std::string_view gbkName) {
    return gbkToUtf8(gbkName);
}

Utf8Path pathInFolder(Utf8Path folder, std::string_view gbkName) {
    // folder is taken by value, so the append inside withTrailingSeparator changes only this copy,
    // not the caller's string.
    return withTrailingSeparator(folder) + pathFromGbk(gbkName);
}

Utf8Path folderOfPath(const Utf8Path& path) {
    const std::size_t last = path.rfind(kPathSeparator);
    if (last == Utf8Path::npos)
        return {};
    // Index 0 keeps the separator itself, so "/b.txt" gives "/".
    return path.substr(0, last == 0 ? 1 : last);
}

}  // namespace kestrum
