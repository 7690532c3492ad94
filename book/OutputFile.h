#pragma once
// A file that appears only complete: written as a temporary file beside its
// final name and renamed there by Commit. Without Commit the temporary file
// is removed when the object goes.

#include <filesystem>
#include <string>
#include <string_view>

class OutputFile {
public:
    // Throws std::runtime_error when the temporary file cannot be created.
    explicit OutputFile(const std::filesystem::path& out);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    // Makes the file executable and gives it its final name.
    void Commit();

private:
    std::filesystem::path FOut;
    std::string FTempName;
    int FFd = -1;
    bool FRenamed = false;
};
