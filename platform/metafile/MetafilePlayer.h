#pragma once

// Internal to the metafile graphic: reading the headers of Windows metafiles
// (WMF, with or without the placeable header) and enhanced metafiles (EMF),
// and playing their records onto a canvas. The record handlers live in
// WmfPlayer.cpp and EmfPlayer.cpp; the state they share in
// MetafileDeviceContext.

#include "platform/drawing/Forward.h"
#include "platform/metafile/MetafileReader.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class MetafileDeviceContext;
struct MetafileBrush;

enum class MetafileFormat { Wmf, Emf };

// What the headers say about a file.
struct MetafileLayout {
    MetafileFormat Format = MetafileFormat::Wmf;
    std::size_t FirstRecord = 0;  // byte offset
    // The picture's frame in the metafile's device units; it is scaled onto
    // the rectangle the picture is drawn into.
    QRectF Frame;
    QSize Size;  // pixels at 96 dots per inch; empty when the file gives none
    QSizeF DevicePixelsPerMm{96 / 25.4, 96 / 25.4};
    std::size_t ObjectSlots = 0;
};

// The layout of a WMF or EMF file; nullopt for anything else. Only the headers
// and the first record are checked: damage later on stops playback there.
[[nodiscard]] std::optional<MetafileLayout> ReadMetafileLayout(const MetafileReader& file);
// Plays the records up to the end record or the first damaged one.
void PlayMetafile(const MetafileReader& file, const MetafileLayout& layout, TCanvas& canvas, const TRect& target);

// Per format.
[[nodiscard]] std::optional<MetafileLayout> ReadWmfLayout(const MetafileReader& file);
[[nodiscard]] std::optional<MetafileLayout> ReadEmfLayout(const MetafileReader& file);
void PlayWmf(const MetafileReader& file, const MetafileLayout& layout, TCanvas& canvas, const TRect& target);
void PlayEmf(const MetafileReader& file, const MetafileLayout& layout, TCanvas& canvas, const TRect& target);

// A device-independent bitmap of a record: its header with colour table or
// masks, and its pixels. Null when it cannot be read.
struct MetafileDib {
    QImage Image;
    bool BottomUp = true;  // rows stored bottom first, as DIB coordinates count them
};
[[nodiscard]] MetafileDib DecodeDib(const MetafileReader& info, const MetafileReader& bits);
// A packed DIB: the header, colour table and pixels in one run of bytes.
[[nodiscard]] MetafileDib DecodePackedDib(const MetafileReader& dib);

// A brush tiling the bitmap (BS_DIBPATTERN); an ordinary white brush when the
// bitmap cannot be read.
[[nodiscard]] MetafileBrush DibPatternBrush(const MetafileDib& dib);

enum class DibOrigin { TopLeft, BottomLeft };
// The part of a bitmap a record draws, as the record gives it: any 32-bit
// values, a negative extent counting back from the corner.
struct DibSource {
    std::int64_t X = 0;
    std::int64_t Y = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
};
// Draws `source` of the bitmap (in bitmap coordinates counted from `origin`)
// stretched onto the logical rectangle `dest`.
void DrawDib(MetafileDeviceContext& dc, const QRectF& dest, const MetafileDib& dib, DibSource source, DibOrigin origin);

// Record handler tables are sorted by record number (Id), so playback finds a
// record's handler by binary search.
template <typename Handler, std::size_t N>
constexpr bool SortedById(const std::array<Handler, N>& table)
{
    return std::is_sorted(table.begin(), table.end(), [](const Handler& a, const Handler& b) { return a.Id < b.Id; });
}

// The handler of record number `id`; nullptr when the table has none.
template <typename Handler, std::size_t N>
const Handler* FindHandler(const std::array<Handler, N>& table, std::uint32_t id)
{
    const auto it
        = std::lower_bound(table.begin(), table.end(), id, [](const Handler& h, std::uint32_t v) { return h.Id < v; });
    return it != table.end() && it->Id == id ? &*it : nullptr;
}
