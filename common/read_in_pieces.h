// The reading loop of FileSystem::readRegularFile, shared by the backends: a file already
// opened and found to be a regular file of `size` bytes is read piece by piece, up to a limit,
// looking at a cancellation between the pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/cancellation.h"
#include "common/file_system.h"

namespace kestrum {

// Bytes read at a time: large enough to cost nothing, small enough for a cancellation to be
// seen at once.
inline constexpr std::size_t kFileReadPiece = std::size_t{1} << 20;

inline FileBytes refusedFile(FileBytes::Refusal refusal, std::uint64_t size = 0) {
    FileBytes result;
    result.refusal = refusal;
    result.size = size;
    return result;
}

// `readPiece(buffer, count)` reads at most `count` bytes into `buffer` and returns how many
// (0 at the end of the file), or nothing when the read failed. `size` is what the file said it
// held; a file that has grown beyond `maxBytes` since is refused all the same.
template <typename ReadPiece>
FileBytes readInPieces(std::uint64_t size, std::uint64_t maxBytes, const Cancellation* cancellation,
                       ReadPiece readPiece) {
    maxBytes = std::min<std::uint64_t>(maxBytes, std::string().max_size() - 1);
    if (size > maxBytes)
        return refusedFile(FileBytes::Refusal::TooLarge, size);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    for (;;) {
        if (cancellation != nullptr && cancellation->cancelled())
            return refusedFile(FileBytes::Refusal::Cancelled, size);
        // One byte beyond the limit is asked for, so that a file that grew is noticed.
        const std::uint64_t room = maxBytes + 1 - bytes.size();
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(room, kFileReadPiece));
        const std::size_t had = bytes.size();
        bytes.resize(had + piece);
        const std::optional<std::size_t> got = readPiece(bytes.data() + had, piece);
        if (!got)
            return refusedFile(FileBytes::Refusal::Unreadable, size);
        bytes.resize(had + *got);
        if (bytes.size() > maxBytes)
            return refusedFile(FileBytes::Refusal::TooLarge, bytes.size());
        if (*got == 0)
            break;
    }
    FileBytes result;
    result.size = bytes.size();
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace kestrum
