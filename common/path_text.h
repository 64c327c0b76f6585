// Paths: the names of files and folders as they travel from a dialog, the program's location
// or the current directory to a file call. A path is UTF-8 on every platform (the Windows
// backend turns it into UTF-16 at its file calls), so a folder or file name that GBK cannot
// hold (an emoji, Thai, Korean) arrives unchanged. Paths are never GBK: a GBK text that names
// a file ("Kestrum.旬.ini", a date-time name) becomes a path through pathFromGbk, once, where
// the path is built.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

// A path's bytes, UTF-8. A name for the contract, not a separate type: a std::string that
// holds a path says so by this name.
using Utf8Path = std::string;

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Appends the separator to the caller's folder unless it already ends with one (an empty
// folder becomes a lone separator), and returns a copy of the result.
Utf8Path withTrailingSeparator(Utf8Path& folder);

// The path form of a file name written as a GBK text.
Utf8Path pathFromGbk(std::string_view gbkName);

// The folder, ended by the separator, followed by the GBK file name in its path form.
Utf8Path pathInFolder(Utf8Path folder, std::string_view gbkName);

// The folder part of a path: everything before its last separator ("/a/b.txt" gives "/a"), a
// lone separator for a file in the root folder, empty when there is no separator.
Utf8Path folderOfPath(const Utf8Path& path);

}  // namespace kestrum
