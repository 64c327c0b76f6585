#include "common/platform/temporary_file_name.h"

namespace kestrum {
namespace {

constexpr std::string_view kPrefix = ".kestrum-";
constexpr std::string_view kSuffix = ".tmp";

// The decimal number at the front of the text, which it takes off; nothing when the text
// does not start with a digit or the number does not fit.
std::optional<std::uint32_t> takeNumber(std::string_view& text) {
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
        if (value > UINT32_MAX)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    text.remove_prefix(digits);
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::string temporaryFileName(std::uint32_t processId, std::uint32_t number) {
    return std::string(kPrefix) + std::to_string(processId) + "-" + std::to_string(number) +
           std::string(kSuffix);
}

std::optional<std::uint32_t> temporaryFileOwner(std::string_view fileName) {
    if (fileName.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    fileName.remove_prefix(kPrefix.size());
    const std::optional<std::uint32_t> owner = takeNumber(fileName);
    if (!owner || fileName.empty() || fileName.front() != '-')
        return std::nullopt;
    fileName.remove_prefix(1);
    if (!takeNumber(fileName) || fileName != kSuffix)
        return std::nullopt;
    return owner;
}

}  // namespace kestrum
