#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The property lines of a plan object: "key=value" lines as a script block
// carries them. Keys are compared ignoring case against the text before the
// first "=" of a line; the first matching line wins and its value is all that
// follows that "=". Lines whose key nobody reads are kept as they are, in
// their place, so a block survives any number of write and read cycles.
class PropertyList {
public:
    PropertyList() = default;

    [[nodiscard]] int Count() const { return FLines.size(); }
    [[nodiscard]] const QStringList& Lines() const { return FLines; }
    [[nodiscard]] const QString& Line(int index) const { return FLines[index]; }

    void Append(const QString& line) { FLines.append(line); }
    void Clear() { FLines.clear(); }
    void Assign(const QStringList& lines) { FLines = lines; }

    // Index of the first line whose key equals `key` ignoring case, or -1.
    [[nodiscard]] int IndexOfKey(QStringView key) const;
    // The value after the first "=" of the key's line; empty when the key is absent.
    [[nodiscard]] QString Value(QStringView key) const;
    // An empty value deletes the key's line; a present key is replaced in place
    // (spelled as `key` is spelled here); an absent key is appended.
    void SetValue(const QString& key, const QString& value);
    void Remove(QStringView key);

    // Collapses every " = " to "=" and removes leading spaces of every line, so
    // that hand-written "Name = Box" reads as "Name=Box".
    void Normalize();
    // Removes the leading spaces of every line.
    void TrimLeadingSpaces();

private:
    QStringList FLines;
};
