// Writes the metafile player's seed files into a folder: one scene of every
// kind of record the player knows, in both formats, built by the tests' own
// metafile builder rather than kept as binary files.
//
//   fuzz_metafile_seeds FOLDER

#include "platform/drawing/Colors.h"
#include "tests/platform/metafile/MetafileBuilder.h"

#include <QFile>

#include <cstdio>
#include <vector>

namespace {

// These are the style codes handed to the builders' pens and brushes, plus the background mode
// that leaves the area behind text unfilled.
constexpr int Solid = 0;
constexpr int Dash = 1;
constexpr int Hatched = 2;
constexpr int TransparentMode = 1;

// Every seed reuses this small bitmap of two rows of three colours, so pattern brushes and
// stretched bitmaps have real pixels to scale.
QByteArray Dib()
{
    return Dib24(3, {{clRed, clLime, clBlue}, {clWhite, clBlack, clYellow}});
}

QByteArray WmfShapes()
{
    WmfBuilder wmf;
    wmf.SetWindowOrg(0, 0).SetWindowExt(96, 96);
    // The pen is created first, so it takes handle 0 and the brush takes handle 1; these are the
    // numbers SelectObject is then given.
    wmf.CreatePen(Dash, 3, clBlue).CreateBrush(Hatched, clRed, 2).SelectObject(0).SelectObject(1);
    // The clip lives between SaveDC and RestoreDC(-1), so only the rectangle is clipped and the
    // later records draw unclipped.
    wmf.SaveDC().IntersectClipRect(5, 5, 80, 80).Rectangle(10, 10, 50, 40).RestoreDC(-1);
    wmf.Pie(10, 10, 90, 90, QPoint(90, 50), QPoint(50, 10));
    wmf.PolyPolygon({{QPoint(0, 0), QPoint(40, 0), QPoint(20, 30)}, {QPoint(50, 50), QPoint(90, 60), QPoint(60, 90)}});
    wmf.MoveTo(10, 60).LineTo(90, 60);
    return wmf.Placeable(0, 0, 96, 96, 96, 4);
}

QByteArray WmfTextAndBitmaps()
{
    WmfBuilder wmf;
    wmf.SetWindowOrg(0, 0).SetWindowExt(64, 64);
    wmf.CreateFont(-12, "Arial").SelectObject(0).SetBkMode(TransparentMode).SetTextColor(clBlue);
    wmf.SetTextAlign(24).TextOut(4, 40, "Quirn");
    // The font already holds handle 0, so the pattern brush becomes handle 1.
    wmf.DibCreatePatternBrush(Dib()).SelectObject(1).Rectangle(0, 0, 30, 30);
    wmf.StretchDib(30, 30, 30, 20, 3, 2, Dib());
    // This one is written without the placeable header that WmfShapes has, so both ways a WMF can
    // begin are seeded.
    return wmf.Plain(2);
}

QByteArray EmfScene()
{
    EmfBuilder emf;
    emf.SetMapMode(8).SetWindowExt(200, 100).SetViewportExt(96, 48);
    // EMF handles are given explicitly: pen 1, brush 2, and the font below takes 3, and each is
    // selected by that number.
    emf.CreatePen(1, Solid, 2, clBlue).CreateBrush(2, Solid, clRed).SelectObject(1).SelectObject(2);
    emf.SaveDC().Rectangle(10, 10, 50, 40).RestoreDC(-1);
    emf.Polygon16({QPoint(0, 0), QPoint(60, 10), QPoint(30, 40)}, 3);
    emf.CreateFont(3, -20, QStringLiteral("Arial")).SelectObject(3).SetBkMode(TransparentMode).SetTextColor(clLime);
    emf.ExtTextOutW(10, 70, QStringLiteral("Hi"));
    emf.StretchDiBits(60, 60, 30, 20, 3, 2, Dib());
    emf.MoveTo(10, 60).LineTo(90, 60);
    return emf.File(0, 0, 2540, 2540);
}

}  // namespace

int main(int argc, char** argv)
{
    // The folder must already exist, because only files are created inside it.
    if (argc != 2) {
        std::fputs("usage: fuzz_metafile_seeds FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::vector<std::pair<const char*, QByteArray>> seeds{
        {"shapes.wmf", WmfShapes()}, {"text-bitmaps.wmf", WmfTextAndBitmaps()}, {"scene.emf", EmfScene()}};
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        // A short write is reported like a failed open, with exit status 1, while wrong usage
        // gives 2.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "fuzz_metafile_seeds: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
