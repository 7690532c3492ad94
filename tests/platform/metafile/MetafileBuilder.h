/*
 * Assembles WMF and EMF byte streams for tests: ByteWriter appends little-endian integers, Dib24
 * builds a 24-bit bitmap for image records, and WmfBuilder and EmfBuilder each append records to a
 * private ByteWriter through typed helpers, or raw bytes for damaged input. Records build up
 * through chained calls. Only the file calls (Plain, Placeable, File) add the end-of-file record
 * and the header, whose size fields are computed from the records so far. So those calls come
 * last, and they can be repeated on the same builder.
 */
#pragma once

// Builds WMF and EMF files record by record, so tests state the calls a
// metafile records rather than hex dumps. Colours are COLORREFs (red in the
// low byte), the same encoding as TColor.

#include "platform/drawing/Forward.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Little-endian bytes.
class ByteWriter {
public:
    // Wider writes are split into bytes, low byte first, so U32(0x11223344) appends 44 33 22 11.
    ByteWriter& U8(std::uint8_t v)
    {
        FBytes.append(static_cast<char>(v));
        return *this;
    }
    ByteWriter& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    ByteWriter& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // Signed values are written as their two's complement, so I16(-1) gives FF FF.
    ByteWriter& I16(int v) { return U16(static_cast<std::uint16_t>(v)); }
    ByteWriter& I32(int v) { return U32(static_cast<std::uint32_t>(v)); }
    ByteWriter& Raw(const QByteArray& bytes)
    {
        FBytes.append(bytes);
        return *this;
    }
    // Pads with zero bytes until the whole buffer, not the last field, is a multiple of the given
    // size, so callers use it on a buffer that starts at the alignment point.
    ByteWriter& PadTo(qsizetype multiple)
    {
        while (FBytes.size() % multiple != 0)
            U8(0);
        return *this;
    }
    [[nodiscard]] const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};

// A 24-bit bottom-up DIB (BITMAPINFOHEADER and pixels), rows given top first.
inline QByteArray Dib24(int width, const std::vector<std::vector<TColor>>& rowsTopFirst)
{
    ByteWriter w;
    const int height = static_cast<int>(rowsTopFirst.size());
    // The 40-byte header has a positive height, which marks the rows as stored bottom-up, with 24
    // bits per pixel and no compression.
    w.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
    // Rows are written in reverse, so the given top row lands last, as the bottom-up layout needs.
    for (auto row = rowsTopFirst.rbegin(); row != rowsTopFirst.rend(); ++row) {
        const qsizetype start = w.Bytes().size();
        for (const TColor c : *row)
            w.U8((c >> 16) & 0xFF).U8((c >> 8) & 0xFF).U8(c & 0xFF);  // blue, green, red
        // Each row is padded to four bytes from its own start; a width of 5 gives 15 bytes of
        // pixels and 1 byte of padding.
        while ((w.Bytes().size() - start) % 4 != 0)
            w.U8(0);
    }
    return w.Bytes();
}

// Parameters are given in the order the file stores them (last argument first).
class WmfBuilder {
public:
    WmfBuilder& Record(std::uint16_t function, const QByteArray& params)
    {
        // The size field counts 16-bit words: 3 for the size and function fields plus the
        // parameters, so a record with two parameter words has size 5. The params must therefore
        // have an even length.
        FRecords.U32(static_cast<std::uint32_t>(3 + params.size() / 2)).U16(function).Raw(params);
        return *this;
    }
    // Bytes as they are, for damaged records.
    WmfBuilder& Raw(const QByteArray& bytes)
    {
        FRecords.Raw(bytes);
        return *this;
    }
    WmfBuilder& Words(std::uint16_t function, std::initializer_list<int> words)
    {
        ByteWriter p;
        for (const int word : words)
            p.I16(word);
        return Record(function, p.Bytes());
    }
    // Arguments reach Words reversed, so SetWindowOrg(x, y) stores y and then x.
    WmfBuilder& SetWindowOrg(int x, int y) { return Words(0x020B, {y, x}); }
    WmfBuilder& SetWindowExt(int x, int y) { return Words(0x020C, {y, x}); }
    // A colour is split into its low and high 16-bit words, which together store the COLORREF as
    // one little-endian 32-bit value.
    WmfBuilder& SetTextColor(TColor c) { return Words(0x0209, {c & 0xFFFF, (c >> 16) & 0xFFFF}); }
    WmfBuilder& SetBkColor(TColor c) { return Words(0x0201, {c & 0xFFFF, (c >> 16) & 0xFFFF}); }
    WmfBuilder& SetBkMode(int mode) { return Words(0x0102, {mode}); }
    WmfBuilder& SetTextAlign(int align) { return Words(0x012E, {align}); }
    WmfBuilder& CreatePen(int style, int width, TColor c)
    {
        return Words(0x02FA, {style, width, 0, c & 0xFFFF, (c >> 16) & 0xFFFF});
    }
    WmfBuilder& CreateBrush(int style, TColor c, int hatch = 0)
    {
        return Words(0x02FC, {style, c & 0xFFFF, (c >> 16) & 0xFFFF, hatch});
    }
    WmfBuilder& CreateFont(int height, const char* face)
    {
        ByteWriter p;
        p.I16(height).I16(0).I16(0).I16(0).I16(400).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
        // The face name follows a fixed block of five 16-bit values and eight bytes. It ends with
        // a zero byte and is padded to an even length, so the word count in Record comes out
        // whole.
        p.Raw(QByteArray(face)).U8(0).PadTo(2);
        return Record(0x02FB, p.Bytes());
    }
    WmfBuilder& SelectObject(int index) { return Words(0x012D, {index}); }
    WmfBuilder& SaveDC() { return Words(0x001E, {}); }
    WmfBuilder& RestoreDC(int level) { return Words(0x0127, {level}); }
    WmfBuilder& MoveTo(int x, int y) { return Words(0x0214, {y, x}); }
    WmfBuilder& LineTo(int x, int y) { return Words(0x0213, {y, x}); }
    WmfBuilder& Rectangle(int l, int t, int r, int b) { return Words(0x041B, {b, r, t, l}); }
    WmfBuilder& IntersectClipRect(int l, int t, int r, int b) { return Words(0x0416, {b, r, t, l}); }
    WmfBuilder& Pie(int l, int t, int r, int b, QPoint start, QPoint end)
    {
        return Words(0x081A, {end.y(), end.x(), start.y(), start.x(), b, r, t, l});
    }
    WmfBuilder& PolyPolygon(const std::vector<std::vector<QPoint>>& rings)
    {
        ByteWriter p;
        // Stores the ring count, then each ring's point count, then all points; unlike the
        // single-point records, each point is stored x before y.
        p.U16(static_cast<std::uint16_t>(rings.size()));
        for (const auto& ring : rings)
            p.U16(static_cast<std::uint16_t>(ring.size()));
        for (const auto& ring : rings)
            for (const QPoint& pt : ring)
                p.I16(pt.x()).I16(pt.y());
        return Record(0x0538, p.Bytes());
    }
    WmfBuilder& TextOut(int x, int y, const QByteArray& text)
    {
        ByteWriter p;
        // The byte count comes first. The text is padded to an even length before y and x, so
        // odd-length text keeps the coordinates on word boundaries.
        p.U16(static_cast<std::uint16_t>(text.size())).Raw(text).PadTo(2).I16(y).I16(x);
        return Record(0x0521, p.Bytes());
    }
    WmfBuilder& DibCreatePatternBrush(const QByteArray& dib)
    {
        ByteWriter p;
        p.U16(5).U16(0).Raw(dib);  // BS_DIBPATTERN, DIB_RGB_COLORS
        return Record(0x0142, p.Bytes());
    }
    // StretchDIB with SRCCOPY of the whole bitmap.
    WmfBuilder& StretchDib(int x, int y, int w, int h, int srcW, int srcH, const QByteArray& dib)
    {
        ByteWriter p;
        // The raster operation is one 32-bit value. The remaining fields run from the last
        // argument back to the first, with the source origin fixed at 0, 0, and the bitmap
        // follows.
        p.U32(0x00CC0020).U16(0).I16(srcH).I16(srcW).I16(0).I16(0).I16(h).I16(w).I16(y).I16(x).Raw(dib);
        return Record(0x0F43, p.Bytes());
    }
    // The records so far; EOF is added by the file calls.
    [[nodiscard]] const QByteArray& Records() const { return FRecords.Bytes(); }

    // A file without placeable header.
    [[nodiscard]] QByteArray Plain(int objectSlots = 16) const
    {
        ByteWriter w;
        const QByteArray body = BodyWithEof();
        // The header sizes are in words, so a file holding only the 6-byte end record is (18 + 6)
        // / 2 = 12 words.
        w.U16(1)
            .U16(9)
            .U16(0x0300)
            .U32(static_cast<std::uint32_t>((18 + body.size()) / 2))
            .U16(objectSlots)
            .U32(16)
            .U16(0);
        return w.Raw(body).Bytes();
    }
    // A placeable file with bounds left, top, right, bottom in 1/inch units.
    [[nodiscard]] QByteArray Placeable(int l, int t, int r, int b, int inch, int objectSlots = 16) const
    {
        ByteWriter w;
        // The 22-byte placeable header goes in front of the plain file.
        w.U32(0x9AC6CDD7).U16(0).I16(l).I16(t).I16(r).I16(b).U16(inch).U32(0).U16(0);  // checksum left 0
        return w.Raw(Plain(objectSlots)).Bytes();
    }

private:
    [[nodiscard]] QByteArray BodyWithEof() const
    {
        ByteWriter eof;
        // The end record is 3 words long, with function 0.
        eof.U32(3).U16(0);
        return Records() + eof.Bytes();
    }

    ByteWriter FRecords;
};

class EmfBuilder {
public:
    EmfBuilder& Record(std::uint32_t type, const QByteArray& fields)
    {
        ByteWriter w;
        // The size field counts the whole record in bytes: the 8 of type and size, plus the
        // fields.
        w.U32(type).U32(static_cast<std::uint32_t>(8 + fields.size())).Raw(fields);
        FRecords.Raw(w.Bytes());
        return *this;
    }
    // Bytes as they are, for damaged records.
    EmfBuilder& Raw(const QByteArray& bytes)
    {
        FRecords.Raw(bytes);
        return *this;
    }
    EmfBuilder& Ints(std::uint32_t type, std::initializer_list<int> fields)
    {
        ByteWriter p;
        for (const int field : fields)
            p.I32(field);
        return Record(type, p.Bytes());
    }
    EmfBuilder& SetMapMode(int mode) { return Ints(17, {mode}); }
    EmfBuilder& SetWindowExt(int x, int y) { return Ints(9, {x, y}); }
    EmfBuilder& SetViewportExt(int x, int y) { return Ints(11, {x, y}); }
    EmfBuilder& SetTextColor(TColor c) { return Ints(24, {c}); }
    EmfBuilder& SetBkMode(int mode) { return Ints(18, {mode}); }
    EmfBuilder& CreatePen(int index, int style, int width, TColor c) { return Ints(38, {index, style, width, 0, c}); }
    EmfBuilder& CreateBrush(int index, int style, TColor c, int hatch = 0)
    {
        return Ints(39, {index, style, c, hatch});
    }
    EmfBuilder& CreateFont(int index, int height, const QString& face)
    {
        ByteWriter p;
        p.I32(index).I32(height).I32(0).I32(0).I32(0).I32(400).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
        for (int i = 0; i < 32; ++i)
            p.U16(i < face.size() ? face[i].unicode() : 0);
        return Record(82, p.Bytes());
    }
    EmfBuilder& SelectObject(std::uint32_t index) { return Ints(37, {static_cast<int>(index)}); }
    EmfBuilder& SaveDC() { return Ints(33, {}); }
    EmfBuilder& RestoreDC(int level) { return Ints(34, {level}); }
    EmfBuilder& MoveTo(int x, int y) { return Ints(27, {x, y}); }
    EmfBuilder& LineTo(int x, int y) { return Ints(54, {x, y}); }
    EmfBuilder& Rectangle(int l, int t, int r, int b) { return Ints(43, {l, t, r, b}); }
    EmfBuilder& Polygon16(const std::vector<QPoint>& points, std::uint32_t count)
    {
        ByteWriter p;
        // The count is taken as given rather than from the points, so a record can claim more or
        // fewer points than it carries.
        p.I32(0).I32(0).I32(0).I32(0).U32(count);
        for (const QPoint& pt : points)
            p.I16(pt.x()).I16(pt.y());
        return Record(86, p.Bytes());
    }
    EmfBuilder& ExtTextOutW(int x, int y, const QString& text)
    {
        // 76 is the record's own 8-byte header plus the 68 bytes of fixed fields written below, so
        // the text starts right after them.
        constexpr int StringOffset = 76;
        ByteWriter p;
        p.I32(0).I32(0).I32(0).I32(0).U32(1).U32(0).U32(0);  // bounds, GM_COMPATIBLE, scales
        p.I32(x).I32(y).U32(static_cast<std::uint32_t>(text.size())).U32(StringOffset).U32(0);
        p.I32(0).I32(0).I32(0).I32(0).U32(0);  // rectangle, no spacing array
        for (const QChar c : text)
            p.U16(c.unicode());
        p.PadTo(4);
        return Record(84, p.Bytes());
    }
    // STRETCHDIBITS with SRCCOPY of the whole bitmap.
    EmfBuilder& StretchDiBits(
        int x, int y, int w, int h, int srcW, int srcH, const QByteArray& dib, int srcX = 0, int srcY = 0)
    {
        constexpr int InfoSize = 40;
        // The bitmap header sits 80 bytes from the record start (8 header bytes plus 72 bytes of
        // fixed fields), and its pixels follow its 40 bytes, at 120. The pixel size assumes a DIB
        // with a 40-byte header and no colour table, as Dib24 makes.
        constexpr int InfoOffset = 80;
        ByteWriter p;
        p.I32(0).I32(0).I32(0).I32(0).I32(x).I32(y).I32(srcX).I32(srcY).I32(srcW).I32(srcH);
        p.U32(InfoOffset)
            .U32(InfoSize)
            .U32(InfoOffset + InfoSize)
            .U32(static_cast<std::uint32_t>(dib.size() - InfoSize));
        p.U32(0).U32(0x00CC0020).I32(w).I32(h).Raw(dib).PadTo(4);
        return Record(81, p.Bytes());
    }
    [[nodiscard]] const QByteArray& Records() const { return FRecords.Bytes(); }

    // A file whose frame is left, top, right, bottom in 0.01 mm, on a
    // reference device of 96 dots per inch.
    [[nodiscard]] QByteArray File(int l, int t, int r, int b, int handles = 16) const
    {
        ByteWriter eof;
        // The end record holds five 32-bit values, hence its size of 20 bytes.
        eof.U32(14).U32(20).U32(0).U32(16).U32(20);
        const QByteArray body = Records() + eof.Bytes();
        // 88 bytes of header fields are written below; the file size counts them plus all records.
        constexpr int HeaderSize = 88;
        ByteWriter w;
        w.U32(1).U32(HeaderSize).I32(0).I32(0).I32(0).I32(0).I32(l).I32(t).I32(r).I32(b);
        w.U32(0x464D4520).U32(0x10000).U32(static_cast<std::uint32_t>(HeaderSize + body.size())).U32(0);
        w.U16(static_cast<std::uint16_t>(handles)).U16(0).U32(0).U32(0).U32(0);
        // 960 pixels over 254 millimetres comes to 96 pixels per 25.4 mm, that is, per inch.
        w.I32(960).I32(960).I32(254).I32(254);  // 96 dots per inch
        return w.Raw(body).Bytes();
    }

private:
    ByteWriter FRecords;
};
