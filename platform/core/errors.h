#pragma once

#include <stdexcept>
#include <string>

namespace core {

// Base of every error this system raises on purpose; the message is meant for a person.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A value could not be converted to the type asked for (text to number, null to number, ...).
class ConversionError : public Error {
  public:
    using Error::Error;
};

// Stops the current operation without any message; exception handlers drop it.
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace core
