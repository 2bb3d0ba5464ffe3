// The process's handler of exceptions that nobody caught: it logs the exception and its call
// stack and, when the configuration's "ZC_DEBUG" is on, writes both to
// "<Documents>/<date>.log". Installed by the project configuration at start-up.
//
// Contract: uncaughtExceptionHandler runs on the thread that failed, before the process
// ends; it never throws. The installer keeps the handler that was there before (another
// crash recorder's) and hands over to it afterwards; installing twice installs once.
#pragma once

#include <exception>
#include <string>
#include <vector>

// Logs "CRASH: <what>" and "Stack Trace: <symbols>"; in debug, writes "<what>\n<symbols>".
void uncaughtExceptionHandler(const std::exception_ptr& exception,
                              const std::vector<std::string>& callStackSymbols);
void ZDInstallUncaughtExceptionHandler();
