/*
 * Reads the runtime blob that sits just before a book's payload and unpacks it. LocateRuntime
 * works back from the file's end: trailer, then footer, then the compressed data and manifest
 * before it. It returns their offsets together with the parsed manifest. UnpackRuntime reads that
 * compressed range through a zstd stream decoder into ContentWriter. ContentWriter splits the
 * output across the manifest's files in order, creating each file and its folders, and checks each
 * file's hash before setting its mode. Failures are thrown as ERuntime, whose kind separates a
 * damaged book from a disk that cannot take the files.
 */
#include "portable/RuntimeArchive.h"

#include "book/PayloadFormat.h"
#include "portable/Hash64.h"

#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A manifest of a few hundred files is a few dozen kilobytes.
constexpr std::uint64_t MaxManifestSize = 1 << 20;

// Joins two little-endian 32-bit halves, low half first: bytes 01 00 00 00 02 00 00 00 give
// 0x0000000200000001.
std::uint64_t ReadUInt64LE(const unsigned char* bytes)
{
    return std::uint64_t(ReadUInt32LE(bytes)) | std::uint64_t(ReadUInt32LE(bytes + 4)) << 32;
}

// pread leaves the descriptor's offset alone, so reads need no seeking. Short reads are continued,
// and end of file (n == 0) before size bytes counts as failure.
bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset)
{
    auto p = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

ERuntime Damaged(const std::string& what)
{
    return ERuntime(ERuntime::Kind::Damaged, "the book's runtime is damaged (" + what + "); copy the book again");
}

ERuntime WriteFailed(const std::string& path)
{
    // errno is taken first because building the message strings may change it.
    const int error = errno;
    if (error == ENOSPC || error == EDQUOT)
        return ERuntime(ERuntime::Kind::NoSpace, "no space left to unpack the book's runtime (" + path + ")");
    return ERuntime(ERuntime::Kind::CannotWrite, "cannot write " + path + ": " + std::strerror(error));
}

struct ZstdDStreamFree {
    void operator()(ZSTD_DStream* stream) const { ZSTD_freeDStream(stream); }
};

struct FdCloser {
    void operator()(const int* fd) const
    {
        if (*fd >= 0)
            ::close(*fd);
    }
};

// Opens (creating on the way) the folder that holds `path` under `dirFd`.
int OpenParent(int dirFd, const std::string& path, std::string& leaf)
{
    // Works on a duplicate so the caller's dirFd is never closed. Each step closes the previous
    // folder, and the returned descriptor is the caller's to close. "lib/x/libfoo.so" opens lib,
    // then lib/x, and leaves "libfoo.so" in leaf; a name without a slash returns the duplicate
    // itself.
    int current = ::dup(dirFd);
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string part = path.substr(start, slash - start);
        // EEXIST is accepted because several files share folders already made for earlier ones.
        if (::mkdirat(current, part.c_str(), 0755) != 0 && errno != EEXIST) {
            ::close(current);
            throw WriteFailed(path);
        }
        // O_NOFOLLOW and O_DIRECTORY make a component that is a symlink or a file fail here
        // instead of being followed.
        const int next = ::openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        if (next < 0)
            throw Damaged("the folder of " + path + " cannot be made");
        current = next;
    }
    leaf = path.substr(start);
    return current;
}

// Streams the decompressed contents into the manifest's files in order.
class ContentWriter {
public:
    // Next is called at once so the first non-empty file is open, and any leading empty files are
    // already created and checked before data arrives. The manifest must outlive the writer.
    ContentWriter(const RuntimeManifest& manifest, int dirFd) : FManifest(manifest), FDirFd(dirFd) { Next(); }
    ~ContentWriter() { CloseFile(); }
    ContentWriter(const ContentWriter&) = delete;
    ContentWriter& operator=(const ContentWriter&) = delete;

    void Write(const char* data, std::size_t size)
    {
        while (size > 0) {
            // Decompressed bytes beyond the sum of the listed sizes land here.
            if (FIndex >= FManifest.Files.size())
                throw Damaged("more contents than its list of files");
            const RuntimeFile& file = FManifest.Files[FIndex];
            // Capped at what the current file still lacks: with Size 100, FWritten 90 and 50 bytes
            // given, 10 finish this file and the other 40 go to the next one.
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, file.Size - FWritten));
            WriteAll(data, take, file.Path);
            FHash.Add(data, take);
            FWritten += take;
            data += take;
            size -= take;
            if (FWritten == file.Size)
                Next();
        }
    }

    // Next leaves FIndex at the file count only after the last file is checked and closed, so any
    // smaller index means the data stopped short.
    void Finish()
    {
        if (FIndex < FManifest.Files.size())
            throw Damaged("its contents end early");
    }

private:
    void WriteAll(const char* data, std::size_t size, const std::string& path)
    {
        while (size > 0) {
            // write may accept fewer bytes than asked, so the loop continues until all are
            // written.
            const ssize_t n = ::write(FFd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw WriteFailed(path);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    void CloseFile()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

    // Closes the finished file (checking it) and opens the next; empty files
    // are finished at once.
    void Next()
    {
        // Loops so that a run of empty files is created and checked in one call; an empty file's
        // hash is that of no bytes.
        while (true) {
            if (FFd >= 0) {
                const RuntimeFile& done = FManifest.Files[FIndex];
                if (FHash.Digest() != done.Hash)
                    throw Damaged(done.Path + " does not match its hash");
                // Files are created 0600 and get their manifest mode only once their hash has
                // matched.
                if (::fchmod(FFd, done.Mode) != 0 || ::close(FFd) != 0) {
                    FFd = -1;
                    throw WriteFailed(done.Path);
                }
                FFd = -1;
                ++FIndex;
            }
            if (FIndex >= FManifest.Files.size())
                return;
            const RuntimeFile& file = FManifest.Files[FIndex];
            std::string leaf;
            const int parent = OpenParent(FDirFd, file.Path, leaf);
            // O_EXCL makes a path listed twice fail instead of overwriting the first file's
            // contents.
            FFd = ::openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            ::close(parent);
            if (FFd < 0) {
                // These errors mean the name is already taken by a file or a folder made for
                // another path.
                if (errno == EEXIST || errno == ENOTDIR || errno == EISDIR)
                    throw Damaged(file.Path + " is named twice");
                throw WriteFailed(file.Path);
            }
            // A fresh hasher per file, since Digest covers everything added since construction.
            FHash = Hash64();
            FWritten = 0;
            if (file.Size > 0)
                return;
        }
    }

    const RuntimeManifest& FManifest;
    int FDirFd;
    // Index of the file being written; it equals the file count once all are done.
    std::size_t FIndex = 0;
    // Descriptor of the file being written, or -1 when none is open.
    int FFd = -1;
    // Bytes written so far into the current file, compared against its manifest size.
    std::uint64_t FWritten = 0;
    Hash64 FHash;
};

}  // namespace

RuntimeLocation LocateRuntime(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        throw ERuntime(ERuntime::Kind::NotABook, std::string("cannot read the book: ") + std::strerror(errno));
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    unsigned char trailer[PayloadTrailerSize];
    // The trailer is read only when the file is long enough to hold it; ReadPayloadTrailer yields
    // the payload size or nothing.
    const auto payloadSize
        = fileSize >= PayloadTrailerSize && ReadAt(fd, trailer, sizeof trailer, fileSize - PayloadTrailerSize)
        ? ReadPayloadTrailer(trailer)
        : std::nullopt;
    if (!payloadSize)
        throw ERuntime(ERuntime::Kind::NotABook, "this file holds no book (no payload at its end)");
    // The bytes taken from the file's end: trailer, payload and footer. If these total 1000 bytes
    // of a 5000-byte file, the footer is read at 4000 - 24 = 3976.
    const std::uint64_t used = std::uint64_t(PayloadTrailerSize) + *payloadSize + RuntimeFooterSize;
    unsigned char footer[RuntimeFooterSize];
    if (used > fileSize || !ReadAt(fd, footer, sizeof footer, fileSize - used)
        || std::memcmp(footer, RuntimeFooterMagic, sizeof RuntimeFooterMagic) != 0)
        throw ERuntime(
            ERuntime::Kind::NotABook, "this book carries no runtime; open it with an installed reader (quirn BOOK)");
    const std::uint64_t manifestSize = ReadUInt64LE(footer + 8);
    const std::uint64_t dataSize = ReadUInt64LE(footer + 16);
    const std::uint64_t before = fileSize - used;
    // Ordered so no subtraction wraps: dataSize is checked against before first, and only then is
    // before - dataSize formed for the manifest check.
    if (manifestSize > MaxManifestSize || dataSize > before || manifestSize > before - dataSize)
        throw Damaged("its footer announces more than the file holds");
    RuntimeLocation location;
    location.DataSize = dataSize;
    // The compressed data ends where the footer begins, and the manifest ends where the data
    // begins.
    location.DataOffset = before - dataSize;
    location.ManifestOffset = location.DataOffset - manifestSize;
    // manifestSize is at most MaxManifestSize here, which bounds this allocation.
    std::string text(manifestSize, '\0');
    if (!ReadAt(fd, text.data(), text.size(), location.ManifestOffset))
        throw Damaged("its list of files cannot be read");
    auto manifest = ParseManifest(text);
    if (!manifest)
        throw Damaged("its list of files does not read");
    location.Manifest = std::move(*manifest);
    return location;
}

void UnpackRuntime(int bookFd, const RuntimeLocation& location, int dirFd)
{
    // unique_ptr frees the decoder on every exit, including the throws below.
    const std::unique_ptr<ZSTD_DStream, ZstdDStreamFree> stream(ZSTD_createDStream());
    if (!stream)
        throw ERuntime(ERuntime::Kind::CannotWrite, "out of memory");
    ContentWriter writer(location.Manifest, dirFd);
    // The buffer sizes zstd suggests for streaming.
    std::vector<char> in(ZSTD_DStreamInSize());
    std::vector<char> out(ZSTD_DStreamOutSize());
    std::uint64_t offset = 0;
    // zstd returns 0 only when a frame is complete. Starting at 1 sends an empty compressed range
    // into the flush loop, where its lack of output is reported as truncated.
    std::size_t lastResult = 1;
    while (offset < location.DataSize) {
        const std::size_t chunk
            = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), location.DataSize - offset));
        if (!ReadAt(bookFd, in.data(), chunk, location.DataOffset + offset))
            throw Damaged("its contents cannot be read");
        offset += chunk;
        ZSTD_inBuffer input{in.data(), chunk, 0};
        // One decoder call may not consume the whole chunk when the output buffer fills, so calls
        // repeat until input.pos reaches the chunk size.
        while (input.pos < input.size) {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            lastResult = ZSTD_decompressStream(stream.get(), &output, &input);
            if (ZSTD_isError(lastResult))
                throw Damaged(ZSTD_getErrorName(lastResult));
            writer.Write(out.data(), output.pos);
        }
    }
    // Flush what the decoder still holds.
    while (lastResult != 0) {
        // Called with no input until the decoder reports the frame finished; a call that produces
        // nothing while still unfinished means the frame was cut short.
        ZSTD_inBuffer input{nullptr, 0, 0};
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        lastResult = ZSTD_decompressStream(stream.get(), &output, &input);
        if (ZSTD_isError(lastResult))
            throw Damaged(ZSTD_getErrorName(lastResult));
        if (output.pos == 0)
            throw Damaged("its contents end early");
        writer.Write(out.data(), output.pos);
    }
    // Checks that every listed file was reached, even when the frame ended cleanly.
    writer.Finish();
}
