#include "plan/objects/PropertyList.h"

namespace {

QString WithoutLeadingSpaces(const QString& line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == QLatin1Char(' '))
        ++start;
    return start == 0 ? line : line.mid(start);
}

}  // namespace

int PropertyList::IndexOfKey(QStringView key) const
{
    // The text before a line's first "=" equals the key exactly when the line
    // starts with the key and an "=" follows, since a key holds no "=" itself.
    if (key.contains(QLatin1Char('=')))
        return -1;
    const qsizetype length = key.size();
    for (int i = 0; i < FLines.size(); ++i) {
        const QString& line = FLines[i];
        if (line.size() > length && line[length] == QLatin1Char('=')
            && QStringView(line).left(length).compare(key, Qt::CaseInsensitive) == 0)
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
