#pragma once
// PNG files of the developer programs' renders. Compressing a page-sized
// image on one core took longer than painting it, so the rows are cut into
// bands that are filtered and compressed side by side; the bands join into the
// one zlib stream every PNG reader expects, each band primed with the end of
// the one before, so the file is about as small as a single stream makes it.

#include <QString>

class QImage;
class QIODevice;

// Writes `image` as an 8-bit PNG: RGB, or RGBA (not premultiplied) where the
// image has an alpha channel. Answers false when the image is null or
// `device` does not take every byte.
[[nodiscard]] bool WritePng(const QImage& image, QIODevice& device);

// WritePng to the file `path`; answers why it could not, empty once written.
[[nodiscard]] QString WritePngFile(const QImage& image, const QString& path);
