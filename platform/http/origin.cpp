#include "platform/http/origin.h"

#include <curl/curl.h>

#include <memory>

#include "platform/core/ascii_case.h"

namespace http {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, flags) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace

std::optional<Origin> originOf(std::string_view url) {
    UrlHandle handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(),
                                CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto scheme = part(handle.get(), CURLUPART_SCHEME, 0);
    const auto host = part(handle.get(), CURLUPART_HOST, 0);
    const auto port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host) {
        return std::nullopt;
    }
    return Origin{core::asciiLower(*scheme), core::asciiLower(*host), port ? std::stoi(*port) : 0};
}

}  // namespace http
