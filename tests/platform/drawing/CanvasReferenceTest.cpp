// TCanvas against pictures that the Win32 drawing API made of the same calls
// (reference/cases.txt, drawn by reference/gdi-reference.c under Wine). Each
// case must match its picture pixel for pixel, but for the few wide-pen cases
// that state a tolerance.

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every reference picture must be this size, and the test asserts it before comparing.
constexpr int PictureSize = 100;
const QString ReferenceDir = QStringLiteral(QUIRN_SOURCE_DIR "/tests/platform/drawing/reference/");

struct ReferenceCase {
    std::string Name;
    QStringList Calls;  // lines of cases.txt after "case NAME"
    int Tolerance = 0;  // differing pixels accepted
};

// gtest finds this printer by argument-dependent lookup and shows a failing parameter by its name
// instead of a byte dump of the struct.
void PrintTo(const ReferenceCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Reads cases.txt line by line after trimming. Blank lines and lines starting with '#' are
// skipped, and "case NAME" opens a new case. "tolerance N" sets the tolerance of the latest case,
// and any other line is appended to that case's calls. Lines before the first "case" are dropped.
// A file that cannot be opened gives an empty list, so the suite gets no instances.
std::vector<ReferenceCase> ReadCases()
{
    std::vector<ReferenceCase> cases;
    QFile file(ReferenceDir + QStringLiteral("cases.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // mid(5) drops the five characters of "case " and keeps the name, trimmed again for extra
        // spaces.
        if (line.startsWith(QStringLiteral("case ")))
            cases.push_back({line.mid(5).trimmed().toStdString(), {}});
        else if (line.startsWith(QStringLiteral("tolerance ")) && !cases.empty())
            cases.back().Tolerance = line.mid(10).toInt();
        else if (!cases.empty())
            cases.back().Calls << line;
    }
    return cases;
}

// Colours in cases.txt are written as RRGGBB hex, and TColor keeps red in the low byte, so the
// outer bytes are swapped. For example, "FF8000" gives 0xFF8000 and becomes 0x0080FF.
TColor ColorFromHex(const QString& hex)
{
    const uint rgb = hex.toUInt(nullptr, 16);
    return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// Returns nullopt for an unknown name, so Perform can report the line as unreadable instead of
// drawing with a wrong style.
template <typename T>
std::optional<T> Lookup(const std::map<QString, T>& names, const QString& name)
{
    const auto it = names.find(name);
    return it == names.end() ? std::nullopt : std::optional<T>(it->second);
}

// Maps the pen style words of cases.txt onto TPenStyle.
std::optional<TPenStyle> PenStyleNamed(const QString& name)
{
    static const std::map<QString, TPenStyle> names = {{"solid", TPenStyle::Solid}, {"dash", TPenStyle::Dash},
        {"dot", TPenStyle::Dot}, {"dashdot", TPenStyle::DashDot}, {"dashdotdot", TPenStyle::DashDotDot},
        {"clear", TPenStyle::Clear}, {"insideframe", TPenStyle::InsideFrame}};
    return Lookup(names, name);
}

// Maps the brush style words of cases.txt onto TBrushStyle.
std::optional<TBrushStyle> BrushStyleNamed(const QString& name)
{
    static const std::map<QString, TBrushStyle> names = {{"solid", TBrushStyle::Solid}, {"clear", TBrushStyle::Clear},
        {"horizontal", TBrushStyle::Horizontal}, {"vertical", TBrushStyle::Vertical},
        {"fdiagonal", TBrushStyle::FDiagonal}, {"bdiagonal", TBrushStyle::BDiagonal}, {"cross", TBrushStyle::Cross},
        {"diagcross", TBrushStyle::DiagCross}};
    return Lookup(names, name);
}

// Performs one line of a case on the canvas; false when it cannot be read.
bool Perform(TCanvas& canvas, const QString& call)
{
    // Every word after the verb is converted with toInt, and a word that is not a number becomes
    // 0. Pen and brush lines therefore read their style and colour from words, not from numbers.
    const QStringList words = call.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    std::vector<int> numbers;
    for (qsizetype i = 1; i < words.size(); ++i)
        numbers.push_back(words[i].toInt());
    // Pairs the numbers into points. Polyline and polygon lines are only accepted with an even
    // count of at least four, so no number is left over and there are at least two points.
    const auto points = [&] {
        std::vector<QPoint> list;
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            list.emplace_back(numbers[i], numbers[i + 1]);
        return list;
    };
    // A pen line needs exactly a style, a width and a colour. With any other word count it falls
    // through to the final else and is rejected.
    if (verb == "pen" && words.size() == 4) {
        const auto style = PenStyleNamed(words[1]);
        if (!style)
            return false;
        canvas.Pen().SetStyle(*style);
        canvas.Pen().SetWidth(words[2].toInt());
        canvas.Pen().SetColor(ColorFromHex(words[3]));
    } else if (verb == "brush" && words.size() == 3) {
        const auto style = BrushStyleNamed(words[1]);
        if (!style)
            return false;
        canvas.Brush().SetStyle(*style);
        canvas.Brush().SetColor(ColorFromHex(words[2]));
    } else if (verb == "rectangle" && numbers.size() == 4) {
        canvas.Rectangle(numbers[0], numbers[1], numbers[2], numbers[3]);
    } else if (verb == "ellipse" && numbers.size() == 4) {
        canvas.Ellipse(numbers[0], numbers[1], numbers[2], numbers[3]);
    } else if (verb == "fillrect" && numbers.size() == 4) {
        canvas.FillRect(TRect(numbers[0], numbers[1], numbers[2], numbers[3]));
    } else if (verb == "moveto" && numbers.size() == 2) {
        canvas.MoveTo(numbers[0], numbers[1]);
    } else if (verb == "lineto" && numbers.size() == 2) {
        canvas.LineTo(numbers[0], numbers[1]);
    } else if (verb == "polyline" && numbers.size() >= 4 && numbers.size() % 2 == 0) {
        canvas.Polyline(points());
    } else if (verb == "polygon" && numbers.size() >= 4 && numbers.size() % 2 == 0) {
        canvas.Polygon(points());
    } else {
        // An unknown verb, or a known one with the wrong count of arguments, makes the test fail
        // on that line rather than skip it.
        return false;
    }
    return true;
}

class CanvasReference : public ::testing::TestWithParam<ReferenceCase> { };

TEST_P(CanvasReference, MatchesTheWin32PicturePixelForPixel)
{
    const ReferenceCase& c = GetParam();
    QImage expected(ReferenceDir + QString::fromStdString(c.Name) + QStringLiteral(".png"));
    ASSERT_FALSE(expected.isNull()) << "no picture for " << c.Name;
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(PictureSize, PictureSize));

    TBitmap bitmap(PictureSize, PictureSize);  // white, black solid pen, white solid brush
    for (const QString& call : c.Calls)
        ASSERT_TRUE(Perform(bitmap.Canvas(), call)) << "cannot read: " << call.toStdString();
    // The canvas is released before the image is taken, as the other drawing tests do before
    // reading pixels.
    bitmap.Canvas().Release();
    const QImage actual = bitmap.Image().convertToFormat(QImage::Format_RGB32);

    // Only the low 24 bits are compared, so alpha is ignored. The post-increment sets first only
    // while the count is still 0, so it keeps the first differing pixel in row order.
    int differing = 0;
    QPoint first;
    for (int y = 0; y < PictureSize; ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        for (int x = 0; x < PictureSize; ++x)
            if ((want[x] & 0xFFFFFF) != (got[x] & 0xFFFFFF) && differing++ == 0)
                first = QPoint(x, y);
    }
    // When nothing differs, first stays at (0, 0), and the message is only printed on failure
    // anyway.
    EXPECT_LE(differing, c.Tolerance) << c.Name << ": " << differing << " pixels differ, the first at (" << first.x()
                                      << ", " << first.y() << "): expected #" << std::hex
                                      << (expected.pixel(first) & 0xFFFFFF) << ", drawn #"
                                      << (actual.pixel(first) & 0xFFFFFF);
    // For a look at a failing case: QUIRN_REFERENCE_ACTUAL=folder keeps what was drawn.
    if (differing > c.Tolerance && qEnvironmentVariableIsSet("QUIRN_REFERENCE_ACTUAL"))
        actual.save(qEnvironmentVariable("QUIRN_REFERENCE_ACTUAL") + QLatin1Char('/') + QString::fromStdString(c.Name)
            + QStringLiteral(".png"));
}

// gtest test names may hold only letters, digits and underscores, so every other character becomes
// '_'. For example, "pen-dash 3" becomes "pen_dash_3".
INSTANTIATE_TEST_SUITE_P(Win32Pictures, CanvasReference, ::testing::ValuesIn(ReadCases()),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) {
        std::string name = info.param.Name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

}  // namespace
