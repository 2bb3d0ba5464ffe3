// A hash of text keyed with a secret drawn once a process (SipHash-1-3 over the text's bytes),
// for tables whose keys come from outside: without the key nobody can work out beforehand a
// set of texts that share a hash, or its low bits, and so make every lookup probe one run of
// slots. Thread-safe; the key is drawn from the system at the first call.
#pragma once

#include <cstdint>
#include <string_view>

namespace base {

std::uint64_t keyedHash(std::string_view text) noexcept;

}  // namespace base
