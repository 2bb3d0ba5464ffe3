#include "base/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace base {
namespace fs = std::filesystem;

namespace {

// A name for the temporary file that no other writer (thread or process) picks at the same
// time: pid, a process-wide counter and a random part.
std::string temporarySibling(const std::string& path) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string folder = deletingLastPathComponent(path);
    std::string name = "." + lastPathComponent(path) + ".tmp-" + std::to_string(getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random() % 1000000);
    return folder.empty() ? name : appendPath(folder, name);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeBytesAtomically(const std::string& path, const uint8_t* bytes, size_t size, bool sync) {
    if (path.empty() || path.back() == '/')
        return false;
    std::string folder = deletingLastPathComponent(path);
    if (!folder.empty() && !createDirectories(folder))
        return false;

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporarySibling(path);
        // The app's files hold its stores, logins and keys: for the owner alone.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = writeAll(fd, bytes, size) && (!sync || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (sync)
        syncFolder(folder);
    return true;
}

bool hasEntry(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

bool writeFileAtomically(const std::string& path, const Data& data) {
    return writeBytesAtomically(path, data.data(), data.size(), /*sync*/ true);
}

bool writeFileAtomically(const std::string& path, std::string_view text) {
    return writeBytesAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), /*sync*/ true);
}

bool writeCacheFileAtomically(const std::string& path, const Data& data) {
    return writeBytesAtomically(path, data.data(), data.size(), /*sync*/ false);
}

std::optional<Data> readFile(const std::string& path) {
    if (isDirectory(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Data data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return data;
}

std::optional<std::string> readTextFile(const std::string& path) {
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    return stringFromData(*data);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// Each folder made here is for the owner alone (0700), as the app's data folders are on a
// phone; folders that exist already are left as they are.
bool createDirectories(const std::string& path) {
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    fs::path partial;
    for (const auto& part : fs::path(path)) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectory(path);
}

bool removeItem(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    fs::remove_all(path, ec);
    return !hasEntry(path);
}

// Like the platform, moving or copying onto an existing item fails rather than replacing it.
bool moveItem(const std::string& from, const std::string& to) {
    if (!hasEntry(from) || hasEntry(to))
        return false;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Another file system: copy, then remove the original.
    return copyItem(from, to) && removeItem(from);
}

bool copyItem(const std::string& from, const std::string& to) {
    if (!hasEntry(from) || hasEntry(to))
        return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        removeItem(to);
        return false;
    }
    return true;
}

std::optional<uint64_t> fileSize(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    uint64_t size = fs::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

std::optional<Date> modificationDate(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return Date(static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9);
}

bool setModificationDate(const std::string& path, Date date) {
    if (path.empty())
        return false;
    double whole = std::floor(date.seconds);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>(std::lround((date.seconds - whole) * 1e9));
    if (times[1].tv_nsec >= 1000000000L) {
        times[1].tv_sec += 1;
        times[1].tv_nsec -= 1000000000L;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::vector<std::string> contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    if (path.empty())
        return names;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

uint64_t directorySize(const std::string& path) {
    uint64_t total = 0;
    std::error_code ec;
    if (path.empty())
        return 0;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError))
            continue;
        uint64_t size = it->file_size(entryError);
        if (!entryError)
            total += size;
    }
    return total;
}

std::string pathInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty())
        return {};
    std::error_code error;
    auto base = std::filesystem::weakly_canonical(folder, error);
    if (error || base.empty())
        return {};
    // A relative path names a place in the folder, whatever the working directory is.
    const std::filesystem::path given(path);
    auto file = std::filesystem::weakly_canonical(given.is_absolute() ? given : base / given, error);
    if (error)
        return {};
    auto relative = file.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return file.string();
}

std::string appendPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    if (name.empty())
        return folder;
    bool folderSlash = folder.back() == '/';
    bool nameSlash = name.front() == '/';
    if (folderSlash && nameSlash)
        return folder + name.substr(1);
    if (folderSlash || nameSlash)
        return folder + name;
    return folder + "/" + name;
}

namespace {

// The path without trailing slashes ("/" stays "/").
std::string_view trimmed(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

}  // namespace

std::string lastPathComponent(const std::string& path) {
    std::string_view view = trimmed(path);
    if (view == "/")
        return "/";
    size_t slash = view.rfind('/');
    return std::string(slash == std::string_view::npos ? view : view.substr(slash + 1));
}

std::string deletingLastPathComponent(const std::string& path) {
    std::string_view view = trimmed(path);
    if (view == "/")
        return "/";
    size_t slash = view.rfind('/');
    if (slash == std::string_view::npos)
        return "";
    if (slash == 0)
        return "/";
    return std::string(trimmed(view.substr(0, slash)));
}

std::string pathExtension(const std::string& path) {
    std::string name = lastPathComponent(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return "";
    return name.substr(dot + 1);
}

std::string deletingPathExtension(const std::string& path) {
    std::string base(trimmed(path));
    std::string extension = pathExtension(base);
    if (extension.empty())
        return base;
    return base.substr(0, base.size() - extension.size() - 1);
}

}  // namespace base
