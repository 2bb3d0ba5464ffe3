// Numbers a server hands out once for the life of its data folder, as its message ids are: the
// counter reserves them in blocks, writing the end of a block to its file ({"reserved": N})
// before it hands out the block's first, so that a start after any stop, a killed process's
// included, goes on past every number handed out before (skipping at most the rest of a block).
//
// Not locked: the owning road's lock guards it. A reservation that cannot be written still
// serves until the servers stop. A damaged file starts the count afresh.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace sandbox {

class KeptCounter {
public:
    static constexpr int64_t kBlock = 256;
    // The largest reservation a file may hold; a larger one is taken as damage.
    static constexpr int64_t kLargest = int64_t(1) << 50;

    explicit KeptCounter(std::string path) : path_(std::move(path)) {}

    // Goes on past every number reserved before the servers last stopped.
    void load();
    // The next number, from 1 on.
    int64_t next();

private:
    std::string path_;
    int64_t next_ = 1;
    int64_t reserved_ = 1;  // the end (exclusive) of the numbers reserved on file
};

}  // namespace sandbox
