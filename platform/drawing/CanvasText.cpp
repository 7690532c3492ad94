// Text of TCanvas: fonts sized in pixels from points at 96 dots per inch, so a
// size gives the same pixel height on every device; cells filled with the
// brush colour only when the brush is solid; formatted text laid out line by
// line here so that alignment, clipping and opaque cells follow the same
// rules as single-run text. "&" is never treated as a mnemonic prefix.

#include "platform/drawing/Canvas.h"
#include "platform/drawing/Fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool OpaqueCells(const TBrush& brush)
{
    return brush.Style() == TBrushStyle::Solid && !brush.Bitmap();
}

// Tabs become spaces up to the next stop, every 8 average character widths.
QString ExpandTabs(const QString& line, const QFontMetrics& fm)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    const int stop = std::max(1, 8 * fm.averageCharWidth());
    QString out;
    for (QChar c : line) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        const int next = (fm.horizontalAdvance(out) / stop + 1) * stop;
        do
            out += QLatin1Char(' ');
        while (fm.horizontalAdvance(out) < next);
    }
    return out;
}

// Lines of `paragraph` no wider than `width`, broken only where line-breaking
// rules allow (after spaces, between CJK characters). A word wider than the
// line is never split: it stands alone on a longer line and the clip cuts it.
std::vector<QString> WrapParagraph(const QString& paragraph, const QFont& font, int width)
{
    std::vector<QString> lines;
    if (paragraph.isEmpty()) {
        lines.emplace_back();
        return lines;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QString WithoutTrailingSpaces(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

}  // namespace

QSize TCanvas::TextExtent(const QString& text)
{
    const QFontMetrics fm(ToQFont(FFont));
    return QSize(fm.horizontalAdvance(text), fm.height());
}

int TCanvas::TextAscent()
{
    return QFontMetrics(ToQFont(FFont)).ascent();
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    const QFont font = ToQFont(FFont);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    FPenPos = QPoint(x + width, y);
    if (Width() <= 0 || Height() <= 0 || text.isEmpty())
        return;
    QPainter& painter = Painter();
    painter.save();
    painter.translate(x, y);
    if (FFont.Escapement() != 0)
        painter.rotate(-(FFont.Escapement() / 10.0));  // counter-clockwise on screen; any int negates as a double
    if (OpaqueCells(FBrush))
        painter.fillRect(QRect(0, 0, width, fm.height()), ToQColor(FBrush.Color()));
    painter.setFont(font);
    painter.setPen(ToQColor(FFont.Color()));
    painter.drawText(0, fm.ascent(), text);
    painter.restore();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const QString& text)
{
    if (Width() <= 0 || Height() <= 0)
        return;
    QPainter& painter = Painter();
    painter.save();
    painter.setClipRect(r.ToQRect(), FClip ? Qt::IntersectClip : Qt::ReplaceClip);
    // The whole rectangle is the text's background here, as with clipped opaque text.
    if (OpaqueCells(FBrush))
        painter.fillRect(r.ToQRect(), ToQColor(FBrush.Color()));
    const TBrush brush = FBrush;
    FBrush.SetStyle(TBrushStyle::Clear);
    TextOut(x, y, text);
    FBrush = brush;
    painter.restore();
}

int TCanvas::DrawText(TRect& r, const QString& text, TTextFlags flags)
{
    const QFont font = ToQFont(FFont);
    const QFontMetrics fm(font);
    const int lineHeight = fm.height();

    std::vector<QString> lines;
    if (flags.testFlag(TTextFlag::SingleLine)) {
        QString line = text;
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        lines.push_back(line);
    } else {
        QString normalized = text;
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
            if (flags.testFlag(TTextFlag::WordBreak)) {
                for (QString& line : WrapParagraph(paragraph, font, r.Width()))
                    lines.push_back(std::move(line));
            } else {
                lines.push_back(paragraph);
            }
        }
    }
    if (flags.testFlag(TTextFlag::ExpandTabs))
        for (QString& line : lines)
            line = ExpandTabs(line, fm);
    if (text.isEmpty())
        lines.clear();

    const int totalHeight = static_cast<int>(lines.size()) * lineHeight;
    int top = r.Top;
    if (flags.testFlag(TTextFlag::SingleLine)) {
        if (flags.testFlag(TTextFlag::VCenter))
            top = r.Top + (r.Height() - lineHeight) / 2;
        else if (flags.testFlag(TTextFlag::Bottom))
            top = r.Bottom - lineHeight;
    }
    if (flags.testFlag(TTextFlag::CalcRect)) {
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, fm.horizontalAdvance(WithoutTrailingSpaces(line)));
        // Wrapped lines keep the width, unless a word that cannot be split is wider.
        if (!flags.testFlag(TTextFlag::WordBreak) || lines.size() <= 1 || widest > r.Width())
            r.Right = r.Left + widest;
        r.Bottom = r.Top + totalHeight;
        return totalHeight;
    }
    if (lines.empty())
        return 0;
    if (Width() <= 0 || Height() <= 0)
        return top - r.Top + totalHeight;

    QPainter& painter = Painter();
    painter.save();
    if (!flags.testFlag(TTextFlag::NoClip))
        painter.setClipRect(r.ToQRect(), FClip ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setFont(font);
    const QColor textColor = ToQColor(FFont.Color());
    const bool opaque = OpaqueCells(FBrush);
    const QColor background = ToQColor(FBrush.Color());
    // Measuring a line shapes it a second time: left-aligned lines over a
    // clear brush need no width.
    const bool measured = opaque || flags.testFlag(TTextFlag::Right) || flags.testFlag(TTextFlag::Center);
    int y = top;
    for (const QString& line : lines) {
        const QString shown = WithoutTrailingSpaces(line);
        const int width = measured ? fm.horizontalAdvance(shown) : 0;
        int x = r.Left;
        if (flags.testFlag(TTextFlag::Right))
            x = r.Right - width;
        else if (flags.testFlag(TTextFlag::Center))
            x = r.Left + (r.Width() - width) / 2;
        if (opaque && width > 0)
            painter.fillRect(QRect(x, y, width, lineHeight), background);
        painter.setPen(textColor);
        painter.drawText(x, y + fm.ascent(), shown);
        y += lineHeight;
    }
    painter.restore();
    return top - r.Top + totalHeight;
}
