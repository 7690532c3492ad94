#include "shell/BookIndex.h"

#include <QFile>

#include <stdexcept>

namespace {

const QString TemplatePrefix = QStringLiteral("Template=");
constexpr int PageLineSuffixLength = 4;

std::runtime_error IndexError(const QString& what)
{
    return std::runtime_error(("Book index: " + what).toStdString());
}

} // namespace

void SplitFirst(QString& s, QChar delimiter, QString& part)
{
    if (s.isEmpty()) {
        part.clear();
        return;
    }
    const qsizetype p = s.indexOf(delimiter);
    if (p < 0) {
        part = s;
        s.clear();
        return;
    }
    part = s.left(p);
    s.remove(0, p + 1);
}

QStringList LoadIndexLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    const QString text = QString::fromLatin1(file.readAll());

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString TakeTemplateLine(QStringList& lines)
{
    // A file ending in blank lines is still well formed: they name no spread.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    qsizetype templateAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(TemplatePrefix))
            continue;
        if (templateAt >= 0)
            throw IndexError(QStringLiteral("more than one \"Template=\" line"));
        templateAt = i;
    }
    if (templateAt < 0)
        throw IndexError(QStringLiteral("no \"Template=\" line"));
    if (templateAt != lines.size() - 1)
        throw IndexError(QStringLiteral("the \"Template=\" line is not the last line"));
    if (lines.size() < 2)
        throw IndexError(QStringLiteral("no page line"));

    return lines.takeAt(templateAt);
}

void CutPageLineEndings(QStringList& pageLines)
{
    for (qsizetype i = 0; i < pageLines.size(); ++i) {
        QString& name = pageLines[i];
        name.chop(PageLineSuffixLength);
        // Page names become file names in the working folder: a separator
        // would let the index reach files outside it.
        if (name.contains(u'/') || name.contains(u'\\'))
            throw IndexError(QStringLiteral("page line %1 names \"%2\", which holds a path separator")
                                 .arg(i + 1)
                                 .arg(name));
    }
}
