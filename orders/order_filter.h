#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/core/variant.h"

// What the order query reads from the screen's controls when its lists open. The screen
// implements it; a command-line listing implements it from its options.
class OrderFilter {
  public:
    virtual ~OrderFilter() = default;

    // The company combo's key value; null when no company is chosen.
    virtual core::Variant companyKey() const = 0;
    // The client code; 0 for every client.
    virtual double clientCode() const = 0;
    // First and last day of the period (dates without time).
    virtual core::DateTime firstDay() const = 0;
    virtual core::DateTime lastDay() const = 0;
    // "E" for the emission date, anything else for the invoicing date.
    virtual std::string periodKind() const = 0;
};
