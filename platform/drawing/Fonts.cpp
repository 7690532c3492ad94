#include "platform/drawing/Fonts.h"

#include "platform/drawing/GraphicsObjects.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

// A page may ask for any size; glyphs beyond this would only exhaust memory.
constexpr long long MaxFontPixelSize = 2048;

constexpr const char* CjkFace = "WenQuanYi Micro Hei";

struct FaceSubstitute {
    const char* Named;
    const char* Installed;
};

// Faces that books name, mapped to installed faces with the same metrics where
// there is one (so lines break where they broke for the author) and to a
// look-alike otherwise.
const FaceSubstitute FaceSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Serif", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Gothic", CjkFace},
    {"MS PGothic", CjkFace},
    {"MS UI Gothic", CjkFace},
    {"MS Mincho", CjkFace},
    {"MS PMincho", CjkFace},
    {"SimSun", CjkFace},
    {"NSimSun", CjkFace},
    {"SimHei", CjkFace},
    {"MingLiU", CjkFace},
    {"PMingLiU", CjkFace},
    {"Gulim", CjkFace},
    {"Batang", CjkFace},
    {"Dotum", CjkFace},
};

// Character sets whose letters the Latin look-alikes do not have: Shift-JIS,
// Korean, Johab, GBK and Big5.
bool IsCjkCharset(int charset)
{
    return charset == 128 || charset == 129 || charset == 130 || charset == 134 || charset == 136;
}

void InstallFaceSubstitutes()
{
    for (const FaceSubstitute& s : FaceSubstitutes)
        QFont::insertSubstitution(QString::fromLatin1(s.Named), QString::fromLatin1(s.Installed));
}

}  // namespace

// Runs as the application object is made, before any text is laid out, so
// every font resolved in the program, ours or Qt's, sees the table. This file
// is always linked where text is drawn, since the canvas calls ToQFont.
Q_COREAPP_STARTUP_FUNCTION(InstallFaceSubstitutes)

QFont ToQFont(const TFont& font)
{
    QFont qfont(font.Name());
    // Qt consults the substitutes of a family list only when no family of the
    // list is installed, so the named face's substitutes come before the CJK face.
    if (IsCjkCharset(font.Charset())) {
        const QStringList named = QStringList{font.Name()} + QFont::substitutes(font.Name());
        qfont.setFamilies(named + QStringList{QString::fromLatin1(CjkFace)});
    }
    // 64-bit: the size comes from a script and may be near the int limits.
    const long long points = font.Size() == 0 ? 8 : std::llabs(static_cast<long long>(font.Size()));
    qfont.setPixelSize(static_cast<int>(std::clamp((points * 96 + 36) / 72, 1LL, MaxFontPixelSize)));
    qfont.setBold(font.Style().testFlag(TFontStyle::Bold));
    qfont.setItalic(font.Style().testFlag(TFontStyle::Italic));
    qfont.setUnderline(font.Style().testFlag(TFontStyle::Underline));
    qfont.setStrikeOut(font.Style().testFlag(TFontStyle::StrikeOut));
    return qfont;
}
