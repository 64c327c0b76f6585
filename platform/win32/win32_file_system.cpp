#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "common/platform/temporary_file_name.h"
#include "common/read_in_pieces.h"
#include "platform/win32/path_encoding.h"

namespace kestrum::win32 {
namespace {

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool close() {
        if (!valid())
            return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

// Calls fill(buffer, size) with a growing buffer until the answer fits; fill returns the
// length written, 0 on failure, or a length >= size when the buffer was too small.
template <typename Fill>
std::wstring growingBuffer(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

bool writeAll(HANDLE file, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(file, bytes.data() + written, chunk, &done, nullptr) || done == 0)
            return false;
        written += done;
    }
    return true;
}

// A fresh file in the target's folder, opened for writing; INVALID_HANDLE_VALUE when none
// can be made.
HANDLE createTemporaryBeside(const std::wstring& target, std::wstring& temporaryPath) {
    static std::atomic<std::uint32_t> counter{0};
    const size_t separator = target.find_last_of(L"\\/");
    const std::wstring folder =
        separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath =
            folder + widePath(temporaryFileName(GetCurrentProcessId(), counter.fetch_add(1)));
        const HANDLE file = CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

Utf8Path Win32FileSystem::programFolder() {
    const std::wstring program = growingBuffer([](wchar_t* buffer, DWORD size) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer, size);
        // A truncated name fills the whole buffer.
        return length == size ? size : length;
    });
    const size_t separator = program.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return {};
    return narrowPath(std::wstring_view(program).substr(0, separator));
}

Utf8Path Win32FileSystem::currentDirectory() {
    // GetCurrentDirectoryW answers a too-small buffer with the size it needs, terminator
    // included, which is never below the buffer's size.
    return narrowPath(growingBuffer(
        [](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }));
}

bool Win32FileSystem::setCurrentDirectory(const Utf8Path& path) {
    return SetCurrentDirectoryW(widePath(path).c_str()) != 0;
}

bool Win32FileSystem::fileExists(const Utf8Path& path) {
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileBytes Win32FileSystem::readRegularFile(const Utf8Path& path, std::uint64_t maxBytes,
                                           const Cancellation* cancellation) {
    const std::wstring wide = widePath(path);
    // A folder or a device is refused by its attributes before anything is opened; "CON",
    // "NUL" and "\\.\pipe\..." may not say so there, so what is opened is looked at again.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return refusedFile(FileBytes::Refusal::Unreadable);
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return refusedFile(FileBytes::Refusal::NotRegularFile);
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return refusedFile(FileBytes::Refusal::Unreadable);
    // A console, a serial port or a pipe is not a disk file: reading one can wait for ever.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return refusedFile(FileBytes::Refusal::NotRegularFile);
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file.get(), &information))
        return refusedFile(FileBytes::Refusal::Unreadable);
    if ((information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return refusedFile(FileBytes::Refusal::NotRegularFile);
    const std::uint64_t size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return readInPieces(
        size, maxBytes, cancellation, [&file](char* buffer, size_t count) -> std::optional<size_t> {
            DWORD got = 0;
            if (!ReadFile(file.get(), buffer, static_cast<DWORD>(count), &got, nullptr))
                return std::nullopt;
            return got;
        });
}

bool Win32FileSystem::writeFile(const Utf8Path& path, const std::string& bytes) {
    const std::wstring target = widePath(path);
    const DWORD targetAttributes = GetFileAttributesW(target.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
        (targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    std::wstring temporary;
    Handle file(createTemporaryBeside(target, temporary));
    if (!file.valid())
        return false;
    const bool written = writeAll(file.get(), bytes) && FlushFileBuffers(file.get()) != 0;
    const bool closed = file.close();
    if (!written || !closed ||
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kestrum::win32
