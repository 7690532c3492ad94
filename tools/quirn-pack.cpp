// quirn-pack: builds a book program from a folder of plan scripts.
//
//   quirn-pack [--reader PATH] [--music FILE.mp3] -o OUT BOOKDIR
//
// The book's files are appended to a copy of the reader as the payload, closed
// by the 8-byte trailer. Scripts are stored as gzip members NAME.ebp whose
// FNAME is NAME.seb; files of BOOKDIR/extra/ are stored as they are. Every
// input is checked before anything is written, and OUT appears only complete:
// it is written as a temporary file beside it and renamed at the end.

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t PayloadMagic = 0x13572468;
constexpr std::size_t MaxEntryNameLength = 29;
constexpr int ExitBadInput = 2;

const char* const UsageText =
    "Usage: quirn-pack [--reader PATH] [--music FILE.mp3] -o OUT BOOKDIR\n"
    "\n"
    "Builds the book program OUT: a copy of the reader with the book appended.\n"
    "\n"
    "  BOOKDIR/index.seb  the book index. Its last line begins with \"Template=\"\n"
    "                     (required); every other line is a page line: the\n"
    "                     page's NAME followed by 4 more characters, so\n"
    "                     \"cover.seb\" names the page \"cover\", whose script\n"
    "                     is BOOKDIR/cover.seb.\n"
    "  BOOKDIR/extra/     files stored uncompressed under their own names.\n"
    "  --reader PATH      the reader program. Default: \"quirn\" in quirn-pack's own\n"
    "                     folder, else \"../shell/quirn\" relative to that folder.\n"
    "  --music FILE.mp3   background music, stored as bkmp3.ebp.\n"
    "  -o OUT             the book program to write; it is made executable.\n"
    "\n"
    "Stored names hold at most 29 bytes (NAME.ebp: NAME at most 25) and no path\n"
    "separator. On bad input quirn-pack prints one message, exits with status 2\n"
    "and leaves no OUT behind.\n";

class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line that cannot be followed; the message points to --help.
class BadCommandLine : public BadInput {
public:
    explicit BadCommandLine(const std::string& what)
        : BadInput(what + " (see quirn-pack --help)")
    {
    }
};

struct Options {
    fs::path Reader;
    fs::path Music;
    fs::path Out;
    fs::path BookDir;
};

struct StoredFile {
    std::string EntryName;    // name in the payload
    std::string StoredName;   // FNAME of the gzip member; empty: stored as it is
    fs::path Source;
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BadInput("cannot read " + path.string() + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw BadInput("cannot read " + path.string());
    return bytes;
}

bool IsRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

Options ParseCommandLine(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw BadCommandLine(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            std::cout << UsageText;
            std::exit(0);
        } else if (arg == "--reader") {
            options.Reader = value();
        } else if (arg == "--music") {
            options.Music = value();
        } else if (arg == "-o") {
            options.Out = value();
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw BadCommandLine("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (options.Out.empty())
        throw BadCommandLine("no output named (-o OUT)");
    if (positional.size() != 1)
        throw BadCommandLine("name exactly one BOOKDIR");
    options.BookDir = positional.front();
    return options;
}

fs::path FindReader(const Options& options)
{
    if (!options.Reader.empty()) {
        if (!IsRegularFile(options.Reader))
            throw BadInput("the reader " + options.Reader.string() + " is not a file");
        return options.Reader;
    }
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        throw BadInput("cannot find quirn-pack's own folder; name the reader with --reader");
    const fs::path folder = self.parent_path();
    for (const fs::path& candidate : {folder / "quirn", folder / ".." / "shell" / "quirn"}) {
        if (IsRegularFile(candidate))
            return candidate.lexically_normal();
    }
    throw BadInput("no reader \"quirn\" found beside quirn-pack (" + folder.string() + "); name it with --reader");
}

void CheckStoredName(const std::string& name, const std::string& what)
{
    if (name.size() > MaxEntryNameLength)
        throw BadInput(what + " " + Quoted(name) + " is " + std::to_string(name.size())
                       + " bytes long; a stored name holds at most 29 bytes");
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        throw BadInput(what + " " + Quoted(name) + " holds a path separator");
}

// Lines end at CR, LF or CR LF; a break at the very end starts no further line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The page names of the index, in reading order, each once.
std::vector<std::string> ReadPageNames(const fs::path& index)
{
    if (!IsRegularFile(index))
        throw BadInput("the book index " + index.string() + " is missing");
    const std::vector<std::string> lines = SplitLines(ReadWholeFile(index));
    std::vector<std::string> names;
    std::set<std::string> seen;
    bool templateSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = "index.seb line " + std::to_string(i + 1);
        if (templateSeen)
            throw BadInput(where + " follows the \"Template=\" line, which must be the last line");
        if (line.rfind("Template=", 0) == 0) {
            templateSeen = true;
            continue;
        }
        if (line.size() <= 4)
            throw BadInput(where + (line.empty() ? " is empty" : " (" + Quoted(line) + ")")
                           + ": a page line is the page's name followed by 4 more characters");
        const std::string name = line.substr(0, line.size() - 4);
        if (name == "index" || name == "bkmp3")
            throw BadInput(where + ": the page name " + Quoted(name) + " is reserved");
        CheckStoredName(name + ".ebp", where + ": the entry");
        if (seen.insert(name).second)
            names.push_back(name);
    }
    if (names.empty())
        throw BadInput("index.seb names no page");
    if (!templateSeen)
        throw BadInput("index.seb has no \"Template=\" line (it must be the last line)");
    return names;
}

std::vector<StoredFile> CollectBook(const Options& options)
{
    std::vector<StoredFile> files;
    files.push_back({"index.ebp", "index.seb", options.BookDir / "index.seb"});
    for (const std::string& name : ReadPageNames(options.BookDir / "index.seb")) {
        const fs::path script = options.BookDir / (name + ".seb");
        if (!IsRegularFile(script))
            throw BadInput("the page " + Quoted(name) + " has no script " + script.string());
        files.push_back({name + ".ebp", name + ".seb", script});
    }
    if (!options.Music.empty()) {
        if (!IsRegularFile(options.Music))
            throw BadInput("the music file " + options.Music.string() + " is missing");
        files.push_back({"bkmp3.ebp", "bkmp3.seb", options.Music});
    }
    const fs::path extra = options.BookDir / "extra";
    std::error_code error;
    if (fs::is_directory(extra, error)) {
        std::map<std::string, fs::path> extras;  // sorted, so books build the same every time
        for (const fs::directory_entry& entry : fs::directory_iterator(extra)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file())
                throw BadInput("extra/" + name + " is not a plain file (the reader makes no sub-folders)");
            CheckStoredName(name, "the extra file");
            extras.emplace(name, entry.path());
        }
        for (const auto& [name, path] : extras) {
            for (const StoredFile& file : files) {
                if (file.EntryName == name)
                    throw BadInput("the extra file " + Quoted(name) + " has the name of another entry");
            }
            files.push_back({name, {}, path});
        }
    }
    return files;
}

void AppendLittleEndian32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// One gzip member: header with FNAME, raw deflate data, CRC-32 and size.
std::string GzipMember(const std::string& data, const std::string& storedName)
{
    std::string member("\x1f\x8b\x08\x08\0\0\0\0\x02\x03", 10);
    member += storedName;
    member += '\0';
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("cannot start the compressor");
    std::string chunk(256 * 1024, '\0');
    std::size_t offset = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const std::size_t take = std::min<std::size_t>(data.size() - offset, 1u << 30);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
        stream.avail_in = static_cast<uInt>(take);
        const bool last = offset + take == data.size();
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                throw std::runtime_error("compression failed");
            }
            member.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        offset += take - stream.avail_in;
    }
    deflateEnd(&stream);
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t done = 0; done < data.size();) {
        const std::size_t take = std::min<std::size_t>(data.size() - done, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), static_cast<uInt>(take));
        done += take;
    }
    AppendLittleEndian32(member, static_cast<std::uint32_t>(crc));
    AppendLittleEndian32(member, static_cast<std::uint32_t>(data.size()));
    return member;
}

std::string EntryHeader(const std::string& name, std::size_t dataLength)
{
    const std::string size = std::to_string(dataLength);
    std::string header(60, '\0');
    header[10] = static_cast<char>(name.size());
    header.replace(11, name.size(), name);
    header[40] = static_cast<char>(size.size());
    header.replace(41, size.size(), size);
    return header;
}

// A temporary file beside OUT, removed unless it was renamed to OUT.
class OutputFile {
public:
    explicit OutputFile(const fs::path& out)
        : FOut(out)
        , FTempName((out.has_parent_path() ? out.parent_path() / "" : fs::path()).string() + "."
                    + out.filename().string() + ".XXXXXX")
    {
        FFd = ::mkstemp(FTempName.data());
        if (FFd < 0)
            throw std::runtime_error("cannot create a file beside " + out.string() + ": " + std::strerror(errno));
    }
    ~OutputFile()
    {
        if (FFd >= 0)
            ::close(FFd);
        if (!FRenamed)
            ::unlink(FTempName.c_str());
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw std::runtime_error("cannot write " + FOut.string() + ": " + std::strerror(errno));
            done += static_cast<std::size_t>(n);
        }
    }

    void Commit()
    {
        if (::fchmod(FFd, 0755) != 0 || ::close(FFd) != 0) {
            FFd = -1;
            throw std::runtime_error("cannot finish " + FOut.string() + ": " + std::strerror(errno));
        }
        FFd = -1;
        if (::rename(FTempName.c_str(), FOut.c_str()) != 0)
            throw std::runtime_error("cannot write " + FOut.string() + ": " + std::strerror(errno));
        FRenamed = true;
    }

private:
    fs::path FOut;
    std::string FTempName;
    int FFd = -1;
    bool FRenamed = false;
};

void Pack(const Options& options)
{
    const fs::path reader = FindReader(options);
    const std::vector<StoredFile> files = CollectBook(options);
    const std::string program = ReadWholeFile(reader);

    std::string payload;
    for (const StoredFile& file : files) {
        const std::string content = ReadWholeFile(file.Source);
        const std::string data = file.StoredName.empty() ? content : GzipMember(content, file.StoredName);
        payload += EntryHeader(file.EntryName, data.size());
        payload += data;
        if (payload.size() > 0xffffffffu)
            throw BadInput("the book is larger than 4 GiB, which the payload format cannot hold");
    }
    AppendLittleEndian32(payload, PayloadMagic);
    AppendLittleEndian32(payload, static_cast<std::uint32_t>(payload.size() - 4));

    OutputFile out(options.Out);
    out.Write(program);
    out.Write(payload);
    out.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        Pack(ParseCommandLine(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "quirn-pack: " << e.what() << "\n";
        return ExitBadInput;
    }
    return 0;
}
