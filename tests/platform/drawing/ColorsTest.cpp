/*
 * Checks that script colours convert to and from Qt's QRgb. ToQRgb swaps the red and blue bytes
 * and always sets full alpha, so 0x563412 becomes 0xFF123456. FromQRgb undoes the swap and drops
 * alpha. ColorToRGB changes only the system colours.
 */
#include "platform/drawing/Colors.h"

#include <gtest/gtest.h>

namespace {

// One table row: the script colour, with red in its low byte, and the opaque QRgb expected for it.
struct ColorCase {
    const char* name;
    TColor color;
    QRgb rgb;
};

class ColorConversion : public ::testing::TestWithParam<ColorCase> { };

TEST_P(ColorConversion, ScriptColourGivesOpaqueQRgb)
{
    EXPECT_EQ(ToQRgb(GetParam().color), GetParam().rgb) << GetParam().name;
}

// Red lives in the low byte; system colours ($FF high byte) come from the fixed classic table.
INSTANTIATE_TEST_SUITE_P(Table, ColorConversion,
    ::testing::Values(ColorCase{"red", 0x0000FF, 0xFFFF0000}, ColorCase{"blue", 0xFF0000, 0xFF0000FF},
        ColorCase{"lime", 0x00FF00, 0xFF00FF00}, ColorCase{"see-through grey", 0x808080, 0xFF808080},
        ColorCase{"mixed channels", 0x563412, 0xFF123456},
        ColorCase{"button face", static_cast<TColor>(0xFF00000F), 0xFFC0C0C0},
        ColorCase{"window", clWindow, 0xFFFFFFFF}, ColorCase{"window text", clWindowText, 0xFF000000},
        ColorCase{"highlight", clHighlight, 0xFF000080}, ColorCase{"tooltip background", clInfoBk, 0xFFFFFFE1},
        ColorCase{"unknown system index", static_cast<TColor>(0xFF0000FE), 0xFF000000}));

TEST(Colors, QRgbBackToScriptColourIgnoresAlpha)
{
    // Alpha 0x80 is dropped; R=12, G=34, B=56 come back as 0x563412.
    EXPECT_EQ(FromQRgb(0x80123456), 0x563412);
    EXPECT_EQ(FromQRgb(qRgb(128, 128, 128)), SeeThroughGrey);
    // Plain colours survive the round trip unchanged.
    for (TColor c : {clBlack, clWhite, clRed, clTeal, clGray, TColor(0x010203)})
        EXPECT_EQ(FromQRgb(ToQRgb(c)), c);
}

TEST(Colors, ColorToRGBConvertsOnlySystemColours)
{
    EXPECT_EQ(ColorToRGB(-16777201), clSilver);  // $FF00000F, the button face
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // 0x02 is not the system-colour byte, so the value is not looked up.
    EXPECT_EQ(ColorToRGB(0x02123456), 0x123456);  // any other high byte is dropped
}

}  // namespace
