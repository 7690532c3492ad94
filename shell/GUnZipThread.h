#pragma once
// The worker that expands the first gzip member of a file into a folder.

#include "shell/CopyThread.h"

#include <QByteArray>

// A damaged or hostile entry must not fill the disk: no page, picture or
// track of a book comes near this.
inline constexpr qint64 MaxExpandedEntrySize = qint64{256} << 20;

class TGUnZipThread : public TCopyThread {
public:
    // Input is read in chunks of this size, never past the compressed data.
    static constexpr std::int32_t InputChunkSize = 256 * 1024;

    // `destFolder` receives the expanded file; a trailing separator is added
    // when missing.
    TGUnZipThread(const QString& source, const QString& destFolder, bool createSuspended, std::int32_t bufferSize,
        TThreadPriority priority);
    ~TGUnZipThread() override;

    // The FNAME field of the member, as stored; empty when it has none.
    [[nodiscard]] QByteArray StoredName() const { return FStoredName; }
    // The file the worker writes (or would write); known once the header was read.
    [[nodiscard]] QString TargetPath() const { return FTargetPath; }

protected:
    void Execute() override;

private:
    class TSourceReader;
    std::int32_t ReadHeader(TSourceReader& reader);
    std::int32_t InflateTo(TSourceReader& reader);
    std::int32_t CheckTrailer(TSourceReader& reader);

    std::unique_ptr<unsigned char[]> FInput;
    QByteArray FStoredName;
    bool FHasName = false;
    QString FTargetPath;
};
