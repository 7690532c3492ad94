// Reading and painting a page of 200 captions whose bytes are Shift-JIS
// (double-byte letters, a CJK face) beside the same page in Windows-1252: the
// code page a caption is decoded with should cost next to nothing.
//
//   text_codepages [benchmark options]

#include "bench/QtBenchmarkMain.h"
#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"

#include <QApplication>
#include <QByteArray>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

namespace {

constexpr int PageWidth = 1200;
constexpr int PageHeight = 800;
constexpr int Columns = 20;
constexpr int Rows = 10;

struct PageText {
    const char* FontName;
    int Charset;
    const char* CodePage;
    const char* Caption;  // UTF-8, encoded into the code page for the script
};

// Both captions take 34 bytes in their code page.
const PageText Western{"Arial", 0, "windows-1252", "\u201CQuirn\u201D pages cost \u20AC5 each\u2026 ok now"};
const PageText Japanese{"MS Gothic", 128, "Shift_JIS",
    "\u543E\u8F29\u306F\u732B\u3067\u3042\u308B\u3002"
    "\u540D\u524D\u306F\u307E\u3060\u7121\u3044\u3002 A"};

// The page as the file holds it: 200 text blocks in a grid, each with a caption
// of its code page's bytes.
QByteArray MakePage(const PageText& text)
{
    QStringEncoder encode(text.CodePage);
    const QByteArray caption = encode(QString::fromUtf8(text.Caption));
    QByteArray page = "Scale 1200,800\nSetPenColor White\nSetBrushColor Black\nSetLineWidth 1\nNewLayer Default,1,0\n";
    const int cellWidth = PageWidth / Columns;
    const int cellHeight = PageHeight / Rows;
    for (int i = 0; i < Columns * Rows; ++i) {
        const int x = i % Columns * cellWidth;
        const int y = i / Columns * cellHeight;
        page += "Object Text\n  X1=" + QByteArray::number(x) + "\n  Y1=" + QByteArray::number(y)
            + "\n  X2=" + QByteArray::number(x + cellWidth) + "\n  Y2=" + QByteArray::number(y + cellHeight)
            + "\n  FontName=" + text.FontName + "\n  FontCharset=" + QByteArray::number(text.Charset)
            + "\n  FontSize=10\n  FontColor=White\n  Alignment=Left\n  Caption=" + caption + "\nEnd\n";
    }
    return page;
}

void ReadAndPaintPage(benchmark::State& state, const PageText& text)
{
    const QByteArray page = MakePage(text);
    TCorvanPlan plan;
    plan.SetReadOnly(true);
    plan.resize(PageWidth, PageHeight);
    for (auto _ : state) {
        plan.SetPlanStrings(TCorvanPlan::SplitScriptText(page));
        const auto bitmap = plan.RenderToBitmap();
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
    state.counters["texts"] = plan.Layers()[0].Count();
}
BENCHMARK_CAPTURE(ReadAndPaintPage, windows_1252, Western)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndPaintPage, shift_jis, Japanese)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
