#pragma once

// Forward declarations of the book format, so headers rarely include each other.

struct EntryHeaderRead;
struct IndexLayout;
struct StoredFile;
struct PackInput;
class EBadPackInput;
class OutputFile;
