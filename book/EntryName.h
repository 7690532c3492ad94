#pragma once
// What a name stored in a book may be. Names come from outside (entry names,
// gzip FNAME fields, page names of the index) and become file names in the
// working folder, so both the reader and the packer hold them to these rules.

#include <string_view>

// Not empty, not "." or "..", and holding no "/", "\" or NUL byte.
bool IsPlainFileName(std::string_view name);
