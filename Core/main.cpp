// The system's main job. Until the app shell exists it boots the platform layer and reports
// where the sandbox lives.
#include <cstdio>

#include "base/RunLoop.h"
#include "base/Sandbox.h"

int main() {
    base::RunLoop::main();
    std::printf("darev: sandbox at %s\n", base::Sandbox::root().c_str());
    std::printf("darev: app package at %s\n", base::Sandbox::bundle().c_str());
    return 0;
}
