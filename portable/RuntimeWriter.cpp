/*
 * Builds a runtime blob: reads each source file whole, records its size and hash in a manifest,
 * and appends its bytes in list order. The blob is the manifest text, then the zstd-compressed
 * contents, then RuntimeFooterMagic, then the sizes of the manifest and of the compressed part as
 * 64-bit little-endian numbers.
 */
#include "portable/RuntimeArchive.h"

#include "book/PayloadFormat.h"
#include "portable/Hash64.h"

#include <zstd.h>

#include <fstream>
#include <iterator>
#include <memory>

// Apart from the reading side, so that the launcher links no file streams.

namespace {

std::string ReadSource(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void AppendUInt64LE(std::string& out, std::uint64_t value)
{
    // Low half first: 0x100000002 becomes 02 00 00 00 01 00 00 00.
    AppendUInt32LE(out, static_cast<std::uint32_t>(value));
    AppendUInt32LE(out, static_cast<std::uint32_t>(value >> 32));
}

}  // namespace

std::string RuntimeBlob(const std::vector<RuntimeSource>& files, const std::string& glibc, int level)
{
    RuntimeManifest manifest;
    manifest.Glibc = glibc;
    std::string contents;
    for (const RuntimeSource& source : files) {
        const std::string bytes = ReadSource(source.From);
        manifest.Files.push_back({source.Path, source.Mode, bytes.size(), HashOf(bytes)});
        contents += bytes;
    }
    // Parsing its own text catches a duplicate or unsafe path, a mode above 0777, or a glibc
    // string that is empty or holds a space, before anything is written.
    if (!ParseManifest(manifest.Text()))
        throw std::runtime_error("the runtime's list of files is not valid (a name twice or an unsafe path)");
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), &ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_enableLongDistanceMatching, 1);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_nbWorkers, 2);
    // ZSTD_compressBound is the worst-case size, so one compress2 call fits; the string is cut to
    // the real size afterwards.
    std::string compressed(ZSTD_compressBound(contents.size()), '\0');
    const std::size_t size
        = ZSTD_compress2(context.get(), compressed.data(), compressed.size(), contents.data(), contents.size());
    if (ZSTD_isError(size))
        throw std::runtime_error(std::string("compression failed: ") + ZSTD_getErrorName(size));
    compressed.resize(size);
    std::string blob = manifest.Text();
    const std::uint64_t manifestSize = blob.size();
    blob += compressed;
    blob.append(RuntimeFooterMagic, sizeof RuntimeFooterMagic);
    AppendUInt64LE(blob, manifestSize);
    AppendUInt64LE(blob, compressed.size());
    return blob;
}
