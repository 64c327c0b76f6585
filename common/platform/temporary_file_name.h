// The name of the file a write goes through before it takes its target's name:
// ".kestrum-<process id>-<number>.tmp", in the target's folder. A write that is killed
// leaves that file behind; the process id in its name lets a later start tell such a file
// from one that a running copy of a program is still writing, and remove it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum {

std::string temporaryFileName(std::uint32_t processId, std::uint32_t number);

// The process id in a name that temporaryFileName makes, or nothing for any other name.
std::optional<std::uint32_t> temporaryFileOwner(std::string_view fileName);

}  // namespace kestrum
