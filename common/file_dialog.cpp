/*
 * Builds file dialog requests from optional settings, runs them through Services and afterwards
 * restores the current directory that was read before the dialog, unless keepDirectory is set.
 * saveRequest and openRequest only fill the request. save, open and openSeveral read the directory
 * first, so that one value serves both as the default starting folder and as the one restored. A
 * returned path too long for the request's share of the buffer is dropped as if cancelled.
 */
#include "common/file_dialog.h"

#include "common/charset.h"
#include "common/file_system.h"
#include "common/gbk_text.h"

namespace kestrum {

std::vector<std::string> splitFilter(const std::string& filter) {
    return splitText(filter, "|");
}

bool pathFitsRequest(const FileDialogRequest& request, const Utf8Path& path) {
    // Strictly less, which leaves a byte for the NUL. The empty path always fits, since maxFile is
    // at least 1, so a cancel stays an empty path.
    return static_cast<int>(path.size()) < request.maxFile;
}

FileDialogRequest FileDialog::saveRequest(const SaveFileOptions& options,
                                          const Utf8Path& currentDirectory) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.owner = options.owner;
    request.title = options.title.value_or(gbk("保存文件"));
    request.filterPieces =
        splitFilter(options.filter.value_or(gbk("TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*")));
    const int index = options.filterIndex.value_or(1);
    // Only 0 is replaced; any other index, even a negative one, passes through.
    request.filterIndex = index == 0 ? 1 : index;
    // The name shares the 512-byte path buffer with its terminating NUL.
    request.defaultFileName = options.defaultFileName.value_or("");
    if (request.defaultFileName.size() > kDialogPathBuffer - 1)
        request.defaultFileName.resize(kDialogPathBuffer - 1);
    // A 19-byte name leaves maxFile at 493, so a chosen path may have at most 492 bytes; an empty
    // name leaves all 512.
    request.maxFile = kDialogPathBuffer - static_cast<int>(request.defaultFileName.size());
    request.initialDirectory = options.initialDirectory.value_or(currentDirectory);
    request.emptyDefaultExtension = true;
    return request;
}

FileDialogRequest FileDialog::openRequest(const OpenFileOptions& options,
                                          const Utf8Path& currentDirectory) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.owner = options.owner;
    request.title = options.title.value_or(gbk("打开文件"));
    request.filterPieces = splitFilter(options.filter.value_or(gbk("所有文件(*.*)|*.*")));
    request.filterIndex = 1;
    request.maxFile = kDialogPathBuffer;
    request.initialDirectory = options.initialDirectory.value_or(currentDirectory);
    return request;
}

Utf8Path FileDialog::run(const FileDialogRequest& request, bool keepDirectory,
                         const Utf8Path& remembered) {
    Utf8Path path = services_.runFileDialog(request);
    // The directory is restored whether or not the user chose a file, and before the length check.
    if (!keepDirectory)
        files_.setCurrentDirectory(remembered);
    if (!pathFitsRequest(request, path))
        return {};
    return path;
}

Utf8Path FileDialog::save(const SaveFileOptions& options) {
    const Utf8Path remembered = files_.currentDirectory();
    return run(saveRequest(options, remembered), options.keepDirectory.value_or(false), remembered);
}

Utf8Path FileDialog::open(const OpenFileOptions& options) {
    const Utf8Path remembered = files_.currentDirectory();
    return run(openRequest(options, remembered), options.keepDirectory.value_or(false), remembered);
}

std::vector<Utf8Path> FileDialog::openSeveral(const OpenFileOptions& options) {
    const Utf8Path remembered = files_.currentDirectory();
    FileDialogRequest request = openRequest(options, remembered);
    std::vector<Utf8Path> chosen;
    request.multiSelect = true;
    request.chosenPaths = &chosen;
    const Utf8Path first = services_.runFileDialog(request);
    if (!options.keepDirectory.value_or(false))
        files_.setCurrentDirectory(remembered);
    // When the dialog fills no list but returns a path, that single pick is taken as the only one.
    if (chosen.empty() && !first.empty())
        chosen.push_back(first);
    std::erase_if(chosen, [&request](const Utf8Path& path) {
        // Empty entries and paths longer than the request allows are removed, keeping the order of
        // the rest.
        return path.empty() || !pathFitsRequest(request, path);
    });
    return chosen;
}

}  // namespace kestrum
