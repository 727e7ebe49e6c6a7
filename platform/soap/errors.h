#pragma once

#include <string>

#include "platform/core/errors.h"

namespace soap {

// The service answered with a SOAP fault. The code is as written ("s:Client"), with the
// namespace its prefix stands for; the detail is its element as a document of its own.
class Fault : public core::Error {
  public:
    Fault(std::string code, std::string codeNamespace, std::string text, std::string detail,
          int httpStatus)
        : core::Error("SOAP fault " + code + ": " + text),
          code_(std::move(code)),
          codeNamespace_(std::move(codeNamespace)),
          text_(std::move(text)),
          detail_(std::move(detail)),
          httpStatus_(httpStatus) {}

    const std::string& code() const { return code_; }
    const std::string& codeNamespace() const { return codeNamespace_; }
    const std::string& text() const { return text_; }
    const std::string& detail() const { return detail_; }
    int httpStatus() const { return httpStatus_; }

  private:
    std::string code_;
    std::string codeNamespace_;
    std::string text_;
    std::string detail_;
    int httpStatus_;
};

// The service answered with an HTTP status outside 2xx and no SOAP fault.
class HttpStatusError : public core::Error {
  public:
    HttpStatusError(int status, const std::string& statusText)
        : core::Error("The service answered HTTP " + std::to_string(status) +
                      (statusText.empty() ? "" : " " + statusText)),
          status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

// The response could not be read: not XML, not an envelope, or an element that does not fit
// the registered contract. The message names the element.
class ResponseError : public core::Error {
  public:
    using core::Error::Error;
};

}  // namespace soap
