#pragma once
// What every fuzz target needs around the code it feeds: a Qt application for
// fonts and images (offscreen, quiet), and a private scratch folder for code
// that writes files.

#include <QString>

#include <cstddef>
#include <cstdint>

// Creates the application once; later calls do nothing.
void StartQuietQt();

// A fresh private folder under the temporary directory, removed with its
// contents when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Ends with a separator, as the working folder does.
    [[nodiscard]] const QString& Path() const { return FPath; }
    // Removes everything inside, so inputs never see each other's files.
    void Empty() const;
    // Writes `size` bytes as the file `name` inside.
    void Write(const QString& name, const std::uint8_t* data, std::size_t size) const;

private:
    QString FPath;
};
