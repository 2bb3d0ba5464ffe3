// The sandbox messenger server's reader of request bodies: nested records are read in place,
// and a body nesting them past the bound fails instead of exhausting the server's stack.
#include <string>

#include <gtest/gtest.h>

#include "sandbox/MessengerWire.h"

namespace {

// A body of one field: a record nesting `depth` records of one field, the innermost a uint8.
std::string nestedRecords(int depth) {
    std::string body(1, char(1));  // the body's field count
    for (int i = 0; i < depth; ++i) body += std::string{char(0x09), char(0x01)};
    return body + std::string{char(0x02), char(0x07)};
}

TEST(MessengerWireTest, NestedRecordsAreReadUpToTheBound) {
    const struct {
        int depth;
        bool read;
    } cases[] = {{3, true}, {30, true}, {40, false}, {100'000, false}};
    for (const auto& c : cases) {
        sandbox::im::Reader reader(nestedRecords(c.depth));
        const std::string record = reader.record();
        EXPECT_EQ(!reader.failed(), c.read) << c.depth;
        if (c.read) {
            // The outer record's own bytes, nested ones included, for a reader of its own.
            EXPECT_EQ(record.size(), static_cast<size_t>(2 * (c.depth - 1) + 3)) << c.depth;
        }
    }
}

}  // namespace
