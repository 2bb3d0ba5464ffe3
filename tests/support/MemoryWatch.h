// How much more memory a process holds at its worst while a test serves a request, for tests
// that show a large request is never kept.
//
// Plainly that is the peak of resident memory (the peak is started afresh when the watch is
// made). Under a sanitizer it is the peak of live heap blocks, sampled at each sample(): the
// address checker's quarantine keeps freed blocks resident for a while, so there resident
// memory counts buffers long given back.
#pragma once

namespace test {

class MemoryWatch {
public:
    MemoryWatch();
    void sample();
    // KiB above what the process held when the watch was made (one last sample included).
    long grownKiB();
    // Whether the process's memory could be read at all.
    bool readable() const { return before_ > 0; }

private:
    long before_;
    long peak_;
};

// KiB the process holds now: resident memory, or under a sanitizer the live heap blocks (see
// above), for tests that show memory is given back once a request is over.
long heldKiB();

}  // namespace test
