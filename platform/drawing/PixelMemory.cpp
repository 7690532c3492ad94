#include "platform/drawing/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace {

constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
constexpr std::uintptr_t SmallPage = 4096;

struct Mapping {
    void* Start = nullptr;
    std::size_t Length = 0;
};

// `length` bytes starting on a 2 MiB boundary, so that the kernel can back
// whole 2 MiB stretches of it with huge pages, with every page taken at once.
Mapping MapPixels(std::size_t length)
{
    length = (length + SmallPage - 1) & ~(SmallPage - 1);
    // A last stretch that is nearly whole is rounded up to a huge page: a
    // little more memory for far fewer faults.
    const std::size_t wholeStretches = (length + HugePage - 1) & ~(HugePage - 1);
    if (length >= HugePage && wholeStretches - length <= length / 8)
        length = wholeStretches;
    const std::size_t padded = length + HugePage;
    void* raw = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + HugePage - 1) & ~(HugePage - 1);
    if (start > base)
        munmap(raw, start - base);
    const std::uintptr_t end = start + length;
    if (base + padded > end)
        munmap(reinterpret_cast<void*>(end), base + padded - end);
        // Both are requests only: without them the pages come one fault at a time.
#ifdef MADV_HUGEPAGE
    if (length >= HugePage)
        madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(reinterpret_cast<void*>(start), length, MADV_POPULATE_WRITE);
#endif
    return {reinterpret_cast<void*>(start), length};
}

// Called by Qt when the last image sharing the pixels goes; takes back the
// ownership NewPixelImage handed over.
void Unmap(void* info)
{
    const std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(info));
    munmap(mapping->Start, mapping->Length);
}

}  // namespace

QImage NewPixelImage(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Qt's own row length: whole 32-bit words.
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    // Sizes Qt itself refuses are left to Qt to refuse.
    if (depth <= 0 || bytesPerLine > std::numeric_limits<int>::max())
        return QImage(size, format);
    const qint64 bytes = bytesPerLine * size.height();
    if (bytes < LargePixelBytes || bytes > std::numeric_limits<int>::max())
        return QImage(size, format);
    const Mapping mapping = MapPixels(static_cast<std::size_t>(bytes));
    if (!mapping.Start)
        return {};
    auto owner = std::make_unique<Mapping>(mapping);
    QImage image(
        static_cast<uchar*>(mapping.Start), size.width(), size.height(), bytesPerLine, format, &Unmap, owner.get());
    if (image.isNull()) {
        munmap(mapping.Start, mapping.Length);
        return {};
    }
    owner.release();  // Unmap owns it now
    return image;
}
