// quirn-runtime-pack: writes the runtime blob of a portable book.
//
//   quirn-runtime-pack [--level N] GLIBC LIST OUT
//
// LIST has one line per file, "NAME<TAB>SOURCE", NAME the file's path in the
// runtime; the reader (bin/) and the loader are stored executable. Used by the
// build.

#include "portable/RuntimeArchive.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int level = 19;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--level") == 0) {
        level = std::atoi(argv[2]);
        first = 3;
    }
    if (argc - first != 3) {
        std::fprintf(stderr, "usage: quirn-runtime-pack [--level N] GLIBC LIST OUT\n");
        return 2;
    }
    std::ifstream list(argv[first + 1]);
    if (!list) {
        std::fprintf(stderr, "quirn-runtime-pack: cannot read %s\n", argv[first + 1]);
        return 2;
    }
    std::vector<RuntimeSource> files;
    for (std::string line; std::getline(list, line);) {
        const auto tab = line.find('\t');
        if (line.empty())
            continue;
        if (tab == std::string::npos) {
            std::fprintf(stderr, "quirn-runtime-pack: bad line: %s\n", line.c_str());
            return 2;
        }
        const std::string name = line.substr(0, tab);
        const bool program = name.starts_with("bin/") || name == "glibc/ld-linux-x86-64.so.2";
        files.push_back({name, line.substr(tab + 1), program ? 0755u : 0644u});
    }
    try {
        const std::string blob = RuntimeBlob(files, argv[first], level);
        std::ofstream out(argv[first + 2], std::ios::binary | std::ios::trunc);
        out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
        if (!out.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[first + 2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quirn-runtime-pack: %s\n", e.what());
        return 1;
    }
    return 0;
}
