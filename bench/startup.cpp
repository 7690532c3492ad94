// Start-up time of a packed book, measured from outside the reader: from the
// process start to the book window being mapped (the window is shown only
// after the whole start-up sequence, so this is also start-up done), for a
// one-spread book and for a book of 50 spreads with about 10 MiB of payload.
// A second benchmark times, in this process, the part no start-up can avoid:
// extracting that payload and expanding the index.
//
// Needs an X server and the built reader beside this program's folder
// (../shell/quirn); the books are packed here, as quirn-pack packs them:
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bench/startup

#include "book/BookPacker.h"
#include "platform/desktop/ScreenCanvas.h"
#include "shell/BookPayload.h"
#include "shell/FileTools.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

QString BuildDir()
{
    return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string());
}

// A random 24-bit picture: it compresses no better than a photograph would.
QByteArray NoiseBmp(int size, std::mt19937& random)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Packs a book of `spreads` spreads; with pictures, each spread carries a
// 256 x 256 background picture (about 200 KiB once compressed).
QString BuildBook(const QString& folder, int spreads, bool pictures)
{
    std::mt19937 random(7);
    const QString source = folder + QStringLiteral("/src");
    QDir().mkpath(source);
    QByteArray index;
    for (int i = 0; i < spreads; ++i) {
        const QByteArray name = "spread" + QByteArray::number(i);
        index += name + ".seb\r\n";
        QByteArray script = "Scale 800,600\r\nSetPenColor Black\r\nNewLayer Default,1,0\r\n";
        if (pictures)
            script += "BackgroundPicture Bitmap,0," + NoiseBmp(256, random).toHex().toUpper() + "\r\n";
        script += "Object Text\r\n  X1=450\r\n  Y1=50\r\n  X2=750\r\n  Y2=100\r\n  Caption=Spread "
            + QByteArray::number(i) + "\r\n  FontSize=20\r\nEnd\r\n";
        WriteFile(source + "/" + name + ".seb", script);
    }
    index += "Template=Classic,00000000FFFFFF\r\n";
    WriteFile(source + "/index.seb", index);

    const QString book = folder + QStringLiteral("/book");
    PackBook(
        {(BuildDir() + QStringLiteral("/shell/quirn")).toStdString(), {}, book.toStdString(), source.toStdString()});
    return book;
}

struct Books {
    QTemporaryDir Folder;
    QString Small;
    QString Large;
    Books()
    {
        QDir().mkpath(Folder.filePath("small"));
        QDir().mkpath(Folder.filePath("large"));
        Small = BuildBook(Folder.filePath("small"), 1, false);
        Large = BuildBook(Folder.filePath("large"), 50, true);
    }
};

Books& TheBooks()
{
    static Books books;
    return books;
}

// The WM_NAME of `window`, empty when it has none.
QByteArray WindowName(xcb_connection_t* connection, xcb_window_t window)
{
    const auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return {};
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

// Starts `book` with a fresh temporary folder and answers the seconds until a
// window named "Frm_main" is mapped.
double SecondsToWindowShown(xcb_connection_t* connection, const QString& book)
{
    QTemporaryDir temp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    QProcess reader;
    reader.setProcessEnvironment(env);
    const auto start = Clock::now();
    reader.start(book, {});
    double seconds = -1;
    while (seconds < 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(connection), &std::free);
        if (!event)
            throw std::runtime_error("lost the X connection");
        if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
            continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (WindowName(connection, map->window) == "Frm_main")
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    reader.kill();
    reader.waitForFinished(5000);
    return seconds;
}

void BM_StartupToWindowShown(benchmark::State& state)
{
    const QString book = state.range(0) == 50 ? TheBooks().Large : TheBooks().Small;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        state.SkipWithError("no X server (run under xvfb-run)");
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    for (auto _ : state)
        state.SetIterationTime(SecondsToWindowShown(connection, book));
    state.counters["payload_MiB"]
        = (QFileInfo(book).size() - QFileInfo(BuildDir() + QStringLiteral("/shell/quirn")).size()) / 1048576.0;
    xcb_disconnect(connection);
}
BENCHMARK(BM_StartupToWindowShown)->Arg(1)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The part of start-up any reader must do: write the payload out and expand
// the index.
void BM_ExtractPayloadAndExpandIndex(benchmark::State& state)
{
    const QString book = TheBooks().Large;
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString workingFolder = folder.path() + QLatin1Char('/');
        TScreenCanvas canvas;
        ExtractPayload(canvas, book, workingFolder);
        ExpandEntry(workingFolder, QStringLiteral("index"));
        canvas.Release();
    }
}
BENCHMARK(BM_ExtractPayloadAndExpandIndex)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
