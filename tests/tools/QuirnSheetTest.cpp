
/*
 * Tests the sheet tool by running it and the render tool as child processes on the demo book,
 * writing PNGs into a temporary folder and comparing the pixels. The first test checks that a
 * three-column sheet has the size its gaps and captions predict. It also checks that each cell
 * matches plan-render's own image of that spread, over the part the reader shows. The second test
 * only requires that labels change the image without changing its size. The third builds a
 * two-file book and expects exit status 2 and no sheet file.
 */
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The trailing slash lets a spread name plus ".seb" be appended directly.
const QString DemoBook = QStringLiteral(QUIRN_SOURCE_DIR "/examples/demo-book/");
// The demo's spreads in index order, and its page colour (the template's).
const QStringList DemoSpreads
    = {"cover", "spread1", "spread2", "spread3", "spread4", "spread5", "spread6", "spread7", "back"};
const QString DemoPageColour = QStringLiteral("15202559");
// The sheet's layout: a gap around every cell, the name under it.
constexpr int Gap = 16;
constexpr int CaptionHeight = 24;

int RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 120000 ms; a timeout or an abnormal exit gives -1, so the assertions against 0
    // or 2 fail instead of passing on a stale code.
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The reader shows the cover's right half and the back's left half only.
QRect ShownPart(int index, QSize spread)
{
    // With an odd width the right half takes the extra column: width 101 gives half 50, so the
    // cover's shown part starts at x 50 and is 51 wide.
    const int half = spread.width() / 2;
    if (index == 0)
        return {half, 0, spread.width() - half, spread.height()};
    if (index == DemoSpreads.size() - 1)
        return {0, 0, half, spread.height()};
    return {QPoint(0, 0), spread};
}

TEST(QuirnSheet, EveryCellIsTheSpreadAsPlanRenderPaintsIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString sheetFile = temp.filePath("sheet.png");
    ASSERT_EQ(RunTool(QUIRN_SHEET, {"--columns", "3", "--no-labels", DemoBook, sheetFile}), 0);
    const QImage sheet = QImage(sheetFile).convertToFormat(QImage::Format_RGB32);

    const QString firstFile = temp.filePath("cover.png");
    ASSERT_EQ(RunTool(PLAN_RENDER, {"--color", DemoPageColour, DemoBook + "cover.seb", firstFile}), 0);
    const QSize spread = QImage(firstFile).size();
    // Nine spreads in three columns make three rows; each cell is spread plus Gap across, and
    // spread plus CaptionHeight plus Gap down.
    EXPECT_EQ(sheet.size(), QSize(Gap + 3 * (spread.width() + Gap), Gap + 3 * (spread.height() + CaptionHeight + Gap)));

    for (int i = 0; i < DemoSpreads.size(); ++i) {
        const QString file = temp.filePath(DemoSpreads[i] + ".png");
        ASSERT_EQ(RunTool(PLAN_RENDER, {"--color", DemoPageColour, DemoBook + DemoSpreads[i] + ".seb", file}), 0);
        const QImage expected = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), spread) << DemoSpreads[i].toStdString();
        // Index 4 lands in column 1, row 1: x = Gap + (w + Gap), y = Gap + (h + CaptionHeight +
        // Gap).
        const QPoint cell(
            Gap + (i % 3) * (spread.width() + Gap), Gap + (i / 3) * (spread.height() + CaptionHeight + Gap));
        const QRect shown = ShownPart(i, spread);
        EXPECT_EQ(sheet.copy(shown.translated(cell)), expected.copy(shown)) << DemoSpreads[i].toStdString();
    }
}

TEST(QuirnSheet, LinksGetLabels)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    ASSERT_EQ(RunTool(QUIRN_SHEET, {"--no-labels", DemoBook, temp.filePath("plain.png")}), 0);
    ASSERT_EQ(RunTool(QUIRN_SHEET, {DemoBook, temp.filePath("labelled.png")}), 0);
    const QImage plain(temp.filePath("plain.png"));
    const QImage labelled(temp.filePath("labelled.png"));
    ASSERT_EQ(plain.size(), labelled.size());
    EXPECT_NE(plain, labelled);
}

TEST(QuirnSheet, ABookTheReaderDoesNotOpenMakesNoSheet)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(temp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("index.seb", "cover.seb\nTemplate=Plain,00000000FFFFFF\n");
    write("cover.seb", "Scale 5000,300\nNewLayer Default,1,0\n");
    const QString sheetFile = temp.filePath("sheet.png");
    // Status 2 alone is not enough: the sheet file must not have been created either.
    EXPECT_EQ(RunTool(QUIRN_SHEET, {temp.path(), sheetFile}), 2);
    EXPECT_FALSE(QFile::exists(sheetFile));
}

}  // namespace
