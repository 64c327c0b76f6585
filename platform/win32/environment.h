// The process's environment on Windows, for the backend's environmentValue.
#pragma once

#include <optional>
#include <string>

namespace kestrum::win32 {

// The variable's value as a GBK text (GetEnvironmentVariableW), or nothing when it is not set.
// A set but empty variable is an empty text.
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace kestrum::win32
