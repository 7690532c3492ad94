/*
 * Reads and rewrites the numbered point coordinate lines of a property list in a single pass over
 * its lines. LinePointKey parses a line's key only in its exact spelling, and FindPointKeyLines
 * records, for each point up to a count, the index of the first X and Y line. ReadPointCoordinates
 * reads values through those indices, and StorePointCoordinates replaces the found lines in place
 * and appends the missing ones before assigning the list back.
 */
#include "plan/objects/PointKeys.h"

#include "plan/PlanUtils.h"

#include <QString>
#include <QStringList>

namespace {

enum class Axis { X, Y };

struct PointKey {
    Axis KeyAxis;
    int Number;  // from 1
};

// The point key a line starts with, in the exact spelling a lookup by key
// would match: "X" or "Y", then the number in decimal without sign or
// leading zeros, then "=".
std::optional<PointKey> LinePointKey(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A position below 2 rules out a line without '=' and keys like "X=" that have no digits.
    if (equals < 2)
        return std::nullopt;
    const QChar first = line[0].toUpper();
    if (first != QLatin1Char('X') && first != QLatin1Char('Y'))
        return std::nullopt;
    const QStringView digits = QStringView(line).mid(1, equals - 1);
    // Rejecting a leading zero turns away "X012=5" and also "X0=", so every number returned is at
    // least 1.
    if (digits[0] == QLatin1Char('0'))
        return std::nullopt;
    bool ok = false;
    const int number = digits.toInt(&ok);
    // toInt accepts a sign; the loop below rules it out.
    for (const QChar c : digits)
        if (!c.isDigit())
            return std::nullopt;
    if (!ok)
        return std::nullopt;
    return PointKey{first == QLatin1Char('X') ? Axis::X : Axis::Y, number};
}

// For every point n from 1 to `count`, the index of the first "Xn" and "Yn"
// line, or -1.
struct PointKeyLines {
    std::vector<int> X;
    std::vector<int> Y;
};

PointKeyLines FindPointKeyLines(const QStringList& lines, int count)
{
    PointKeyLines found{std::vector<int>(count, -1), std::vector<int>(count, -1)};
    for (int i = 0; i < lines.size(); ++i) {
        const auto key = LinePointKey(lines[i]);
        // Numbers above the count are skipped, which keeps the slot index within 0..count-1.
        if (!key || key->Number > count)
            continue;
        int& slot = (key->KeyAxis == Axis::X ? found.X : found.Y)[key->Number - 1];
        // Only the first line for a key is kept; later duplicates are ignored.
        if (slot < 0)
            slot = i;
    }
    return found;
}

std::optional<std::int32_t> LineInteger(const QStringList& lines, int index)
{
    if (index < 0)
        return std::nullopt;
    const QString& line = lines[index];
    // Reads the text after the first '=' of the line.
    return ReadInteger(QStringView(line).mid(line.indexOf(QLatin1Char('=')) + 1));
}

void SetLine(QStringList& lines, int index, QString line)
{
    // Index -1 means the key was not found, so the line is appended.
    if (index >= 0)
        lines[index] = std::move(line);
    else
        lines.append(std::move(line));
}

}  // namespace

bool IsPointCoordinateKey(QStringView key)
{
    if (key.size() < 2)
        return false;
    const QChar first = key[0].toUpper();
    // Looser than LinePointKey: only ReadInteger judges the rest, with no check here of sign or
    // leading zeros.
    return (first == QLatin1Char('X') || first == QLatin1Char('Y')) && ReadInteger(key.mid(1)).has_value();
}

std::vector<std::optional<QPoint>> ReadPointCoordinates(const PropertyList& properties, int count)
{
    const QStringList& lines = properties.Lines();
    const PointKeyLines found = FindPointKeyLines(lines, count);
    std::vector<std::optional<QPoint>> points(count);
    for (int i = 0; i < count; ++i) {
        const auto y = LineInteger(lines, found.Y[i]);
        const auto x = LineInteger(lines, found.X[i]);
        // A point needs both coordinates to read; otherwise its entry stays empty.
        if (x && y)
            points[i] = QPoint(*x, *y);
    }
    return points;
}

void StorePointCoordinates(PropertyList& properties, std::span<const QPoint> points)
{
    const int count = static_cast<int>(points.size());
    QStringList lines = properties.Lines();
    const PointKeyLines found = FindPointKeyLines(lines, count);
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i + 1);
        // For each point the X line is set before the Y line, so missing keys are appended as X1,
        // Y1, X2, Y2 and so on.
        SetLine(lines, found.X[i], QLatin1Char('X') + number + QLatin1Char('=') + IntegerToText(points[i].x()));
        SetLine(lines, found.Y[i], QLatin1Char('Y') + number + QLatin1Char('=') + IntegerToText(points[i].y()));
    }
    properties.Assign(lines);
}
