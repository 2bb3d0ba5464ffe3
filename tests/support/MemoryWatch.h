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

}  // namespace test
