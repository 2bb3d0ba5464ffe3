// The end-of-test reset: puts every process-wide service back as a fresh process has it, so
// that a test program passes run whole (all its tests in one process, as GoogleTest runs by
// default) as it does under ctest (one test per process). The test main calls it after each
// test, once the test's fixture is gone and before its sandbox folder is removed.
#pragma once

namespace test {

// Main thread only; no run loop level running.
void resetProcessServices();

}  // namespace test
