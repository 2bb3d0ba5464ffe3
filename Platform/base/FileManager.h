// Small file helpers. Every file the system writes goes through writeFileAtomically (caches
// through writeCacheFileAtomically): a temporary file beside the target, flushed, then renamed
// over it, so a reader sees the old or the new contents, never a torn file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Date.h"

namespace base {

bool writeFileAtomically(const std::string& path, const Data& data);
bool writeFileAtomically(const std::string& path, std::string_view text);
// The same replacement without waiting for the disk, for caches: readers still never see a
// torn file, but after a power failure the file may be missing or empty, which a cache must
// take for a miss.
bool writeCacheFileAtomically(const std::string& path, const Data& data);
std::optional<Data> readFile(const std::string& path);
std::optional<std::string> readTextFile(const std::string& path);

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
bool createDirectories(const std::string& path);
// Removes a file or a whole folder; true when nothing is left at the path.
bool removeItem(const std::string& path);
bool moveItem(const std::string& from, const std::string& to);
bool copyItem(const std::string& from, const std::string& to);
std::optional<uint64_t> fileSize(const std::string& path);
std::optional<Date> modificationDate(const std::string& path);
bool setModificationDate(const std::string& path, Date date);
// Names (not paths) of the entries of a folder, sorted; empty when it is missing.
std::vector<std::string> contentsOfDirectory(const std::string& path);
// Total size of the regular files below a folder.
uint64_t directorySize(const std::string& path);

std::string appendPath(const std::string& folder, const std::string& name);
std::string lastPathComponent(const std::string& path);
std::string deletingLastPathComponent(const std::string& path);
std::string pathExtension(const std::string& path);
std::string deletingPathExtension(const std::string& path);
// The canonical form of `path` when it lies inside `folder` (both resolved, links followed as
// far as they exist; a relative `path` is taken inside `folder`), else "": a path read from
// outside input may not lead out of the folder.
std::string pathInsideFolder(const std::string& path, const std::string& folder);

}  // namespace base
