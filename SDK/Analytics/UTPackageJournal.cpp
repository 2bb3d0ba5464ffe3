#include "SDK/Analytics/UTPackageJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <zlib.h>

#include "SDK/Analytics/UTLogger.h"
#include "base/Data.h"
#include "base/FileManager.h"

namespace {

constexpr char kHead[] = "UTPKJNL1";
constexpr size_t kEntryFixed = 1 + 2 + 4;  // kind, key length, value length
constexpr size_t kMaxKeyLength = 0xFFFF;

void encode(base::Data& out, const UTPackageJournal::Change& entry) {
    const size_t start = out.size();
    out.push_back(entry.put ? 'P' : 'R');
    base::appendBigEndian16(out, entry.key.size());
    base::appendBigEndian32(out, entry.put ? static_cast<uint32_t>(entry.value.size()) : 0u);
    out.insert(out.end(), entry.key.begin(), entry.key.end());
    if (entry.put)
        out.insert(out.end(), entry.value.begin(), entry.value.end());
    base::appendBigEndian32(out, static_cast<uint32_t>(crc32(0L, out.data() + start,
                                               static_cast<uInt>(out.size() - start))));
}

// The whole entries of `bytes`, and where the last whole one ends (0 without the head).
uint64_t decode(const base::Data& bytes, std::vector<UTPackageJournal::Entry>* entries) {
    const size_t head = UTPackageJournal::kHeadLength;
    if (bytes.size() < head || std::memcmp(bytes.data(), kHead, head) != 0)
        return 0;
    size_t at = head;
    while (bytes.size() - at >= kEntryFixed + 4) {
        const uint8_t* entry = bytes.data() + at;
        const char kind = static_cast<char>(entry[0]);
        const size_t keyLength = (size_t{entry[1]} << 8) | entry[2];
        const size_t valueLength = base::readBigEndian32(entry + 3);
        if ((kind != 'P' && kind != 'R') || keyLength == 0)
            break;
        const size_t bodyLength = kEntryFixed + keyLength;
        if (bytes.size() - at < bodyLength + 4 || valueLength > bytes.size() - at - bodyLength - 4)
            break;
        const size_t total = bodyLength + valueLength + 4;
        const uint32_t check = base::readBigEndian32(entry + total - 4);
        if (check != static_cast<uint32_t>(crc32(0L, entry, static_cast<uInt>(total - 4))))
            break;
        if (entries) {
            UTPackageJournal::Entry read;
            read.put = kind == 'P';
            read.key.assign(reinterpret_cast<const char*>(entry + kEntryFixed), keyLength);
            read.value.assign(entry + bodyLength, entry + bodyLength + valueLength);
            entries->push_back(std::move(read));
        }
        at += total;
    }
    return at;
}

}  // namespace

UTPackageJournal::~UTPackageJournal() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<UTPackageJournal::Entry> UTPackageJournal::read(const std::string& path) {
    std::vector<Entry> entries;
    if (auto bytes = base::readFile(path))
        decode(*bytes, &entries);
    return entries;
}

bool UTPackageJournal::open(const std::string& path, const std::function<void(const Entry&)>& replay) {
    if (fd_ >= 0)
        ::close(fd_);
    path_ = path;
    // Appending: each write lands at the end even if another store of the process wrote
    // since (they take turns under the store's lock).
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return false;
    std::vector<Entry> entries;
    uint64_t good = 0;
    if (auto bytes = base::readFile(path))
        good = decode(*bytes, &entries);
    for (const Entry& entry : entries)
        replay(entry);
    // A file without a valid head starts again; a damaged tail is cut off so that later
    // entries follow the last whole one.
    if (good < kHeadLength) {
        if (::ftruncate(fd_, 0) != 0)
            return false;
        size_ = 0;
        base::Data head(kHead, kHead + kHeadLength);
        if (!writeAll(head)) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        return true;
    }
    if (::ftruncate(fd_, static_cast<off_t>(good)) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    size_ = good;
    return true;
}

bool UTPackageJournal::writeAll(const base::Data& bytes) {
    const uint64_t before = size_;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Leave no partial entry behind: later entries must follow a whole one.
            if (::ftruncate(fd_, static_cast<off_t>(before)) != 0)
                UTLogger::w(1, "SaveRecordPackage", "A cut journal entry could not be removed.");
            return false;
        }
        done += static_cast<size_t>(written);
    }
    size_ = before + bytes.size();
    return true;
}

bool UTPackageJournal::append(std::span<const Change> changes) {
    if (fd_ < 0)
        return false;
    size_t length = 0;
    for (const Change& change : changes) {
        if (change.key.empty() || change.key.size() > kMaxKeyLength || change.value.size() > UINT32_MAX)
            return false;
        length += kEntryFixed + change.key.size() + change.value.size() + 4;
    }
    buffer_.clear();
    buffer_.reserve(length);
    for (const Change& change : changes)
        encode(buffer_, change);
    return buffer_.empty() || writeAll(buffer_);
}

bool UTPackageJournal::reset() {
    if (fd_ < 0)
        return false;
    if (::ftruncate(fd_, static_cast<off_t>(kHeadLength)) != 0)
        return false;
    size_ = kHeadLength;
    return true;
}
