#include "platform/win32/stale_temporary_files.h"

#include <windows.h>

#include "common/platform/temporary_file_name.h"
#include "platform/win32/path_encoding.h"

namespace kestrum::win32 {
namespace {

bool processRuns(DWORD processId) {
    if (processId == GetCurrentProcessId())
        return true;
    const HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) {
        // No such process; any other refusal (another user's process) may be a writer.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    }
    // A process that has ended can still be open elsewhere; it is signalled then.
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

}  // namespace

void removeStaleTemporaryFiles(const Utf8Path& folder) {
    if (folder.empty())
        return;
    std::wstring prefix = widePath(folder);
    if (prefix.back() != L'\\' && prefix.back() != L'/')
        prefix += L'\\';
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW((prefix + L".kestrum-*.tmp").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const auto owner = temporaryFileOwner(narrowPath(found.cFileName));
        if (owner && !processRuns(*owner))
            DeleteFileW((prefix + found.cFileName).c_str());  // a folder that forbids it keeps it
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace kestrum::win32
