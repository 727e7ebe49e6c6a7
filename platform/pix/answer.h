#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/pix/amount.h"
#include "platform/pix/pix_client.h"

namespace pix {

// An answer of the PSP that does not hold what the client reads: a body that is not a JSON
// object, a member of the wrong type (null included) or a number out of range.
class InvalidAnswer : public PixException {
  public:
    using PixException::PixException;
};

// The body of an answer as a JSON object; InvalidAnswer otherwise.
nlohmann::json parseAnswer(const std::string& body);

// One object of an answer, read member by member: an absent member reads as empty or zero, and
// anything else that does not fit raises InvalidAnswer naming the member's path. The JSON
// document must outlive the reader.
class AnswerObject {
  public:
    // Raises InvalidAnswer when `object` is not a JSON object.
    AnswerObject(const nlohmann::json& object, std::string path);

    std::string text(const char* name) const;
    std::int64_t integer(const char* name, std::int64_t min, std::int64_t max) const;
    std::int32_t int32(const char* name) const;
    Amount amount(const char* name) const;                      // decimal text or a number
    core::DateTime date(const char* name) const;                // RFC 3339 text
    AnswerObject object(const char* name) const;                // absent: an empty object
    std::vector<AnswerObject> objects(const char* name) const;  // an array of objects

  private:
    const nlohmann::json* find(const char* name) const;
    std::string pathOf(const char* name) const;
    [[noreturn]] void refuse(const char* name, const std::string& expected) const;

    const nlohmann::json& object_;
    std::string path_;
};

}  // namespace pix
