#pragma once
// Giving freed memory back to the system. The C library keeps what a program
// frees for its next requests, so a large buffer dropped while the program
// idles would still count as resident; this hands the free pages back.

// Returns the allocator's free pages to the system; cheap enough to call
// once after a large buffer was freed, not in a loop.
void ReturnFreedMemory();
