// A settings file as both programs write it: one section with the skin number.
#pragma once

#include <string>

#include "common/charset.h"

namespace kestrum {

// The GBK bytes of a settings file holding `skinNumber` under 设置/颜色, lines ending CR LF.
inline std::string settingsText(const std::string& skinNumber) {
    return "[" + gbk("设置") + "]\r\n" + gbk("颜色") + "=" + skinNumber + "\r\n";
}

}  // namespace kestrum
