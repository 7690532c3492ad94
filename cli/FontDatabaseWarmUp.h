#pragma once
// Qt reads the system's font configuration (several milliseconds of parsing
// and scanning) on the first text a program measures or draws. A developer
// program that reads its input first can have that done on another core in
// the meantime.

#include <thread>

// Fills Qt's font database on a thread of its own from construction on, and
// waits for it when destroyed. Make it after the application object and let
// it go before; Qt's font database serialises its users, so text drawn in
// the meantime simply waits for the database it needs anyway.
class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp() = default;
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

private:
    std::jthread FFilling;  // joined by its own destructor
};
