#include "common/path_text.h"

#include "common/gbk_text.h"

namespace kestrum {

std::string withTrailingSeparator(std::string& directory) {
    if (directory.empty() || directory.back() != kPathSeparator)
        directory += kPathSeparator;
    return directory;
}

std::string folderOfPath(const std::string& path) {
    std::size_t last = std::string::npos;
    for (std::size_t i = 0; i < path.size(); i += characterLength(path, i))
        if (path[i] == kPathSeparator)
            last = i;
    if (last == std::string::npos)
        return {};
    return path.substr(0, last == 0 ? 1 : last);
}

}  // namespace kestrum
