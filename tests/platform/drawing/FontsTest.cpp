// Faces that books name resolve to installed faces with the same metrics.

#include "platform/drawing/Fonts.h"
#include "platform/drawing/GraphicsObjects.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ResolvedFamily(const char* name, int charset = DEFAULT_CHARSET)
{
    TFont font;
    font.SetName(QString::fromLatin1(name));
    font.SetCharset(charset);
    return QFontInfo(ToQFont(font)).family().toStdString();
}

TEST(Fonts, FacesOfTheAuthorsPlatformFindTheirLookAlikes)
{
    const struct {
        const char* named;
        const char* installed;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"MS Gothic", "WenQuanYi Micro Hei"},
        {"SimSun", "WenQuanYi Micro Hei"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvedFamily(c.named), c.installed) << c.named;
}

// The page component's default face and the most common named one draw with
// the same face, so a line breaks at the same word in both.
TEST(Fonts, MsSansSerifAndArialDrawWithTheSameFace)
{
    EXPECT_EQ(ResolvedFamily("MS Sans Serif"), ResolvedFamily("Arial"));
    // A CJK character set keeps the named face for its Latin letters.
    EXPECT_EQ(ResolvedFamily("MS Sans Serif", 128), ResolvedFamily("Arial"));
}

}  // namespace
