// darev: the app on the virtual phone (device page or journeys; --help lists the options).
#include "Core/AppDelegateFactory.h"
#include "device/Host.h"

int main(int argc, char** argv) { return device::hostMain(argc, argv, makeAppDelegate); }
