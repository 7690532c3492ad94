// Expanding one 64 MiB gzip entry: ExpandEntry against a bare zlib inflate
// loop writing the same file, and against the gzip tool.
//
//   build/bench/expand_entry --benchmark_min_time=2
//
// The member holds text-like data (words from a small vocabulary) and is made
// once per run with the book's gzip member writer at level 6.

#include "book/GzipMember.h"
#include "shell/FileTools.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr std::int64_t ExpandedSize = 64 * 1024 * 1024;
constexpr std::size_t InputChunk = 256 * 1024;
constexpr std::size_t OutputChunk = 1024 * 1024;
constexpr std::string_view StoredName = "big.seb";
// Where the deflate data of the member starts: behind the fixed header and FNAME.
constexpr off_t DeflateStart = GzipFixedHeaderSize + StoredName.size() + 1;

struct Member {
    std::filesystem::path Folder;  // ends up holding the outputs too
    std::filesystem::path Path;
};

const Member& TheMember()
{
    static const Member member = [] {
        Member m;
        m.Folder = std::filesystem::temp_directory_path() / ("quirn-expand-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m.Folder);
        m.Path = m.Folder / "big.ebp";
        const char* const words[] = {"the ", "book ", "page ", "turns ", "slowly, ", "and ", "a ", "curl ", "of ",
            "paper ", "light\n", "spread ", "cover ", "reader "};
        std::string text;
        std::uint32_t state = 12345;
        while (static_cast<std::int64_t>(text.size()) < ExpandedSize) {
            state = state * 1664525u + 1013904223u;
            text += words[(state >> 24) % std::size(words)];
        }
        text.resize(ExpandedSize);
        std::ofstream out(m.Path, std::ios::binary);
        out << GzipMember(text, StoredName, 6);
        if (!out.flush())
            throw std::runtime_error("cannot create the member");
        std::atexit([] { std::filesystem::remove_all(TheMember().Folder); });
        return m;
    }();
    return member;
}

void BM_ExpandEntry(benchmark::State& state)
{
    const Member& member = TheMember();
    const QString folder = QString::fromStdString(member.Folder.string() + "/");
    for (auto _ : state) {
        if (ExpandEntry(folder, QStringLiteral("big"), nullptr) != 0)
            state.SkipWithError("expansion failed");
    }
    state.SetBytesProcessed(state.iterations() * ExpandedSize);
}

// What ExpandEntry does, without the worker thread and the Qt file classes:
// read 256 KiB chunks, inflate into 1 MiB, write. With the gzip wrapper zlib
// also parses the header and checks the CRC-32 and size, as ExpandEntry must;
// the raw variant skips the CRC and is a lower bound.
void BareInflateLoop(benchmark::State& state, bool gzipWrapper)
{
    const Member& member = TheMember();
    const std::string target = (member.Folder / "bare.out").string();
    std::vector<unsigned char> input(InputChunk);
    std::vector<unsigned char> output(OutputChunk);
    for (auto _ : state) {
        const int in = ::open(member.Path.c_str(), O_RDONLY);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        z_stream stream{};
        if (gzipWrapper) {
            inflateInit2(&stream, 15 + 16);  // zlib reads the header and checks CRC-32 and size itself
        } else {
            ::lseek(in, DeflateStart, SEEK_SET);
            inflateInit2(&stream, -15);
        }
        int result = Z_OK;
        std::int64_t total = 0;
        while (result != Z_STREAM_END) {
            const ssize_t got = ::read(in, input.data(), input.size());
            if (got <= 0)
                break;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
            while (stream.avail_in > 0 && result != Z_STREAM_END) {
                stream.next_out = output.data();
                stream.avail_out = static_cast<uInt>(output.size());
                result = inflate(&stream, Z_NO_FLUSH);
                if (result != Z_OK && result != Z_STREAM_END)
                    break;
                const std::size_t n = output.size() - stream.avail_out;
                total += ::write(out, output.data(), n);
            }
            if (result != Z_OK && result != Z_STREAM_END)
                break;
        }
        inflateEnd(&stream);
        ::close(in);
        ::close(out);
        if (total != ExpandedSize)
            state.SkipWithError("bare loop failed");
    }
    state.SetBytesProcessed(state.iterations() * ExpandedSize);
}

void BM_BareZlibLoop(benchmark::State& state)
{
    BareInflateLoop(state, true);
}

void BM_BareRawInflateNoCrc(benchmark::State& state)
{
    BareInflateLoop(state, false);
}

void BM_GzipDc(benchmark::State& state)
{
    const Member& member = TheMember();
    const std::string command
        = "gzip -dc '" + member.Path.string() + "' > '" + (member.Folder / "gzip.out").string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("gzip -dc failed");
    }
    state.SetBytesProcessed(state.iterations() * ExpandedSize);
}

BENCHMARK(BM_ExpandEntry)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareZlibLoop)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRawInflateNoCrc)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GzipDc)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
