#pragma once
// Window-sized pixel buffers are the reader's largest allocations, and the
// first write to each 4 KiB page of fresh memory is a page fault: some 2,000
// of them for one 1,920 x 1,080 image, tens of milliseconds on a virtual
// machine. Large images that live long therefore get a mapping of their own
// whose pages are all taken in one request, backed by 2 MiB pages where the system grants them
// on request (transparent huge pages in "madvise" mode), and given back to the
// system as soon as the last image sharing it goes.

#include <QImage>
#include <QSize>

// An image of `size` in `format` whose pixels are not initialised; a null
// image when it cannot be had. Images under LargePixelBytes are Qt's own.
[[nodiscard]] QImage NewPixelImage(QSize size, QImage::Format format);

// From this many bytes of pixels on, an image gets its own mapping.
inline constexpr qsizetype LargePixelBytes = qsizetype(256) << 10;
