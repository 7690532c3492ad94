/*
 * Unpacks the book appended to the program file into the working folder. ExtractPayloadFile reads
 * the trailer at the file's end to learn the payload size, reads that many bytes from just before
 * the trailer into memory, and hands them to WalkPayload. WalkPayload steps from entry header to
 * entry header, writing each entry's data to its own file. Progress and messages leave only
 * through the two sinks, so ExtractPayload can draw on the screen and show message boxes while the
 * walk itself stays free of the desktop.
 */
#include "shell/BookPayload.h"

#include "book/PayloadFormat.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/ScreenCanvas.h"
#include "shell/BookNames.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Builds the one message that ends a walk; `what` is the phrase from EntryFaultText that completes
// the sentence after the byte offset.
QString Damaged(std::size_t offset, const QString& what)
{
    return QStringLiteral("The book is damaged: its entry at byte %1 %2. Extraction stopped there.")
        .arg(offset)
        .arg(what);
}

QString EntryFaultText(const EntryHeaderRead& entry)
{
    // RunsPastEnd falls through to the text after the switch, the only fault text that quotes the
    // entry's name; None ends there too, though WalkPayload calls this only for a fault.
    switch (entry.Fault) {
    case EntryHeaderFault::CutShort:
        return QStringLiteral("is cut short");
    case EntryHeaderFault::NameTooLong:
        return QStringLiteral("has a name of %1 bytes (at most 29 are allowed)").arg(entry.NameLength);
    case EntryHeaderFault::SizeTextTooLong:
        return QStringLiteral("has a size text of %1 bytes (at most 19 are allowed)").arg(entry.SizeTextLength);
    case EntryHeaderFault::NoValidSize:
        return QStringLiteral("has no valid size");
    case EntryHeaderFault::RunsPastEnd:
    case EntryHeaderFault::None:
        break;
    }
    const QByteArray name(entry.Name.data(), static_cast<qsizetype>(entry.Name.size()));
    return QStringLiteral("(\"%1\") runs past the end of the book").arg(PrintableName(name));
}

void WriteEntryFile(const QString& path, const char* data, std::uint64_t length)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()).toStdString());
    // write may take fewer bytes than asked, so the loop goes on from `written` until all `length`
    // bytes are out; a result of 0 or -1 throws, since repeating it would loop forever.
    std::uint64_t written = 0;
    while (written < length) {
        const qint64 n = file.write(data + written, static_cast<qint64>(length - written));
        if (n <= 0)
            throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
        written += static_cast<std::uint64_t>(n);
    }
    // An error raised while closing shows only in error() afterwards, so it is checked after close
    // and reported like a failed write.
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

}  // namespace

QString ProgressText(std::uint64_t offset, std::uint64_t size)
{
    // The product is taken in 64 bits so large offsets cannot overflow, and a size of 0 gives 0
    // instead of a division by zero. Example: offset 150 of size 600 gives 25, shown as
    // "Loading...... 25%".
    const std::uint64_t percent = size == 0 ? 0 : offset * 100 / size;
    return QString::asprintf("Loading......%3d%%", static_cast<int>(percent));
}

void WalkPayload(const char* data, std::size_t size, const QString& workingFolder, const TPayloadTextSink& progress,
    const TPayloadTextSink& message)
{
    QStringList refused;
    // Names that differ only in letter case name one file, as where books are
    // made: a later entry replaces the earlier one. The folder is fresh, so
    // the names written here are all it holds.
    QHash<QString, QString> written;
    std::size_t offset = 0;
    // Each pass reads one header at `offset` bounded by the bytes left, so a header or data length
    // that overruns the buffer surfaces as a fault instead of a read past `data`.
    while (offset < size) {
        const auto entry = ReadEntryHeader(reinterpret_cast<const unsigned char*>(data + offset), size - offset);
        if (entry.Fault != EntryHeaderFault::None) {
            message(Damaged(offset, EntryFaultText(entry)));
            break;
        }
        const QByteArray name(entry.Name.data(), static_cast<qsizetype>(entry.Name.size()));
        if (IsPlainFileName(name)) {
            const QString text = BookNameText(name);
            // The key is the case-folded name: after "PAGE1.SEB" was written, "Page1.seb" reuses
            // that earlier path, so the later entry overwrites the same file instead of creating a
            // second one that differs only in case.
            const QString path = written.value(text.toCaseFolded(), workingFolder + text);
            WriteEntryFile(path, data + offset + EntryHeaderSize, entry.DataLength);
            written.insert(text.toCaseFolded(), path);
        } else {
            refused << QStringLiteral("\"%1\"").arg(PrintableName(name));
        }
        // A refused entry is still stepped over by its data length, so the walk continues with the
        // next header and progress is reported for every entry.
        offset += EntryHeaderSize + entry.DataLength;
        progress(ProgressText(offset, size));
    }
    if (!refused.isEmpty()) {
        message(QStringLiteral("These book entries were not written, because their names are not plain file names: %1")
                    .arg(refused.join(QStringLiteral(", "))));
    }
}

TExtractResult ExtractPayloadFile(const QString& programPath, const QString& workingFolder,
    const TPayloadTextSink& progress, const TPayloadTextSink& message)
{
    // Others may read the program file while we do, as the program loader does.
    QFile program(programPath);
    if (!program.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open %1: %2").arg(programPath, program.errorString()).toStdString());
    const qint64 fileSize = program.size();
    unsigned char trailer[PayloadTrailerSize];
    std::optional<std::uint32_t> announcedSize;
    // A file shorter than the trailer, a failed seek, a short read or a trailer ReadPayloadTrailer
    // rejects all leave announcedSize empty and count as a format error.
    if (fileSize >= PayloadTrailerSize && program.seek(fileSize - PayloadTrailerSize)
        && program.read(reinterpret_cast<char*>(trailer), PayloadTrailerSize) == PayloadTrailerSize)
        announcedSize = ReadPayloadTrailer(trailer);
    if (!announcedSize) {
        message(QStringLiteral("Quirn format error!"));
        return TExtractResult::FormatError;
    }
    const std::uint32_t payloadSize = *announcedSize;
    // The payload sits directly before the trailer; a payloadSize larger than the bytes preceding
    // the trailer makes this negative. That case and a short read show a message but still answer
    // Extracted, so the program goes on.
    const qint64 payloadStart = fileSize - PayloadTrailerSize - static_cast<qint64>(payloadSize);
    if (payloadStart < 0 || !program.seek(payloadStart)) {
        message(QStringLiteral("read book number count error"));
        return TExtractResult::Extracted;
    }
    // Left uninitialised because the read either fills all payloadSize bytes or the function
    // returns before the buffer is used.
    const auto buffer = std::make_unique_for_overwrite<char[]>(payloadSize);
    if (program.read(buffer.get(), payloadSize) != static_cast<qint64>(payloadSize)) {
        message(QStringLiteral("read book number count error"));
        return TExtractResult::Extracted;
    }
    WalkPayload(buffer.get(), payloadSize, workingFolder, progress, message);
    return TExtractResult::Extracted;
}

TExtractResult ExtractPayload(TScreenCanvas& screen, const QString& programPath, const QString& workingFolder)
{
    const int x = screen.ScreenWidth() / 2;
    const int y = screen.ScreenHeight() / 2;
    return ExtractPayloadFile(
        programPath, workingFolder, [&](const QString& text) { screen.TextOut(x, y, text); },
        [](const QString& text) { ShowMessageBox(text); });
}
