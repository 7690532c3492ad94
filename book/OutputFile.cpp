/*
 * Writes a file under a temporary name in the same folder as its final path, and moves it into
 * place only in Commit, so the final name never holds a partly written file. The descriptor and
 * temporary name are shared by all methods. The destructor closes what is still open and removes
 * the temporary file unless the rename succeeded.
 */
#include "book/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutputFile::OutputFile(const std::filesystem::path& out)
    : FOut(out), FTempName((out.has_parent_path() ? out.parent_path() / "" : std::filesystem::path()).string() + "."
                     + out.filename().string() + ".XXXXXX")
{
    // mkstemp replaces the six X's in place, so FTempName must stay a writable buffer holding the
    // name actually created.
    FFd = ::mkstemp(FTempName.data());
    if (FFd < 0)
        throw std::runtime_error("cannot create a file beside " + out.string() + ": " + std::strerror(errno));
}

OutputFile::~OutputFile()
{
    if (FFd >= 0)
        ::close(FFd);
    if (!FRenamed)
        ::unlink(FTempName.c_str());
}

void OutputFile::Write(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is retried from the same position.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also fails here, so the loop cannot spin without progress.
        if (n <= 0)
            throw std::runtime_error("cannot write " + FOut.string() + ": " + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
}

void OutputFile::Commit()
{
    if (::fchmod(FFd, 0755) != 0 || ::close(FFd) != 0) {
        // Clearing the descriptor keeps the destructor from closing it again. FRenamed stays
        // false, so the temporary file is still removed.
        FFd = -1;
        throw std::runtime_error("cannot finish " + FOut.string() + ": " + std::strerror(errno));
    }
    FFd = -1;
    // If the rename fails, the destructor unlinks the temporary file.
    if (::rename(FTempName.c_str(), FOut.c_str()) != 0)
        throw std::runtime_error("cannot write " + FOut.string() + ": " + std::strerror(errno));
    FRenamed = true;
}
