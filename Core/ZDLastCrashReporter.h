// Crash breadcrumbs: a task that may bring the process down writes what it is doing to a file
// before it starts and removes the file when it ends. A file still there at the next launch
// tells that the task crashed; scanLastTracks reports it to the app server and deletes it.
//
// Contract: class operations only. startTrack and endTrack may run on any thread and touch
// only the task's file ("<Documents>/LastCrashFiles/<task>", a keyed archive of the
// dictionary); scanLastTracks runs once at launch, on the main thread.
#pragma once

#include <string>

#include "base/Json.h"

class ZDLastCrashReporter final {
public:
    ZDLastCrashReporter() = delete;

    // The task run around a proxy auto-configuration script by the HTTP client.
    static constexpr char kRunPACScriptTask[] = "ZUDHttpRequest_RunPACScript";
    // The statistics-event code of a crash report.
    static constexpr int64_t kCrashTraceCode = 100001;

    static std::string fileNameWithTask(const std::string& task);
    // Writes the breadcrumb (replacing an earlier one); nothing when the folder cannot be made.
    static void startTrack(const std::string& task, const base::Json& data);
    // Removes the breadcrumb; a missing file is fine.
    static void endTrack(const std::string& task);
    // Reports a breadcrumb of the proxy-script task left by the previous run (as JSON text,
    // statistics event 100001) and deletes it.
    static void scanLastTracks();
};
