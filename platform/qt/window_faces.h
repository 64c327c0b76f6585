// The face the windows name (微软雅黑) is a Windows face that a Linux desktop seldom has. Qt
// asks fontconfig for the stand-ins named here, in order, before its own guess; a character
// that the face it ends with lacks (a Latin letter in a face made for Chinese) is drawn from
// another installed face, so nothing shows as a box while any installed face has the glyph.
// Call before the first window is built.
#pragma once

namespace kestrum {

void substituteWindowFaces();

}  // namespace kestrum
