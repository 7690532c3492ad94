// Animated GIF pictures on a plan: composing a frame, decoding the file, and
// one animation tick on a live 1,200 x 800 page against repainting the page.
//
//   picture_animation [benchmark options]
//
// Two GIF files: one generated here (400 x 300, a full first frame, then 99
// frames of 40 x 30 at changing places, each left in place, every third with
// a transparent index), and the muybridge file of the test data. Giflib's own
// DGifSlurp of the same bytes gives the scale for the decoding figures.
//
// The live page is the dense drawing of plan_paint with one AniGif box of
// 200 x 150 over it, shown on the offscreen platform; a tick advances the
// frame and repaints the box, as the animation timer does. "over_parent" puts
// the plan, transparent, on a window that paints an image, as the book does.

#include "bench/DenseDrawing.h"
#include "bench/QtBenchmarkMain.h"
#include "plan/CorvanPlan.h"
#include "plan/PlanUtils.h"
#include "plan/objects/AniGif.h"
#include "plan/objects/PlanObject.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "platform/images/GifImage.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int GifWidth = 400;
constexpr int GifHeight = 300;
constexpr int GifFrames = 100;
constexpr int PatchWidth = 40;
constexpr int PatchHeight = 30;
constexpr int TransparentIndex = 0;

// The AniGif box on the live page, in plan units (pixels at 1,200 x 800).
const QRect GifBox(500, 325, 200, 150);

enum class GifSource { Generated, Muybridge };

// Frees a writer left behind by an error.
struct GifWriterCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct GifReaderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

int AppendToByteArray(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
    return count;
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("writing the GIF failed at ") + what);
}

void PutFrame(GifFileType* gif, int left, int top, int width, int height, int disposal, int transparentIndex,
    std::vector<GifByteType>& pixels)
{
    GraphicsControlBlock control{};
    control.DisposalMode = disposal;
    control.DelayTime = 10;
    control.TransparentColor = transparentIndex;
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension) == GIF_OK, "graphic control");
    Check(EGifPutImageDesc(gif, left, top, width, height, false, nullptr) == GIF_OK, "image descriptor");
    // Giflib masks the row to the table's bit depth in place: 8 bits, no change.
    for (int y = 0; y < height; ++y)
        Check(EGifPutLine(gif, pixels.data() + static_cast<std::ptrdiff_t>(y) * width, width) == GIF_OK, "pixel row");
}

// 400 x 300, 256 colours: a full first frame, then 99 patches of 40 x 30
// walking over the screen, disposal 1; every third patch has a transparent
// index, with a diagonal stripe of it.
QByteArray MakeAnimatedGif()
{
    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, GifWriterCloser> file(EGifOpen(&bytes, AppendToByteArray, &error));
    Check(file != nullptr, "open");
    GifFileType* gif = file.get();

    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = GifColorType{
            static_cast<GifByteType>(i), static_cast<GifByteType>(i * 7), static_cast<GifByteType>(255 - i)};
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> table(
        GifMakeMapObject(256, colours), GifFreeMapObject);
    Check(table != nullptr, "colour table");
    EGifSetGifVersion(gif, true);
    Check(EGifPutScreenDesc(gif, GifWidth, GifHeight, 8, 0, table.get()) == GIF_OK, "screen descriptor");

    std::vector<GifByteType> screen(static_cast<std::size_t>(GifWidth) * GifHeight);
    for (int y = 0; y < GifHeight; ++y)
        for (int x = 0; x < GifWidth; ++x)
            screen[static_cast<std::size_t>(y) * GifWidth + static_cast<std::size_t>(x)]
                = static_cast<GifByteType>(1 + (x / 8 + y / 6) % 255);
    PutFrame(gif, 0, 0, GifWidth, GifHeight, 1, NO_TRANSPARENT_COLOR, screen);

    std::vector<GifByteType> patch(static_cast<std::size_t>(PatchWidth) * PatchHeight);
    for (int frame = 1; frame < GifFrames; ++frame) {
        const bool transparent = frame % 3 == 0;
        for (int y = 0; y < PatchHeight; ++y)
            for (int x = 0; x < PatchWidth; ++x)
                patch[static_cast<std::size_t>(y) * PatchWidth + static_cast<std::size_t>(x)]
                    = transparent && (x + y) % 5 == 0 ? TransparentIndex
                                                      : static_cast<GifByteType>(1 + (frame * 13 + x + y) % 255);
        const int left = frame * 53 % (GifWidth - PatchWidth);
        const int top = frame * 37 % (GifHeight - PatchHeight);
        PutFrame(
            gif, left, top, PatchWidth, PatchHeight, 1, transparent ? TransparentIndex : NO_TRANSPARENT_COLOR, patch);
    }
    // Closing writes the trailer.
    Check(EGifCloseFile(file.release(), &error) == GIF_OK, "trailer");
    return bytes;
}

QByteArray ReadTestGif(const char* name)
{
    QFile file(QStringLiteral(QUIRN_SOURCE_DIR "/tests/testdata/gif/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing test file ") + name);
    return file.readAll();
}

const QByteArray& GifBytes(GifSource source)
{
    static const QByteArray generated = MakeAnimatedGif();
    static const QByteArray muybridge = ReadTestGif("wuffs-muybridge.gif");
    return source == GifSource::Generated ? generated : muybridge;
}

// The block of an AniGif object holding `gif` in `box`.
QStringList AniGifBlock(const QByteArray& gif, const QRect& box)
{
    return {QStringLiteral("Object AniGif"), QStringLiteral("  X1=%1").arg(box.left()),
        QStringLiteral("  Y1=%1").arg(box.top()), QStringLiteral("  X2=%1").arg(box.left() + box.width()),
        QStringLiteral("  Y2=%1").arg(box.top() + box.height()), QStringLiteral("  Graphic=") + StreamToHex(gif),
        QStringLiteral("End")};
}

// Every object of every layer.
std::vector<TPlanObject*> PlanObjects(const TCorvanPlan& plan)
{
    std::vector<TPlanObject*> objects;
    for (int i = 0; i < plan.Layers().Count(); ++i)
        for (int j = 0; j < plan.Layers()[i].Count(); ++j)
            objects.push_back(&plan.Layers()[i].Objects(j));
    return objects;
}

TPlanAniGif& OnlyAniGif(const TCorvanPlan& plan)
{
    std::vector<TPlanAniGif*> found;
    for (TPlanObject* object : PlanObjects(plan))
        if (auto* gif = dynamic_cast<TPlanAniGif*>(object))
            found.push_back(gif);
    if (found.size() != 1)
        throw std::logic_error("expected one AniGif on the plan");
    return *found.front();
}

// How many objects have bounds that meet `area`: the ones a repaint of it
// has to draw.
int ObjectsMeeting(const TCorvanPlan& plan, const QRect& area)
{
    const std::vector<TPlanObject*> objects = PlanObjects(plan);
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
        [&area](const TPlanObject* object) { return object->GetBounds().ToQRect().intersects(area); }));
}

// --- Composing and decoding -----------------------------------------------------

void GetFrameBitmapOfLastFrame(benchmark::State& state, GifSource source)
{
    const QByteArray& gif = GifBytes(source);
    TCorvanPlan plan;
    // The frames are chosen here, not by the animation timer.
    plan.SetOptions(TPlanOptions());
    plan.resize(GifWidth, GifHeight);
    plan.SetPlanStrings(QStringList{QStringLiteral("Scale %1,%2").arg(GifWidth).arg(GifHeight)}
        + AniGifBlock(gif, QRect(0, 0, GifWidth, GifHeight)));
    const TPlanAniGif& object = OnlyAniGif(plan);
    const int last = object.Image().FrameCount() - 1;
    for (auto _ : state) {
        std::optional<TColor> transColor;
        const std::unique_ptr<TBitmap> bitmap = object.GetFrameBitmap(last, transColor);
        benchmark::DoNotOptimize(bitmap->ScanLine(0));
    }
    state.counters["frames"] = last + 1;
}
BENCHMARK_CAPTURE(GetFrameBitmapOfLastFrame, generated, GifSource::Generated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GetFrameBitmapOfLastFrame, muybridge, GifSource::Muybridge)->Unit(benchmark::kMillisecond);

// Decoding into frames of 32-bit pixels, as a picture object does when its
// block is read.
void DecodeTGifImage(benchmark::State& state, GifSource source)
{
    const QByteArray& gif = GifBytes(source);
    for (auto _ : state) {
        TGifImage image;
        if (!image.LoadFromStream(gif)) {
            state.SkipWithError("the GIF did not decode");
            break;
        }
        benchmark::DoNotOptimize(image.FrameCount());
    }
}
BENCHMARK_CAPTURE(DecodeTGifImage, generated, GifSource::Generated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeTGifImage, muybridge, GifSource::Muybridge)->Unit(benchmark::kMillisecond);

struct SlurpSource {
    const QByteArray& Bytes;
    qsizetype Offset = 0;
};

int ReadSlurpSource(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* source = static_cast<SlurpSource*>(gif->UserData);
    const int n = static_cast<int>(std::min<qsizetype>(count, source->Bytes.size() - source->Offset));
    std::memcpy(buffer, source->Bytes.constData() + source->Offset, static_cast<std::size_t>(n));
    source->Offset += n;
    return n;
}

// Giflib alone: every frame's colour indices, no colours and no composing.
void GiflibSlurp(benchmark::State& state, GifSource source)
{
    const QByteArray& gif = GifBytes(source);
    for (auto _ : state) {
        SlurpSource input{gif};
        int error = 0;
        const std::unique_ptr<GifFileType, GifReaderCloser> file(DGifOpen(&input, ReadSlurpSource, &error));
        if (!file || DGifSlurp(file.get()) != GIF_OK) {
            state.SkipWithError("giflib could not read the GIF");
            break;
        }
        benchmark::DoNotOptimize(file->SavedImages);
    }
}
BENCHMARK_CAPTURE(GiflibSlurp, generated, GifSource::Generated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiflibSlurp, muybridge, GifSource::Muybridge)->Unit(benchmark::kMillisecond);

// --- One tick on a live page ----------------------------------------------------

enum class Backdrop { Opaque, OverParent };

// The book window beneath a transparent plan: it paints an image over its
// whole area.
class ImageWindow : public QWidget {
public:
    explicit ImageWindow(QImage image) : FImage(std::move(image)) { resize(FImage.size()); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), FImage, event->rect());
    }

private:
    QImage FImage;
};

QImage WindowImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF);
    }
    return image;
}

// The dense page with the AniGif box, shown: a window of its own, or a
// transparent child of an image window with a margin around it.
class LivePage {
public:
    explicit LivePage(Backdrop backdrop)
    {
        constexpr int Margin = 40;
        if (backdrop == Backdrop::OverParent) {
            FWindow = std::make_unique<ImageWindow>(
                WindowImage(DenseDrawingWidth + 2 * Margin, DenseDrawingHeight + 2 * Margin));
            FPlan = new TCorvanPlan(FWindow.get());
            FPlan->setGeometry(Margin, Margin, DenseDrawingWidth, DenseDrawingHeight);
            FPlan->SetTransparent(true);
        } else {
            auto plan = std::make_unique<TCorvanPlan>();
            FPlan = plan.get();
            FWindow = std::move(plan);
            FPlan->resize(DenseDrawingWidth, DenseDrawingHeight);
        }
        FPlan->SetOptions(TPlanOptions());
        FPlan->SetReadOnly(true);
        FPlan->SetPlanStrings(MakeDenseDrawing().Script + AniGifBlock(GifBytes(GifSource::Generated), GifBox));
        FWindow->show();
        // The first exposure paints everything; what follows is measured alone.
        QApplication::processEvents();
        FGif = &OnlyAniGif(*FPlan);
    }

    TCorvanPlan& Plan() { return *FPlan; }
    TPlanAniGif& Gif() { return *FGif; }

private:
    // The top-level widget: the plan itself, or the image window owning it.
    std::unique_ptr<QWidget> FWindow;
    TCorvanPlan* FPlan = nullptr;
    TPlanAniGif* FGif = nullptr;
};

// A timer tick: the next frame, and the repaint of the object's own area.
void AniGifTick(benchmark::State& state, Backdrop backdrop)
{
    LivePage page(backdrop);
    const QRect area = page.Gif().GetBounds().ToQRect();
    for (auto _ : state) {
        page.Gif().Blink(nullptr);
        page.Plan().repaint(area);
    }
    state.counters["area_pixels"] = area.width() * area.height();
    state.counters["objects_in_area"] = ObjectsMeeting(page.Plan(), area);
}
BENCHMARK_CAPTURE(AniGifTick, opaque, Backdrop::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AniGifTick, over_parent, Backdrop::OverParent)->Unit(benchmark::kMillisecond);

// The same frame step, then the whole page repainted.
void FullPageRepaint(benchmark::State& state, Backdrop backdrop)
{
    LivePage page(backdrop);
    for (auto _ : state) {
        page.Gif().Blink(nullptr);
        page.Plan().repaint();
    }
}
BENCHMARK_CAPTURE(FullPageRepaint, opaque, Backdrop::Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullPageRepaint, over_parent, Backdrop::OverParent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
