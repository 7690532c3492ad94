#include "plan/objects/PropertyList.h"

namespace {

QStringView KeyOf(const QString& line, qsizetype& separator)
{
    separator = line.indexOf(QLatin1Char('='));
    return separator < 0 ? QStringView() : QStringView(line).left(separator);
}

QString WithoutLeadingSpaces(const QString& line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == QLatin1Char(' '))
        ++start;
    return start == 0 ? line : line.mid(start);
}

} // namespace

int PropertyList::IndexOfKey(QStringView key) const
{
    for (int i = 0; i < FLines.size(); ++i) {
        qsizetype separator;
        const QStringView lineKey = KeyOf(FLines[i], separator);
        // A line without "=" has no key at all and matches nothing.
        if (separator >= 0 && lineKey.size() == key.size()
            && lineKey.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString PropertyList::Value(QStringView key) const
{
    const int index = IndexOfKey(key);
    if (index < 0)
        return {};
    const QString& line = FLines[index];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

void PropertyList::SetValue(const QString& key, const QString& value)
{
    const int index = IndexOfKey(key);
    if (value.isEmpty()) {
        if (index >= 0)
            FLines.removeAt(index);
        return;
    }
    QString line = key + QLatin1Char('=') + value;
    if (index >= 0)
        FLines[index] = std::move(line);
    else
        FLines.append(std::move(line));
}

void PropertyList::Remove(QStringView key)
{
    const int index = IndexOfKey(key);
    if (index >= 0)
        FLines.removeAt(index);
}

void PropertyList::Normalize()
{
    static const QString spaced = QStringLiteral(" = ");
    for (QString& line : FLines) {
        // Only the exact three characters collapse, values included; the
        // replacement never rescans what it produced.
        if (line.contains(spaced))
            line.replace(spaced, QStringLiteral("="));
        if (!line.isEmpty() && line[0] == QLatin1Char(' '))
            line = WithoutLeadingSpaces(line);
    }
}

void PropertyList::TrimLeadingSpaces()
{
    for (QString& line : FLines)
        if (!line.isEmpty() && line[0] == QLatin1Char(' '))
            line = WithoutLeadingSpaces(line);
}
