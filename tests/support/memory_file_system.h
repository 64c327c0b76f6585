// An in-memory FileSystem for handler tests: files are a map from path to bytes, and single
// paths (or everything) can be made to refuse writing, like a read-only file, or the disk can
// be given a capacity. As on disk, a write that fails leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "common/cancellation.h"
#include "common/file_system.h"

namespace kestrum {

class MemoryFileSystem : public FileSystem {
  public:
    explicit MemoryFileSystem(std::string programFolder = "/opt/kestrum")
        : programFolder_(programFolder), currentDirectory_(std::move(programFolder)) {}

    std::map<std::string, std::string> files;
    std::set<std::string> readOnlyPaths;
    bool refuseAllWrites = false;
    // Bytes all files may hold together; a write that would need more fails, like one on a
    // full disk. The new content needs room beside the old one until it takes its place.
    std::optional<std::size_t> capacity;
    int writeCount = 0;

    std::string programFolder() override { return programFolder_; }
    std::string currentDirectory() override { return currentDirectory_; }
    bool setCurrentDirectory(const std::string& path) override {
        currentDirectory_ = path;
        return true;
    }
    std::set<std::string> unreadablePaths;
    // Paths that are there but are no regular file (a pipe, a device, a folder).
    std::set<std::string> specialPaths;
    bool fileExists(const std::string& path) override {
        return files.count(path) > 0 || specialPaths.count(path) > 0;
    }
    // Runs in every read, before the bytes are taken (to close a window meanwhile).
    std::function<void()> whileReading;
    int reads = 0;
    int readsCancelled = 0;  // reads that gave up because they were asked to

    FileBytes readRegularFile(const std::string& path, std::uint64_t maxBytes,
                              const Cancellation* cancellation) override {
        ++reads;
        if (whileReading)
            whileReading();
        FileBytes result;
        if (cancellation != nullptr && cancellation->cancelled()) {
            ++readsCancelled;
            result.refusal = FileBytes::Refusal::Cancelled;
            return result;
        }
        if (specialPaths.count(path)) {
            result.refusal = FileBytes::Refusal::NotRegularFile;
            return result;
        }
        auto it = files.find(path);
        if (it == files.end() || unreadablePaths.count(path)) {
            result.refusal = FileBytes::Refusal::Unreadable;
            return result;
        }
        result.size = it->second.size();
        if (result.size > maxBytes) {
            result.refusal = FileBytes::Refusal::TooLarge;
            return result;
        }
        result.bytes = it->second;
        return result;
    }
    bool writeFile(const std::string& path, const std::string& bytes) override {
        if (refuseAllWrites || readOnlyPaths.count(path))
            return false;
        if (capacity && usedBytes() + bytes.size() > *capacity)
            return false;
        ++writeCount;
        files[path] = bytes;
        return true;
    }

    std::size_t usedBytes() const {
        std::size_t used = 0;
        for (const auto& [name, content] : files)
            used += content.size();
        return used;
    }

  private:
    std::string programFolder_;
    std::string currentDirectory_;
};

}  // namespace kestrum
