#include "platform/pix/redirect.h"

#include "platform/core/ascii_case.h"
#include "platform/http/origin.h"
#include "platform/pix/transfer.h"

namespace pix {

namespace {

std::string schemeOf(std::string_view url) {
    const auto end = url.find("://");
    return end == std::string_view::npos ? std::string() : std::string(url.substr(0, end));
}

std::string originText(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return {};
    }
    return std::string(url.substr(0, url.find('/', scheme + 3)));
}

}  // namespace

std::string redirectTarget(std::string_view previousUrl, std::string_view location) {
    const std::string target = trim(location.substr(0, location.find(';')));
    if (core::startsWithIgnoringAsciiCase(target, "http://") ||
        core::startsWithIgnoringAsciiCase(target, "https://") ||
        core::startsWithIgnoringAsciiCase(target, "ftp://")) {
        return target;
    }
    // A bare "www." name would otherwise be taken as plain http by the transport.
    if (core::startsWithIgnoringAsciiCase(target, "www.")) {
        return schemeOf(previousUrl) + "://" + target;
    }
    if (target.starts_with("//")) {
        const std::string scheme = schemeOf(previousUrl);
        return scheme.empty() ? target : scheme + ":" + target;
    }
    if (target.starts_with("/")) {
        return originText(previousUrl) + target;
    }
    const auto lastSlash = previousUrl.rfind('/');
    return std::string(previousUrl.substr(0, lastSlash + 1)) + target;
}

std::string redirectRefusal(std::string_view from, std::string_view to, bool carriesCredentials) {
    const auto target = http::originOf(to);
    if (!target || (target->scheme != "http" && target->scheme != "https")) {
        return "só http e https são seguidos";
    }
    const auto source = http::originOf(from);
    if (source && source->scheme == "https" && target->scheme == "http") {
        return "https não segue para http";
    }
    if (carriesCredentials && (!source || *target != *source)) {
        return "credenciais não seguem para outra origem";
    }
    return {};
}

}  // namespace pix
