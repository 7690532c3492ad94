#pragma once
// Giving freed memory back to the system. The C library keeps what a program
// frees for its next requests, so a large buffer dropped while the program
// idles would still count as resident; this hands the free pages back.

// Keeps large freed buffers with the allocator for the next requests, instead
// of handing each back to the system when it is freed: a page taken fresh from
// the system costs a fault on first touch, and rendering a spread or a turn
// frees and takes megabytes of bitmaps again and again. Call once at program
// start, in a program that calls ReturnFreedMemory when it idles.
void KeepFreedMemoryForReuse();

// Returns the allocator's free pages to the system; cheap enough to call
// once after a large buffer was freed, not in a loop.
void ReturnFreedMemory();
