// Values shared by the HTTP client: headers, errors and cache policies.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Header fields in the order they were added or received. Lookups ignore case; set()
// replaces every field of that name.
class Headers {
public:
    Headers() = default;
    // The fields as given, in their order.
    explicit Headers(std::vector<std::pair<std::string, std::string>> fields)
        : fields_(std::move(fields)) {}

    void add(std::string name, std::string value);
    void set(const std::string& name, std::string value);
    void remove(const std::string& name);
    // The first field of the name, or "" when there is none.
    std::string get(const std::string& name) const;
    // The value of the first field of the name, read in place; null when there is none.
    const std::string* find(std::string_view name) const;
    bool has(const std::string& name) const;
    std::vector<std::string> getAll(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    size_t size() const { return fields_.size(); }
    void clear() { fields_.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Error codes of the client's error domain, as callers test them.
enum class ErrorCode {
    None = 0,
    ConnectionFailure = 1,    // refused, reset, unreachable, DNS, not HTTP
    RequestTimedOut = 2,
    Authentication = 3,
    RequestCancelled = 4,
    UnableToCreateRequest = 5,  // bad URL, unreadable file part
    InternalErrorWhileBuildingRequest = 6,
    FileManagement = 8,         // download destination could not be written
    TooMuchRedirection = 9,
    Compression = 11,           // a compressed body that does not inflate
    ResponseTooLarge = 12,      // body or inflated body over the request's limit
};

inline constexpr char kNetworkErrorDomain[] = "NetworkRequestErrorDomain";

struct Error {
    ErrorCode code = ErrorCode::None;
    std::string domain = kNetworkErrorDomain;
    std::string message;  // for logs; never shown to users as is
    explicit operator bool() const { return code != ErrorCode::None; }
    int intCode() const { return static_cast<int>(code); }
};

// How a request uses its download cache. Flags combine; UseDefault takes the cache's default.
enum CachePolicy : unsigned {
    UseDefaultCachePolicy = 0,
    DoNotReadFromCacheCachePolicy = 1,    // always ask the server
    DoNotWriteToCacheCachePolicy = 2,     // never store the reply
    ReloadIfDifferentCachePolicy = 4,     // ask the server whether the entry changed
    OnlyLoadIfNotCachedCachePolicy = 8,   // use any entry, fresh or not
    AskServerIfModifiedWhenStaleCachePolicy = 16,  // fresh: use it; stale: revalidate
    AskServerIfModifiedCachePolicy = 32,  // always revalidate an entry
    FallbackToCacheIfLoadFailsCachePolicy = 64,
};

// Where a cached reply is kept: the session store is for this run's data, the permanent
// store survives it.
enum class CacheStoragePolicy { SessionDuration = 0, Permanently = 1 };

}  // namespace net
