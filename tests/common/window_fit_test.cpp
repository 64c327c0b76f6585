/*
 * Checks the choice of a DPI at which a window of fixed design size, scaled from 96 DPI, still
 * fits the work area together with its frame. It also covers the rounding helper and how a window
 * origin is pushed back into an area.
 */
#include "common/platform/window_fit.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

constexpr PixelSize kTenDay{1140, 762};
constexpr PixelSize kDaily{1180, 780};
constexpr PixelSize kAbout{851, 399};
// A caption and borders at 150 %, as Windows draws them.
constexpr PixelSize kFrameAt150{16, 45};

TEST(FittedDpi, TakesTheScreensScaleUnlessTheWindowWouldNotFit) {
    struct Case {
        const char* name;
        WindowFitFacts facts;
        int expected;
    };
    // In the third case, 1040 minus the 45-pixel frame leaves 995. The height 762 scales to 992 at
    // 125 DPI and to 1000 at 126, so 125 is chosen, and the daily window's 780 gives 122 the same
    // way. The result never drops below 96: at 120 DPI on 728 pixels even the design does not fit,
    // and 96 comes back. A 0 by 0 work area means unknown and keeps the screen's DPI.
    const Case cases[] = {
        {"100 %: the design", {96, kTenDay, {6, 29}, {1920, 1040}}, 96},
        {"150 % on 2560 x 1440: fits as it is", {144, kTenDay, kFrameAt150, {2560, 1400}}, 144},
        {"150 % on 1920 x 1080: as high as the work area allows",
         {144, kTenDay, kFrameAt150, {1920, 1040}},
         125},
        {"the daily window, taller", {144, kDaily, kFrameAt150, {1920, 1040}}, 122},
        {"200 % on the same screen: the same fit", {192, kTenDay, {20, 60}, {1920, 1040}}, 123},
        {"the about window fits at 150 %", {144, kAbout, kFrameAt150, {1920, 1040}}, 144},
        {"too narrow: the width decides", {144, kDaily, kFrameAt150, {1600, 1200}}, 128},
        {"too small even at 100 %: never below the design",
         {120, kTenDay, {8, 36}, {1366, 728}},
         96},
        {"work area not known: the screen's scale", {144, kTenDay, kFrameAt150, {0, 0}}, 144},
        {"exactly fitting", {144, {100, 100}, {0, 0}, {150, 150}}, 144},
        {"one pixel short", {144, {100, 100}, {0, 0}, {150, 149}}, 143},
    };
    for (const Case& c : cases) {
        const int dpi = fittedDpi(c.facts);
        EXPECT_EQ(dpi, c.expected) << c.name;
        // Whatever was chosen fits, unless nothing above 100 % would.
        if (dpi > 96 && c.facts.workArea.height > 0) {
            EXPECT_LE(scaledToDpi(c.facts.design.height, dpi) + c.facts.frame.height,
                      c.facts.workArea.height)
                << c.name;
            EXPECT_LE(scaledToDpi(c.facts.design.width, dpi) + c.facts.frame.width,
                      c.facts.workArea.width)
                << c.name;
        }
    }
}

TEST(ScaledToDpi, RoundsToTheNearestPixel) {
    EXPECT_EQ(scaledToDpi(762, 96), 762);
    EXPECT_EQ(scaledToDpi(762, 144), 1143);
    EXPECT_EQ(scaledToDpi(19, 144), 29);    // 28.5 rounds up
    EXPECT_EQ(scaledToDpi(177, 144), 266);  // 265.5 rounds up
    EXPECT_EQ(scaledToDpi(0, 144), 0);
}

TEST(FittedOrigin, KeepsTheWindowWithinTheArea) {
    struct Case {
        const char* name;
        int wanted, size, areaStart, areaSize;
        int expected;
    };
    // A window that would end past the area is moved back so it ends at the area's end, 1080 -
    // 1070 = 10 in the second case. A window as large as the area or larger starts at the area's
    // start. So does one wanted before the area, as with 50 against a second monitor that begins
    // at 1080.
    const Case cases[] = {
        {"fits where wanted", 50, 800, 0, 1080, 50},
        {"would end below: moved up", 50, 1070, 0, 1080, 10},
        {"as large as the area: at its start", 50, 1080, 0, 1080, 0},
        {"larger than the area: at its start", 50, 1200, 0, 1080, 0},
        {"area of a second monitor", 50, 1000, 1080, 1080, 1080},
        {"before the area: moved in", -30, 100, 0, 1080, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedOrigin(c.wanted, c.size, c.areaStart, c.areaSize), c.expected) << c.name;
}

}  // namespace
}  // namespace kestrum
