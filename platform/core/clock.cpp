#include "platform/core/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "platform/core/errors.h"

namespace core {
namespace {

constexpr double kFollowsTheSystem = std::numeric_limits<double>::quiet_NaN();

DateTime systemNow() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() %
        1000;
    return DateTime::fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)});
}

double momentFromEnvironment() {
    const char* text = std::getenv("ERP_CLOCK");
    if (!text || !*text) {
        return kFollowsTheSystem;
    }
    const std::optional<DateTime> moment = DateTime::parseSortable(text);
    if (!moment) {
        throw Error(std::string("ERP_CLOCK is not a date-time of the form YYYY-MM-DD HH:MM:SS: ") +
                    text);
    }
    return moment->days();
}

// NaN while the clock follows the system. An ERP_CLOCK that does not read raises at every
// reading, since the initialisation of a static that throws is tried again.
std::atomic<double>& fixedDays() {
    static std::atomic<double> days{momentFromEnvironment()};
    return days;
}

}  // namespace

DateTime Clock::now() {
    const double fixed = fixedDays().load();
    return std::isnan(fixed) ? systemNow() : DateTime(fixed);
}

std::optional<DateTime> Clock::fixedAt() {
    const double fixed = fixedDays().load();
    return std::isnan(fixed) ? std::nullopt : std::optional(DateTime(fixed));
}

void Clock::fix(DateTime moment) {
    fixedDays().store(moment.days());
}

void Clock::advance(double seconds) {
    std::atomic<double>& days = fixedDays();
    double current = days.load();
    do {
        if (std::isnan(current)) {
            throw Error("The clock follows the system's and cannot be moved on");
        }
    } while (!days.compare_exchange_weak(current, current + seconds / 86400.0));
}

void Clock::release() {
    fixedDays().store(kFollowsTheSystem);
}

}  // namespace core
