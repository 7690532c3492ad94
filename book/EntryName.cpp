/*
 * Rejects names that could not stand as one file in a folder.
 */
#include "book/EntryName.h"

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length 3 is given so the NUL byte is searched for too.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}
