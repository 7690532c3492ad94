#include "PlanTestSupport.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/Graphic.h"
#include "platform/images/Picture.h"

#include <QDir>
#include <QImage>
#include <QPalette>
#include <QRegion>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A 100 x 100 plan, one unit per pixel, with the script read on its layers.
struct PaintPlan {
    TCorvanPlan Plan;

    explicit PaintPlan(const char* script, QWidget* parent = nullptr) : Plan(parent)
    {
        Plan.resize(100, 100);
        QStringList lines{QStringLiteral("Scale 100,100")};
        lines += ScriptLines(script);
        Plan.SetPlanStrings(lines);
    }
    [[nodiscard]] TColor PixelAt(int x, int y)
    {
        const auto bitmap = Plan.RenderToBitmap();
        return bitmap->Canvas().Pixel(x, y);
    }
};

// Qt fills the widget with `color` before it paints.
void SetBackground(QWidget& widget, QColor color)
{
    QPalette palette;
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Two overlapping boxes, red on layer "A" (listed first) and blue on "B".
const char* const TwoLayers = R"(
NewLayer A,1
NewLayer B,1
Object Box
  Layer=0
  X1=10
  Y1=10
  X2=60
  Y2=60
  BrushStyle=0
  BrushColor=Red
  PenColor=Red
End
Object Box
  Layer=1
  X1=40
  Y1=40
  X2=90
  Y2=90
  BrushStyle=0
  BrushColor=Blue
  PenColor=Blue
End
)";

}  // namespace

TEST(Painting, CurrentLayerIsPaintedLastAndHiddenLayersNotAtAll)
{
    struct Case {
        const char* current;
        const char* hidden;  // nullptr: none
        TColor overlap;  // pixel where both boxes lie
        TColor onlyA;
    };
    const Case cases[] = {
        {"B", nullptr, clBlue, clRed},
        {"A", nullptr, clRed, clRed},  // A comes first but is current
        {"B", "B", clRed, clRed},  // a hidden current layer is not painted
        {"B", "A", clBlue, clBlack},
    };
    for (const Case& c : cases) {
        PaintPlan plan(TwoLayers);
        TPlanLayers& layers = plan.Plan.Layers();
        ASSERT_EQ(layers.FindLayer(u"A")->Count(), 1);
        ASSERT_EQ(layers.FindLayer(u"B")->Count(), 1);
        ASSERT_EQ(layers.FindLayer(u"A")->Objects(0).Brush().Color(), clRed);
        plan.Plan.SetCurrentLayer(layers.FindLayer(QString::fromLatin1(c.current)));
        if (c.hidden)
            layers.FindLayer(QString::fromLatin1(c.hidden))->SetVisible(false);
        EXPECT_EQ(plan.PixelAt(50, 50), c.overlap) << c.current << " hidden " << (c.hidden ? c.hidden : "-");
        EXPECT_EQ(plan.PixelAt(20, 20), c.onlyA) << c.current << " hidden " << (c.hidden ? c.hidden : "-");
        EXPECT_EQ(plan.PixelAt(95, 5), clBlack);  // Color where nothing lies
    }
}

// Band by band, each band clipped to its rows, the pages of the demo book
// (shapes, gradients, text in several code pages, pictures, animations,
// composites) come out as one painting paints them; and the rows of each
// band are final when they are handed over.
TEST(Painting, BandsPaintWhatOnePaintingPaints)
{
    const QDir book(QStringLiteral(QUIRN_SOURCE_DIR "/examples/demo-book"));
    QStringList pages = book.entryList({QStringLiteral("*.seb")}, QDir::Files, QDir::Name);
    pages.removeAll(QStringLiteral("index.seb"));  // the book's list of pages
    ASSERT_GE(pages.size(), 9);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        TCorvanPlan plan;
        plan.SetReadOnly(true);
        plan.LoadFromFile(book.filePath(page));
        plan.resize(plan.ScaleX(), plan.ScaleY());
        const auto whole = plan.RenderToBitmap();
        const QImage& expected = whole->Image();
        for (const int bands : {2, 7}) {
            SCOPED_TRACE(bands);
            std::vector<std::pair<int, int>> handedOver;
            const auto banded = plan.RenderToBitmapInBands(bands, [&](const TBitmap& bitmap, int firstRow, int rows) {
                handedOver.emplace_back(firstRow, rows);
                EXPECT_EQ(bitmap.Image().copy(0, firstRow, bitmap.Width(), rows),
                    expected.copy(0, firstRow, expected.width(), rows));
            });
            EXPECT_EQ(banded->Image(), expected);
            ASSERT_EQ(handedOver.size(), static_cast<size_t>(bands));
            int nextRow = 0;
            for (const auto& [firstRow, rows] : handedOver) {
                EXPECT_EQ(firstRow, nextRow);
                nextRow = firstRow + rows;
            }
            EXPECT_EQ(nextRow, expected.height());
        }
    }
}

TEST(Painting, NothingIsPaintedWhileUpdatesAreSuspended)
{
    PaintPlan plan(TwoLayers);
    plan.Plan.SetColor(clYellow);
    plan.Plan.BeginUpdate();
    const auto bitmap = plan.Plan.RenderToBitmap();
    EXPECT_EQ(bitmap->Width(), 100);
    EXPECT_EQ(bitmap->Height(), 100);
    EXPECT_NE(bitmap->Canvas().Pixel(5, 5), clYellow);
    EXPECT_NE(bitmap->Canvas().Pixel(50, 50), clBlue);
    plan.Plan.EndUpdate();
    EXPECT_EQ(plan.PixelAt(5, 5), clYellow);
}

TEST(Painting, LargerTargetScalesObjectsButNotTheBackgroundPicture)
{
    PaintPlan plan("Object Box\nX1=10\nY1=10\nX2=30\nY2=30\nBrushStyle=0\nBrushColor=Red\nPenColor=Red\nEnd");
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(4, 4));  // white
    plan.Plan.SetBackgroundPicture(picture);

    TBitmap target(200, 200);
    plan.Plan.PaintTo(target.Canvas(), 200, 200);
    TCanvas& canvas = target.Canvas();
    EXPECT_EQ(canvas.Pixel(20, 20), clRed);
    EXPECT_EQ(canvas.Pixel(59, 59), clRed);
    EXPECT_EQ(canvas.Pixel(60, 60), clWhite);  // right and bottom edges excluded
    EXPECT_EQ(canvas.Pixel(99, 99), clWhite);
    EXPECT_EQ(canvas.Pixel(100, 100), clBlack);  // beyond the control's size: Color
    EXPECT_EQ(canvas.Pixel(150, 20), clBlack);
}

TEST(Painting, ChildOfACompositeIsPaintedOnce)
{
    // In xor mode a second painting would undo the first.
    PaintPlan plan(R"(
Object Box
  X1=10
  Y1=10
  X2=90
  Y2=90
  BrushStyle=1
  PenStyle=5
Object Box
  X1=20
  Y1=20
  X2=40
  Y2=40
  PenMode=14
  BrushStyle=0
  BrushColor=White
  PenColor=White
End
End
)");
    ASSERT_EQ(plan.Plan.Layers()[0].Objects(1).Parent(), &plan.Plan.Layers()[0].Objects(0));
    EXPECT_EQ(plan.PixelAt(30, 30), clWhite);
}

TEST(Painting, TransparentPlanShowsItsParentBeneath)
{
    QWidget parent;
    parent.resize(200, 200);
    SetBackground(parent, QColor(0, 128, 0));
    // A sibling before the plan shows through; one after it does not.
    auto paintedSibling = [&parent](QColor color, QRect geometry) {
        auto* sibling = new QWidget(&parent);
        SetBackground(*sibling, color);
        sibling->setGeometry(geometry);
        sibling->setVisible(true);
    };
    paintedSibling(QColor(255, 255, 0), QRect(0, 0, 40, 40));
    PaintPlan plan("Object Box\nX1=50\nY1=50\nX2=70\nY2=70\nBrushStyle=0\nBrushColor=Red\nPenColor=Red\nEnd", &parent);
    paintedSibling(QColor(0, 0, 255), QRect(80, 80, 80, 80));
    plan.Plan.move(20, 20);
    plan.Plan.SetColor(clNavy);

    EXPECT_EQ(plan.PixelAt(90, 90), clNavy);
    plan.Plan.SetTransparent(true);
    EXPECT_EQ(plan.PixelAt(5, 5), clYellow);  // the sibling at parent (25, 25)
    EXPECT_EQ(plan.PixelAt(30, 30), clGreen);  // the parent's own background
    EXPECT_EQ(plan.PixelAt(60, 60), clRed);  // objects still cover it
    EXPECT_EQ(plan.PixelAt(90, 90), clGreen);  // the later sibling is not drawn

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.bmp"));
    plan.Plan.SaveToBitmapFile(file);
    TBitmap saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.Canvas().Pixel(30, 30), clGreen);
}

TEST(Painting, SavingReportsAnUnwritableFile)
{
    PaintPlan plan("");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing/page.bmp"));
    EXPECT_THROW(plan.Plan.SaveToBitmapFile(file), EGraphicError);
}

TEST(Painting, ControlPaintFiresAfterPaint)
{
    PaintPlan plan("Object Box\nX1=0\nY1=0\nX2=50\nY2=50\nBrushStyle=0\nBrushColor=Red\nPenColor=Red\nEnd");
    int painted = 0;
    plan.Plan.OnAfterPaint = [&painted](TCorvanPlan&) { ++painted; };
    const QImage image = plan.Plan.grab().toImage();
    EXPECT_GT(painted, 0);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(70, 70), QColor(0, 0, 0));
}

TEST(Painting, APartialRepaintGivesTheWholePaintsPixelsInsideItsRegion)
{
    // Shapes, text and a gradient cross the edges of the repainted region, so
    // every clipped shortcut is seen at an edge; over a parent too, whose
    // picture beneath is rendered only inside the region.
    const char* const script = R"(
Object Ellipse
  X1=5
  Y1=10
  X2=60
  Y2=55
  PenWidth=3
  BrushStyle=0
  BrushColor=Red
  PenColor=Yellow
End
Object Circle
  X=70
  Y=70
  Radius=22
  PenStyle=1
  BrushStyle=0
  BrushColor=Blue
  PenColor=White
End
Object Box
  X1=40
  Y1=5
  X2=95
  Y2=45
  BrushStyle=0
  GradientActive=1
  GradientStartColor=Lime
  GradientEndColor=Purple
End
Object Box
  X1=15
  Y1=35
  X2=75
  Y2=62
  PenStyle=2
  BrushStyle=1
  PenColor=Silver
End
Object Ellipse
  X1=45
  Y1=30
  X2=98
  Y2=58
  PenStyle=3
  BrushStyle=1
  PenColor=Olive
End
Object Line
  X1=0
  Y1=90
  X2=99
  Y2=20
  PenWidth=2
  PenColor=Aqua
End
Object Text
  X1=10
  Y1=60
  X2=90
  Y2=95
  Caption=Words that wrap across the edge of the region
  FontSize=12
  FontColor=Fuchsia
  BrushStyle=1
  PenStyle=5
End
)";
    const QRegion region = QRegion(23, 17, 31, 29) + QRegion(48, 52, 37, 21);
    for (const bool transparent : {false, true}) {
        QWidget parent;
        parent.resize(140, 140);
        SetBackground(parent, QColor(0, 128, 0));
        auto* sibling = new QWidget(&parent);
        sibling->setGeometry(0, 0, 60, 60);
        SetBackground(*sibling, QColor(255, 255, 0));
        PaintPlan plan(script, &parent);
        plan.Plan.move(20, 20);
        plan.Plan.SetTransparent(transparent);

        const QImage whole = plan.Plan.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage partial(whole.size(), QImage::Format_RGB32);
        partial.fill(Qt::magenta);
        // render() puts the region's top-left corner at the offset given.
        plan.Plan.render(&partial, region.boundingRect().topLeft(), region);
        int differing = 0;
        for (const QRect& r : region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differing += partial.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << (transparent ? "transparent" : "opaque");
    }
}
