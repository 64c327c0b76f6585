// How large and where a window shows on its screen under Qt (common/platform/window_fit.h).
// Qt draws every window at its screen's device pixel ratio (150 % scaling: 1.5) and lets no
// program choose another ratio for one window. So a window that would not fit its screen's
// work area at that ratio is laid out smaller instead: positions, sizes and fonts of its
// controls multiplied by layoutScale(), which is never below what gives 100 % of the screen's
// pixels.
#pragma once

#include <QPoint>
#include <QSize>

namespace kestrum {

// The factor for a window designed `design` pixels large, to be placed at `designedAt`: 1, or
// less on a scaled screen too small for it.
double layoutScale(QPoint designedAt, QSize design);

// Where a window whose inside is `size` shows: at `wanted`, or moved back onto the work area
// of the screen there (caption and borders counted as frameEstimate()).
QPoint positionOnScreen(QPoint wanted, QSize size);

// The caption and borders a window manager puts round a window, as far as Qt can tell before
// the window shows: the style's title bar and frame.
QSize frameEstimate();

}  // namespace kestrum
