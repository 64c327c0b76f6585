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
    return withTrailingSeparator(folder) + pathFromGbk(gbkName);
}

}  // namespace kestrum
