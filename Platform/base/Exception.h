// The platform's named exception: an error with a name and a reason, thrown only where a
// caller broke a rule it could have checked (reading the configuration before it was set up,
// a stored secret of the wrong length). Everything else reports errors by value.
#pragma once

#include <stdexcept>
#include <string>

namespace base {

class Exception : public std::runtime_error {
public:
    Exception(std::string name, const std::string& reason)
        : std::runtime_error(reason), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }

private:
    std::string name_;
};

}  // namespace base
