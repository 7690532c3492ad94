#pragma once
// PNG files of the developer programs' renders. Compressing a page-sized
// image on one core took longer than painting it, so the rows are cut into
// bands compressed side by side (see PngBand.h). The rows can be handed over
// while the rest of the image is still being painted: the bands they fill are
// compressed on the other cores meanwhile.

#include <QSize>
#include <QString>

#include <memory>

class QImage;
class QIODevice;

// Writes an 8-bit PNG of `size` from rows handed over from the top down:
// RGB, or RGBA (not premultiplied) where the first rows have an alpha
// channel, at the first rows' resolution.
class PngWriter {
public:
    explicit PngWriter(QSize size);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The next rows of the image, below those handed over before; rows past
    // its height are left out. The writer keeps a shallow copy: changing
    // `rows` afterwards leaves what it has unchanged.
    void AddRows(const QImage& rows);

    // Compresses what is left on every core and writes the file. Answers
    // false when rows are missing or of another width, memory ran out, or
    // `device` does not take every byte.
    [[nodiscard]] bool Finish(QIODevice& device);

private:
    struct State;
    std::unique_ptr<State> FState;
};

// Writes `image` as a PNG in one go; answers false when the image is null
// or `device` does not take every byte.
[[nodiscard]] bool WritePng(const QImage& image, QIODevice& device);

// Finishes `writer` into the file `path`, which keeps what it held unless the
// whole file could be written; answers why it could not, empty once written.
[[nodiscard]] QString FinishPngFile(PngWriter& writer, const QString& path);

// WritePng to the file `path`, as FinishPngFile does.
[[nodiscard]] QString WritePngFile(const QImage& image, const QString& path);
