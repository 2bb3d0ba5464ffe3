// The test app on the virtual phone, hosted as darev hosts the app: the device page by
// default, or a journey headless with --journey FILE [--out DIR].
#include "TestApp.h"
#include "device/Host.h"

int main(int argc, char** argv) { return device::hostMain(argc, argv, testapp::makeTestApp); }
