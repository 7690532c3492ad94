/*
 * Tests the page-image helpers. They cover reading the page colour from a template string,
 * splitting a rendered spread into two half-page bitmaps with grey on a cover's outer side, and
 * painting blank paper. They also check rotating the three cached spreads (previous, current,
 * next) as the reader moves, drawing the book inside a grey surround, and rendering a spread
 * script through TCorvanPlan. The Slots helper stamps each slot's pixels with 1000 or 2000 plus a
 * spread index, so a test can read back which spread each slot shows.
 */
#include "render/PageImages.h"

#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/GraphicsObjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The grey is taken once in QRgb form to compare against At, which always reports opaque pixels.
const QRgb Grey = ToQRgb(clGray);

QRgb At(const TBitmap& bitmap, int x, int y)
{
    // Forcing the alpha byte to 0xFF makes comparisons ignore whether the image format keeps
    // alpha.
    return bitmap.Image().pixel(x, y) | 0xFF000000u;
}

void Fill(TBitmap& bitmap, QRgb colour)
{
    // Pixels are written straight into the scan lines as 32-bit QRgb values.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            reinterpret_cast<QRgb*>(bitmap.ScanLine(y))[x] = colour;
}

// --- The page colour -------------------------------------------------------------

TEST(PageColour, DigitsFromTheNinthCharacterAreTheColour)
{
    // The first 8 characters are skipped; the rest is read as a hexadecimal colour value.
    EXPECT_EQ(PageColourFromTemplate(QStringLiteral("00000000FFFFFF")), clWhite);
    // The first 8 characters do not matter; red is the low byte.
    EXPECT_EQ(PageColourFromTemplate(QStringLiteral("Classic!0000ff")), clRed);
    // The value 0xE7F8FF has FF in its low byte as red, F8 as green and E7 as blue.
    EXPECT_EQ(PageColourFromTemplate(QStringLiteral("00000000E7F8FF")), RGBToColor(0xFF, 0xF8, 0xE7));
}

TEST(PageColour, TextThatIsNoHexadecimalNumberIsRefused)
{
    // Refused texts include an empty string, the 8-character prefix alone, letters, a space, a 0x
    // prefix, a minus sign and a nine-digit number.
    for (const char* text :
        {"", "00000000", "00000000white", "00000000 FFFFFF", "000000000xFF", "00000000-1", "00000000123456789"}) {
        EXPECT_THROW((void)PageColourFromTemplate(QString::fromLatin1(text)), std::runtime_error) << text;
    }
}

// --- Splitting a rendered spread ------------------------------------------------

// A 9 x 2 spread whose column x has colour x + 1: halves are 4 wide, column 8
// (the odd last one) is never shown.
TBitmap ColumnSpread()
{
    // Column x gets blue x + 1, so a pixel's blue value names the column it came from.
    TBitmap spread(9, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x)
            reinterpret_cast<QRgb*>(spread.ScanLine(y))[x] = qRgb(0, 0, x + 1);
    return spread;
}

// A first-column value of 0 means grey; otherwise it is the blue value expected at x = 0.
struct SplitCase {
    const char* name;
    int index;
    int pageCount;
    int leftFirstColumn;  // colour of the left half's first column; 0 for grey
    int rightFirstColumn;
};
class SplitSpreadTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitSpreadTest, CoversKeepOneHalf)
{
    const SplitCase c = GetParam();
    const TBitmap spread = ColumnSpread();
    TBitmap left(4, 2);
    TBitmap right(4, 2);
    // clGray is the colour of any half-page that no part of the spread reaches.
    SplitSpread(spread, c.index, c.pageCount, clGray, left, right);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // For example, a left value of 1 means the left half shows spread columns 0 to 3 (blue
            // 1 to 4), and a right value of 5 means columns 4 to 7 (blue 5 to 8).
            const QRgb wantLeft = c.leftFirstColumn ? qRgb(0, 0, c.leftFirstColumn + x) : Grey;
            const QRgb wantRight = c.rightFirstColumn ? qRgb(0, 0, c.rightFirstColumn + x) : Grey;
            EXPECT_EQ(At(left, x, y), wantLeft) << c.name << " left " << x << "," << y;
            EXPECT_EQ(At(right, x, y), wantRight) << c.name << " right " << x << "," << y;
        }
    }
}

// The front cover greys its left half and the back cover its right half. A single spread counts as
// a front cover. Each case is named by its index.
INSTANTIATE_TEST_SUITE_P(Spreads, SplitSpreadTest,
    ::testing::Values(SplitCase{"front cover", 0, 5, 0, 5}, SplitCase{"inner", 2, 5, 1, 5},
        SplitCase{"back cover", 4, 5, 1, 0}, SplitCase{"only spread is a cover", 0, 1, 0, 5}),
    [](const auto& info) { return std::to_string(info.index); });

// A spread that cannot be rendered is plain paper where its render would be.
TEST(BlankSpread, PaperWhereARenderWouldShow)
{
    // Here a nonzero first-column value only flags "paper expected".
    const QRgb paper = qRgb(0xFF, 0xFF, 0xE0);
    for (const SplitCase& c : {SplitCase{"front cover", 0, 5, 0, 1}, SplitCase{"inner", 2, 5, 1, 1},
             SplitCase{"back cover", 4, 5, 1, 0}, SplitCase{"only spread", 0, 1, 0, 1}}) {
        TBitmap left(4, 2);
        TBitmap right(4, 2);
        // The paper colour goes in as a colour value while grey stays clGray, so the two can be
        // told apart.
        BlankSpread(c.index, c.pageCount, FromQRgb(paper), clGray, left, right);
        EXPECT_EQ(At(left, 3, 1), c.leftFirstColumn ? paper : Grey) << c.name;
        EXPECT_EQ(At(right, 0, 0), c.rightFirstColumn ? paper : Grey) << c.name;
    }
}

TEST(SplitSpread, PartsTheRenderDoesNotCoverAreGrey)
{
    // Index 1 of 3 is an inner spread, so both halves take from the render.
    TBitmap spread(5, 1);  // smaller than the book: the right half has 1 column, 1 row
    Fill(spread, qRgb(1, 2, 3));
    TBitmap left(4, 2);
    TBitmap right(4, 2);
    // The left half receives columns 0 to 3 of row 0; the right half receives only column 4 of row
    // 0; everything else stays grey.
    SplitSpread(spread, 1, 3, clGray, left, right);
    EXPECT_EQ(At(left, 3, 0), qRgb(1, 2, 3));
    EXPECT_EQ(At(left, 0, 1), Grey);
    // Column 4 of the 5-column render is the right half's only source pixel.
    EXPECT_EQ(At(right, 0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(At(right, 1, 0), Grey);
}

// --- Keeping three spreads ------------------------------------------------------

// Each slot is marked with the spread its images show: pixel (0, 0) of the
// left half holds 1000 + index, of the right half 2000 + index.
struct Slots {
    // 1 x 1 bitmaps are enough, since only pixel (0, 0) carries the mark.
    TBitmap Left[3] = {TBitmap(1, 1), TBitmap(1, 1), TBitmap(1, 1)};  // previous, current, next
    TBitmap Right[3] = {TBitmap(1, 1), TBitmap(1, 1), TBitmap(1, 1)};

    // The order is previous, current, next, each as left then right.
    HalfPages Pages() { return {Left[0], Right[0], Left[1], Right[1], Left[2], Right[2]}; }
    void Mark(int slot, int index)
    {
        // The integer mark is stored as the pixel value; At adds alpha and Shows masks it off
        // again, so marks up to 2099 survive.
        Fill(Left[slot], 1000 + index);
        Fill(Right[slot], 2000 + index);
    }
    [[nodiscard]] int Shows(int slot) const
    {
        const int left = static_cast<int>(At(Left[slot], 0, 0) & 0xFFFFFF) - 1000;
        const int right = static_cast<int>(At(Right[slot], 0, 0) & 0xFFFFFF) - 2000;
        // A slot whose halves disagree reports -100, so a half-moved slot fails the comparison.
        return left == right ? left : -100;
    }
};

// In the cases, lastMove is 2 for forward moves, 1 for backward moves and 0 for opening and
// jumping.
struct MoveCase {
    const char* name;
    int pageCount;
    int lastMove;
    int currentPage;
    std::vector<int> before;  // spreads shown by previous, current, next before the call
    std::vector<int> after;
    std::vector<int> rendered;  // spreads rendered, in order
};
class UpdateHalfPagesTest : public ::testing::TestWithParam<MoveCase> { };

TEST_P(UpdateHalfPagesTest, KeepsTheSpreadsAroundTheCurrentOne)
{
    const MoveCase c = GetParam();
    Slots cache;
    for (int slot = 0; slot < 3; ++slot)
        cache.Mark(slot, c.before[slot]);
    std::vector<int> rendered;
    // The render callback records each index it is asked for and stamps both halves with that
    // index.
    UpdateHalfPages(cache.Pages(), static_cast<SpreadMove>(c.lastMove), c.currentPage, c.pageCount,
        [&](TBitmap& left, TBitmap& right, int index) {
            rendered.push_back(index);
            Fill(left, 1000 + index);
            Fill(right, 2000 + index);
        });
    // Comparing the render order shows which slots were reused instead of rendered again.
    EXPECT_EQ(rendered, c.rendered) << c.name;
    EXPECT_EQ((std::vector<int>{cache.Shows(0), cache.Shows(1), cache.Shows(2)}), c.after) << c.name;
}

// 99 is far from any index in the cases, so a stale slot is easy to spot.
constexpr int None = 99;  // a slot not yet rendered

// Moving forward from {0, 1, 2} to spread 2 shifts the slots to {1, 2, 3} and renders only 3. At
// the back cover, next wraps to 0; at the front cover, previous wraps to 4. A jump renders only
// the current spread and leaves the neighbours alone.
INSTANTIATE_TEST_SUITE_P(Moves, UpdateHalfPagesTest,
    ::testing::Values(MoveCase{"open", 5, 0, 0, {None, None, None}, {None, 0, None}, {0}},
        MoveCase{"forward", 5, 2, 2, {0, 1, 2}, {1, 2, 3}, {3}},
        MoveCase{"forward onto back cover", 5, 2, 4, {2, 3, 4}, {3, 4, 0}, {0}},
        MoveCase{"backward", 5, 1, 2, {2, 3, 4}, {1, 2, 3}, {1}},
        MoveCase{"backward onto front cover", 5, 1, 0, {0, 1, 2}, {4, 0, 1}, {4}},
        MoveCase{"jump", 5, 0, 3, {0, 1, 2}, {0, 3, 2}, {3}},
        MoveCase{"one spread", 1, 0, 0, {None, None, None}, {None, 0, None}, {0}},
        MoveCase{"two spreads, back", 2, 2, 1, {1, 0, 1}, {0, 1, 0}, {0}}),
    [](const auto& info) { return std::to_string(info.index); });

struct NeighbourCase {
    const char* name;
    int pageCount;
    int currentPage;
    std::vector<int> after;  // spreads shown by previous, current, next
    std::vector<int> rendered;  // spreads rendered, in order
};
class RenderNeighboursTest : public ::testing::TestWithParam<NeighbourCase> { };

TEST_P(RenderNeighboursTest, RendersEachOtherSpreadOnce)
{
    const NeighbourCase c = GetParam();
    Slots cache;
    // The neighbour slots start unrendered, so any slot the call skips still shows 99.
    cache.Mark(0, None);
    cache.Mark(1, c.currentPage);
    cache.Mark(2, None);
    std::vector<int> rendered;
    // Neighbours wrap around the book: from the front cover of 5, previous is 4. With one spread
    // both neighbours show the current one without rendering. With two spreads the one other
    // spread is rendered once yet fills both neighbour slots.
    RenderNeighbours(cache.Pages(), c.currentPage, c.pageCount, [&](TBitmap& left, TBitmap& right, int index) {
        rendered.push_back(index);
        Fill(left, 1000 + index);
        Fill(right, 2000 + index);
    });
    EXPECT_EQ(rendered, c.rendered) << c.name;
    EXPECT_EQ((std::vector<int>{cache.Shows(0), cache.Shows(1), cache.Shows(2)}), c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Books, RenderNeighboursTest,
    ::testing::Values(NeighbourCase{"front cover", 5, 0, {4, 0, 1}, {4, 1}},
        NeighbourCase{"inside", 5, 3, {2, 3, 4}, {2, 4}}, NeighbourCase{"one spread", 1, 0, {0, 0, 0}, {}},
        NeighbourCase{"two spreads, front", 2, 0, {1, 0, 1}, {1}},
        NeighbourCase{"two spreads, back", 2, 1, {0, 1, 0}, {0}}),
    [](const auto& info) { return std::to_string(info.index); });

// --- Drawing the book -----------------------------------------------------------

// A 20 x 12 window with a 10 x 6 book at (5, 3):
//   rows 0-2 and 8-10 and columns 0-4 and 14-18 are strips; the book's last
//   column (14) and row (8) lie under strips and are drawn over by the images.
class DrawBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A black background shows any pixel that DrawBook leaves untouched.
        Fill(Window, qRgb(0, 0, 0));
        Fill(Left, qRgb(255, 0, 0));
        Fill(Right, qRgb(0, 255, 0));
    }

    TBitmap Window{20, 12};
    TBitmap Left{5, 6};
    TBitmap Right{5, 6};
};

TEST_F(DrawBookTest, DrawsTheSpreadInsideTheGreySurround)
{
    // The left image covers columns 5 to 9 and the right image columns 10 to 14, from row 3 to row
    // 8.
    DrawBook(Window.Canvas(), {20, 12}, {5, 3}, clGray, &Left, &Right);
    Window.Canvas().Release();
    EXPECT_EQ(At(Window, 0, 0), Grey);
    EXPECT_EQ(At(Window, 4, 5), Grey);
    EXPECT_EQ(At(Window, 15, 5), Grey);
    EXPECT_EQ(At(Window, 10, 9), Grey);
    EXPECT_EQ(At(Window, 5, 3), qRgb(255, 0, 0));
    // (9, 8) and (14, 8) lie on the book's last row and column, under the strips, yet show the
    // images, so the images are drawn after the strips.
    EXPECT_EQ(At(Window, 9, 8), qRgb(255, 0, 0));
    EXPECT_EQ(At(Window, 10, 3), qRgb(0, 255, 0));
    EXPECT_EQ(At(Window, 14, 8), qRgb(0, 255, 0));
}

TEST_F(DrawBookTest, WithoutImagesOnlyTheStripsArePainted)
{
    DrawBook(Window.Canvas(), {20, 12}, {5, 3}, clGray, nullptr, nullptr);
    // The turn step fills its own strips with the brush left behind.
    EXPECT_EQ(Window.Canvas().Brush().Color(), clGray);
    Window.Canvas().Release();
    EXPECT_EQ(At(Window, 0, 0), Grey);
    EXPECT_EQ(At(Window, 2, 6), Grey);
    EXPECT_EQ(At(Window, 16, 6), Grey);
    // Without images the book's area keeps its earlier black.
    for (const QPoint inside : {QPoint(5, 3), QPoint(9, 5), QPoint(13, 7)})
        EXPECT_EQ(At(Window, inside.x(), inside.y()), qRgb(0, 0, 0)) << inside.x() << "," << inside.y();
}

// --- Rendering through the plan component --------------------------------------

class RenderSpreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // The 8 x 4 plan matches the script's "Scale 8,4", so each 4 x 4 half-page maps onto half
        // of the plan.
        Plan.setGeometry(0, 0, 8, 4);
        // A white plan colour gives the untouched right page its expected white.
        Plan.SetColor(clWhite);
    }

    // Expansion writes `script` as the spread's ".seb", or nothing when empty.
    SpreadSource Source(QByteArray script)
    {
        // The expansion step writes the script named after the spread, so an empty script produces
        // the missing-file case.
        return {[this, script](const QString& name) {
                    if (script.isEmpty())
                        return;
                    QFile file(WorkingFolder() + name + QStringLiteral(".seb"));
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(script);
                },
            Plan, WorkingFolder(), Pages};
    }
    [[nodiscard]] QString WorkingFolder() const { return Folder.path() + QLatin1Char('/'); }
    [[nodiscard]] QStringList LeftOver() const { return QDir(Folder.path()).entryList(QDir::Files); }

    QTemporaryDir Folder;
    QWidget Parent;
    TCorvanPlan Plan{&Parent};
    // Spread index 1 is "inner", which is why the missing-script message must name inner.seb.
    QStringList Pages{QStringLiteral("cover"), QStringLiteral("inner"), QStringLiteral("back")};
    TBitmap Scratch;
    TBitmap Left{4, 4};
    TBitmap Right{4, 4};
};

TEST_F(RenderSpreadTest, RendersTheSpreadAndLeavesNoTemporaryFile)
{
    // A red box over the left page only.
    RenderSpread(Source("Scale 8,4\r\nSetPenColor Red\r\nObject Box\r\n  X1=0\r\n  Y1=0\r\n  X2=4\r\n  Y2=4\r\n"
                        "  BrushColor=Red\r\n  BrushStyle=0\r\nEnd\r\n"),
        Scratch, 1, clGray, Left, Right);
    // The box spans x 0 to 4 of the 8-wide plan, so it colours only the left half-page.
    EXPECT_EQ(At(Left, 1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(At(Right, 2, 2), qRgb(255, 255, 255));
    // Scratch takes the plan's width as the spread is rendered into it.
    EXPECT_EQ(Scratch.Width(), 8);
    // No file left in the working folder shows that the written .seb was removed after rendering.
    EXPECT_TRUE(LeftOver().isEmpty()) << LeftOver().join(' ').toStdString();
}

TEST_F(RenderSpreadTest, MissingScriptRaisesAndKeepsTheImages)
{
    // The left image is pre-filled so that its survival shows the images are written only when
    // rendering succeeds.
    Fill(Left, qRgb(1, 2, 3));
    try {
        RenderSpread(Source(QByteArray()), Scratch, 1, clGray, Left, Right);
        FAIL() << "no error for a missing script";
    } catch (const ECorvanPlanException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("inner.seb"))) << e.what();
    }
    EXPECT_EQ(At(Left, 0, 0), qRgb(1, 2, 3));
    EXPECT_TRUE(LeftOver().isEmpty());
}

}  // namespace
