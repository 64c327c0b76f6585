// The about window of both programs: each control's name in the window definition, by what
// the control is for.
#pragma once

#include <string_view>

namespace kestrum::about_window::ids {

inline constexpr std::string_view usageText = "标签_说明";
inline constexpr std::string_view donationLink = "超级链接框3";  // "捐助"
inline constexpr std::string_view blogLink = "超级链接框2";      // "新浪博客"
inline constexpr std::string_view updatesLink = "超级链接框1";   // "软件更新"
inline constexpr std::string_view helpLink = "超级链接框4";      // "帮助文件"
inline constexpr std::string_view picture = "图片框1";
inline constexpr std::string_view authorLine = "标签_1";
inline constexpr std::string_view contactLine = "标签_2";

}  // namespace kestrum::about_window::ids
