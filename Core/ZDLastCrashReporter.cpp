#include "Core/ZDLastCrashReporter.h"

#include "base/Sandbox.h"
#include "Logic/Engine/ZDLogicEngine_Trace.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"

namespace {
constexpr char kBreadcrumbFolderName[] = "LastCrashFiles";

std::string breadcrumbFolder() { return base::Sandbox::documents() + "/" + kBreadcrumbFolderName; }
}  // namespace

std::string ZDLastCrashReporter::fileNameWithTask(const std::string& task) {
    return breadcrumbFolder() + "/" + task;
}

void ZDLastCrashReporter::startTrack(const std::string& task, const base::Json& data) {
    const std::string folder = breadcrumbFolder();
    if (!base::isDirectory(folder) && !base::createDirectories(folder))
        return;  // the task runs anyway, without a breadcrumb
    base::KeyedArchive::archiveValueToFile(fileNameWithTask(task),
                                           data.is_object() ? data : base::Json::object());
}

void ZDLastCrashReporter::endTrack(const std::string& task) { base::removeItem(fileNameWithTask(task)); }

void ZDLastCrashReporter::scanLastTracks() {
    const std::string path = fileNameWithTask(kRunPACScriptTask);
    if (!base::fileExists(path))
        return;
    std::optional<std::string> target;
    if (auto data = base::KeyedArchive::unarchiveValueFromFile(path); data && data->is_object())
        target = data->dump();
    ZDLogicEngine_Trace::sharedEngine()->sendStatsTrace(kCrashTraceCode, std::string(kRunPACScriptTask),
                                                        target, nullptr);
    base::removeItem(path);
}
