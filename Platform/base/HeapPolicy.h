// How the app's process keeps the memory it frees between frames.
//
// A screen's frame allocates buffers of a few megabytes (the frame's surface, layers' drawings,
// decoded pictures) and frees them when it is done. With glibc's defaults the first such free
// that leaves the top of the heap past a small threshold gives the pages back to the system,
// and the next frame maps and faults them in again, a page fault for every 4 KiB: on a
// screen's opening that was more time than drawing it. keepHeapBetweenFrames() fixes the
// thresholds where glibc's own adaptive ones end up after the first large blocks: blocks up to
// 32 MiB come from the heap, and up to 64 MiB of freed heap is kept for the next frame.
//
// Contract:
// - Called once by the process that hosts the app (the phone's host, and the benchmarks that
//   stand in for it), at its start, before other threads run. It sets the process's allocator,
//   so no library, server or test calls it.
// - Blocks past 32 MiB are still mapped on their own and given back when freed.
#pragma once

namespace base {

void keepHeapBetweenFrames();

}  // namespace base
