#pragma once
// HeapPages: large drafts make the program touch a lot of fresh memory in many small allocations
// (cells, texts, records). The first touch of each 4 KiB page is a fault; on virtual machines those
// faults cost more than the work on the data. Asking the kernel for transparent huge pages on the
// heap makes them 512 times fewer. Called once at the start of main, before the work begins.
namespace calvex::HeapPages {

// Reserves room for the heap to grow in one step and marks it for huge pages. Does nothing where the
// kernel offers no huge pages, where the C library is not glibc, or under a sanitizer's allocator.
// Returns whether the heap was marked.
bool useHugePages();

} // namespace calvex::HeapPages
