#include "platform/win32/install_probe.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "common/platform/temporary_file_name.h"
#include "platform/win32/path_encoding.h"
#include "platform/win32/stale_temporary_files.h"

namespace kestrum::win32 {
namespace {

std::wstring inFolder(const Utf8Path& folder, const std::string& name) {
    std::wstring path = widePath(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + widePath(name);
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Whether a new file can be made in the folder: the only answer that holds for access
// rights, read-only media and write-protected shares alike. The file goes when closed.
bool canWriteIn(const Utf8Path& folder) {
    for (std::uint32_t attempt = 0; attempt < 100; ++attempt) {
        const std::wstring probe =
            inFolder(folder, temporaryFileName(GetCurrentProcessId(), UINT32_MAX - attempt));
        const HANDLE file = CreateFileW(
            probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

// A known folder's path, empty when the system has none for this user.
Utf8Path knownFolder(const KNOWNFOLDERID& id, DWORD flags) {
    PWSTR path = nullptr;
    Utf8Path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, flags, nullptr, &path)))
        folder = narrowPath(path);
    CoTaskMemFree(path);
    return folder;
}

void createFolder(const Utf8Path& folder) {
    if (!folder.empty())
        CreateDirectoryW(widePath(folder).c_str(), nullptr);  // one that exists stays as it is
}

}  // namespace

WindowsInstallFacts probeInstallFacts(const Utf8Path& programFolder) {
    WindowsInstallFacts facts;
    facts.programFolder = programFolder;
    facts.installMarkPresent = isFile(inFolder(programFolder, kInstallMarkFileName));
    facts.programFolderWritable = facts.installMarkPresent || canWriteIn(programFolder);
    facts.roamingAppData = knownFolder(FOLDERID_RoamingAppData, KF_FLAG_CREATE);
    facts.localAppData = knownFolder(FOLDERID_LocalAppData, KF_FLAG_CREATE);
    facts.documents = knownFolder(FOLDERID_Documents, KF_FLAG_DEFAULT);
    return facts;
}

InstallLayout probeInstallLayout(const Utf8Path& programFolder) {
    InstallLayout layout = windowsInstallLayout(probeInstallFacts(programFolder));
    if (layout.installed) {
        createFolder(layout.settingsFolder);
        createFolder(layout.userDataFolder);
    }
    removeStaleTemporaryFiles(layout.settingsFolder);
    return layout;
}

}  // namespace kestrum::win32
