// The face the windows name (微软雅黑) and how it is drawn on a Linux desktop.
//
// 微软雅黑 is a Windows face that a Linux desktop seldom has. Qt asks fontconfig for the
// stand-ins named by substituteWindowFaces(), in order, before its own guess; a character that
// the face it ends with lacks (a Latin letter in a face made for Chinese) is drawn from another
// installed face, so nothing shows as a box while any installed face has the glyph.
//
// Qt takes fontconfig's hint style but not its word on whether a face is hinted at all:
// WenQuanYi Micro Hei's own configuration turns hinting off, and Qt would still send each of
// its glyphs through FreeType's auto-hinter, drawing them unlike the desktop's other programs
// and spending a sixth of the daily window's first appearance on it. windowFont() asks
// fontconfig, as Qt asks it for the face, and draws the face unhinted where it says so.
//
//     substituteWindowFaces();                       // once, before the first window
//     label->setFont(windowFont("微软雅黑", 19, false));
#pragma once

#include <string>

class QFont;
class QString;

namespace kestrum {

void substituteWindowFaces();

// A window's font: `face` (UTF-8) at `pixelSize`, bold or not, hinted as configured.
QFont windowFont(const std::string& face, int pixelSize, bool bold);

// Whether fontconfig has `face`, or the first of its stand-ins it finds, hinted at that size
// and weight. Asked once for each; true where fontconfig finds nothing to say.
bool hintedByConfiguration(const QString& face, int pixelSize, bool bold);

}  // namespace kestrum
