/*
 * Builds one fixed pseudo-random page twice: as plan-script lines and as SVG elements with the
 * same geometry, colours and captions. MakeDenseDrawing draws every value from one seeded
 * generator in a fixed order, so each call returns identical lists. Each shape or caption appends
 * its script block and its SVG element in the same loop step. SvgColour turns the packed colours
 * into SVG hex for the SVG side only.
 */
#pragma once

// The dense page the plan benchmarks paint: 1,200 x 800 units, 2,000 shapes
// and 200 text boxes, as a plan script and, with the same shapes, colours and
// captions, as SVG.

#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <random>

// Shared by the script's Scale line and the SVG width and height; the coordinate ranges below
// subtract margins from these.
constexpr int DenseDrawingWidth = 1200;
constexpr int DenseDrawingHeight = 800;

// TColor is 0x00BBGGRR; SVG wants #RRGGBB.
inline QString SvgColour(unsigned colour)
{
    // Byte order example: 0x00336699 has red 0x99, green 0x66 and blue 0x33, giving "#996633".
    // Each channel is zero-padded to two lowercase hex digits, so 0x05 becomes "05".
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Script holds one plan-script line per entry and Svg one SVG element per entry, both in drawing
// order.
struct DenseDrawing {
    QStringList Script;
    QStringList Svg;
};

// A fixed pseudo-random page: boxes (a quarter with gradients), ellipses,
// circles and lines of several pen widths, then captions in three fonts.
inline DenseDrawing MakeDenseDrawing()
{
    constexpr int Shapes = 2000;
    constexpr int Texts = 200;
    // The fixed seed makes every run paint the same page. Reordering or adding any call to between
    // or colour changes every later value.
    std::mt19937 random(20261212);
    // Inclusive on both ends, so between(1, 3) yields 1, 2 or 3.
    auto between = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Only the low 24 bits are kept, so the top byte is always zero, matching the 0x00BBGGRR
    // layout.
    auto colour = [&random]() { return static_cast<unsigned>(random() & 0xFFFFFF); };
    DenseDrawing d;
    d.Script << QStringLiteral("Scale %1,%2").arg(DenseDrawingWidth).arg(DenseDrawingHeight)
             << QStringLiteral("SetPenColor White") << QStringLiteral("SetBrushColor Black")
             << QStringLiteral("SetLineWidth 1") << QStringLiteral("NewLayer Default,1,0");
    // The SVG starts with a black rectangle over the whole page.
    d.Svg << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">")
                 .arg(DenseDrawingWidth)
                 .arg(DenseDrawingHeight)
          << QStringLiteral("<rect width=\"%1\" height=\"%2\" fill=\"#000000\"/>")
                 .arg(DenseDrawingWidth)
                 .arg(DenseDrawingHeight);
    int gradients = 0;
    for (int i = 0; i < Shapes; ++i) {
        // Kinds cycle box, ellipse, circle, line, giving 500 of each.
        const int kind = i % 4;
        // x stays within 0..1100 and w within 10..100, so x + w never passes 1200; y works the
        // same way against 800.
        const int x = between(0, DenseDrawingWidth - 100);
        const int y = between(0, DenseDrawingHeight - 100);
        const int w = between(10, 100);
        const int h = between(10, 100);
        // Pen, brush and width are drawn for every kind, even lines that use no brush, so each
        // iteration consumes the same values before its kind-specific draws.
        const unsigned pen = colour();
        const unsigned brush = colour();
        const int width = between(1, 3);
        const QString stroke = QStringLiteral("stroke=\"%1\" stroke-width=\"%2\"").arg(SvgColour(pen)).arg(width);
        if (kind == 0) {
            // Only boxes reach here (i % 4 == 0), and i % 8 == 0 picks i = 0, 8, 16 and so on: 250
            // of the 500 boxes.
            const bool gradient = i % 8 == 0;
            d.Script << QStringLiteral("Object Box") << QStringLiteral("  X1=%1").arg(x)
                     << QStringLiteral("  Y1=%1").arg(y) << QStringLiteral("  X2=%1").arg(x + w)
                     << QStringLiteral("  Y2=%1").arg(y + h) << QStringLiteral("  PenColor=%1").arg(pen)
                     << QStringLiteral("  PenWidth=%1").arg(width) << QStringLiteral("  BrushStyle=0")
                     << QStringLiteral("  BrushColor=%1").arg(brush);
            QString fill = SvgColour(brush);
            if (gradient) {
                // This extra draw happens only for gradient boxes and shifts every later random
                // value.
                const unsigned end = colour();
                d.Script << QStringLiteral("  GradientActive=1") << QStringLiteral("  GradientStartColor=%1").arg(brush)
                         << QStringLiteral("  GradientEndColor=%1").arg(end);
                // The gradient definition is emitted just before the rect that references it.
                d.Svg << QStringLiteral("<linearGradient id=\"g%1\"><stop offset=\"0\" stop-color=\"%2\"/>"
                                        "<stop offset=\"1\" stop-color=\"%3\"/></linearGradient>")
                             .arg(gradients)
                             .arg(SvgColour(brush), SvgColour(end));
                // Post-increment gives sequential unique ids: the first gradient is g0, the next
                // g1.
                fill = QStringLiteral("url(#g%1)").arg(gradients++);
            }
            d.Script << QStringLiteral("End");
            d.Svg << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>")
                         .arg(x)
                         .arg(y)
                         .arg(w)
                         .arg(h)
                         .arg(fill, stroke);
        } else if (kind == 1) {
            d.Script << QStringLiteral("Object Ellipse") << QStringLiteral("  X1=%1").arg(x)
                     << QStringLiteral("  Y1=%1").arg(y) << QStringLiteral("  X2=%1").arg(x + w)
                     << QStringLiteral("  Y2=%1").arg(y + h) << QStringLiteral("  PenColor=%1").arg(pen)
                     << QStringLiteral("  PenWidth=%1").arg(width) << QStringLiteral("  BrushStyle=0")
                     << QStringLiteral("  BrushColor=%1").arg(brush) << QStringLiteral("End");
            // SVG ellipses take a centre and radii. For x = 10 and w = 31, cx = 25.5 and rx =
            // 15.5; the doubles keep the half unit.
            d.Svg << QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\" %6/>")
                         .arg(x + w / 2.0)
                         .arg(y + h / 2.0)
                         .arg(w / 2.0)
                         .arg(h / 2.0)
                         .arg(SvgColour(brush), stroke);
        } else if (kind == 2) {
            // h is ignored and the radius is truncated: w = 31 gives r = 15 and centre (x + 15, y
            // + 15). Both outputs use the same integer, so they agree.
            const int r = w / 2;
            d.Script << QStringLiteral("Object Circle") << QStringLiteral("  X=%1").arg(x + r)
                     << QStringLiteral("  Y=%1").arg(y + r) << QStringLiteral("  Radius=%1").arg(r)
                     << QStringLiteral("  PenColor=%1").arg(pen) << QStringLiteral("  PenWidth=%1").arg(width)
                     << QStringLiteral("  BrushStyle=0") << QStringLiteral("  BrushColor=%1").arg(brush)
                     << QStringLiteral("End");
            d.Svg << QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" %5/>")
                         .arg(x + r)
                         .arg(y + r)
                         .arg(r)
                         .arg(SvgColour(brush), stroke);
        } else {
            // Each line runs from the top-left to the bottom-right corner of its box, so every
            // line slopes down and to the right.
            d.Script << QStringLiteral("Object Line") << QStringLiteral("  X1=%1").arg(x)
                     << QStringLiteral("  Y1=%1").arg(y) << QStringLiteral("  X2=%1").arg(x + w)
                     << QStringLiteral("  Y2=%1").arg(y + h) << QStringLiteral("  PenColor=%1").arg(pen)
                     << QStringLiteral("  PenWidth=%1").arg(width) << QStringLiteral("End");
            d.Svg << QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" %5/>")
                         .arg(x)
                         .arg(y)
                         .arg(x + w)
                         .arg(y + h)
                         .arg(stroke);
        }
    }
    // fonts, alignments and anchors are all indexed by i % 3, so Left pairs with start, Center
    // with middle, and Right with end.
    static const char* const fonts[] = {"Liberation Serif", "Liberation Sans", "Liberation Mono"};
    static const char* const alignments[] = {"Left", "Center", "Right"};
    static const char* const anchors[] = {"start", "middle", "end"};
    for (int i = 0; i < Texts; ++i) {
        // Each caption box is 200 x 40, and these ranges keep it inside the page.
        const int x = between(0, DenseDrawingWidth - 200);
        const int y = between(0, DenseDrawingHeight - 40);
        const int size = between(8, 20);
        const unsigned ink = colour();
        const QString caption = QStringLiteral("Caption number %1 of the dense spread").arg(i);
        d.Script << QStringLiteral("Object Text") << QStringLiteral("  X1=%1").arg(x)
                 << QStringLiteral("  Y1=%1").arg(y) << QStringLiteral("  X2=%1").arg(x + 200)
                 << QStringLiteral("  Y2=%1").arg(y + 40) << QStringLiteral("  Caption=%1").arg(caption)
                 << QStringLiteral("  FontName=%1").arg(QLatin1String(fonts[i % 3]))
                 << QStringLiteral("  FontSize=%1").arg(size) << QStringLiteral("  FontColor=%1").arg(ink)
                 << QStringLiteral("  Alignment=%1").arg(QLatin1String(alignments[i % 3]))
                 << QStringLiteral("  BrushStyle=1") << QStringLiteral("  PenStyle=5") << QStringLiteral("End");
        // Puts the SVG anchor at the left edge, middle or right edge of the 200-wide box to match
        // the alignment. For example, i = 4 gives Center and x + 100.
        const int anchorX = x + (i % 3) * 100;
        // The baseline sits size units below the box top. The caption is inserted unescaped; it
        // holds only letters, digits and spaces.
        d.Svg << QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4pt\" fill=\"%5\" "
                                "text-anchor=\"%6\">%7</text>")
                     .arg(anchorX)
                     .arg(y + size)
                     .arg(QLatin1String(fonts[i % 3]))
                     .arg(size)
                     .arg(SvgColour(ink), QLatin1String(anchors[i % 3]), caption);
    }
    d.Svg << QStringLiteral("</svg>");
    return d;
}
