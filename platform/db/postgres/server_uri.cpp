/*
 * Reads libpq connection strings for names and messages that must never carry a password: parsed()
 * turns a URI into libpq's option array, and describeServer() and databaseOf() read host, port,
 * database and user from it. When libpq refuses a URI, its reason is cut before any quoted text,
 * so the error cannot repeat a password. uriWithoutCredentials() rebuilds a URI without the user
 * and password, both in the authority part and in the query parameters.
 */
#include "platform/db/postgres/server_uri.h"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

#include "platform/db/database_error.h"

namespace db::postgres {
namespace {

// substr clamps to the text's length, so a text shorter than the prefix compares unequal and gives
// false.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

struct OptionsDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// libpq ends the option array with an entry whose keyword is null. An option that is absent or
// unset reads as an empty string.
std::string optionValue(const PQconninfoOption* options, std::string_view keyword) {
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (keyword == o->keyword)
            return o->val ? o->val : "";
    }
    return "";
}

// The query part of a URI without the user and password parameters.
std::string withoutCredentialParameters(std::string_view query) {
    // For example, "sslmode=require&password=x&user=a" keeps only "sslmode=require". Empty items,
    // as in "a=1&&b=2", are dropped as well.
    std::string kept;
    size_t start = 0;
    // The loop runs while start <= size, so the last item, which has no '&' after it, is read too.
    // Once end reaches the size, start becomes size + 1 and the loop stops.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view item = query.substr(start, end - start);
        if (!item.empty() && !startsWith(item, "user=") && !startsWith(item, "password=")) {
            kept += (kept.empty() ? "" : "&") + std::string(item);
        }
        start = end + 1;
    }
    return kept;
}

// libpq's reason for refusing a URI, up to where it starts quoting the URI: what it quotes may
// hold the password ("invalid percent-encoded token: \"Se%ZZcret\"") or be the whole URI, and
// a password may itself hold quotes, so nothing from the first quote on is kept. Translated
// texts quote with „“, «» or ‘’ as well.
std::string beforeAnyQuote(std::string_view reason) {
    static const std::string_view kQuotes[] = {"\"", "'", "\xE2\x80", "\xC2\xAB", "\xC2\xBB"};
    // The cut falls at the earliest of all the markers, not the first one in the list; find gives
    // npos for a missing marker, and min then ignores it.
    size_t end = reason.size();
    for (std::string_view quote : kQuotes)
        end = std::min(end, reason.find(quote));
    std::string kept(reason.substr(0, end));
    // Removes the trailing ": " or newline left before the cut, so "invalid percent-encoded token:
    // \"..." becomes "invalid percent-encoded token".
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' ' || kept.back() == ':'))
        kept.pop_back();
    return kept;
}

std::unique_ptr<PQconninfoOption, OptionsDeleter> parsed(const std::string& uri) {
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, OptionsDeleter> options(PQconninfoParse(uri.c_str(), &error));
    if (!options) {
        // Only libpq's error text is shown, never the URI. libpq's buffer is freed before the
        // throw.
        const std::string reason = error ? beforeAnyQuote(error) : "out of memory";
        PQfreemem(error);
        throw DatabaseError("The database server name is not a valid PostgreSQL URI: " + reason);
    }
    return options;
}

}  // namespace

bool isServerUri(std::string_view serverName) {
    return startsWith(serverName, "postgresql://") || startsWith(serverName, "postgres://");
}

std::string databaseOf(const Login& login) {
    return login.database.empty() ? optionValue(parsed(login.uri).get(), "dbname") : login.database;
}

std::string describeServer(const Login& login) {
    const auto options = parsed(login.uri);
    std::string host = optionValue(options.get(), "host");
    if (host.empty())
        host = optionValue(options.get(), "hostaddr");
    if (host.empty())
        host = "local socket";
    std::string port = optionValue(options.get(), "port");
    std::string database =
        login.database.empty() ? optionValue(options.get(), "dbname") : login.database;
    const std::string user = login.user.empty() ? optionValue(options.get(), "user") : login.user;
    // With no database named, the user's name stands in for it, the same default libpq uses.
    if (database.empty())
        database = user;
    return host + ":" + (port.empty() ? "5432" : port) + "/" + database;
}

std::string uriWithoutCredentials(std::string_view uri) {
    const size_t scheme = uri.find("://");
    if (scheme == std::string_view::npos)
        return std::string(uri);
    const size_t hostStart = scheme + 3;
    const size_t queryStart = std::min(uri.find('?', hostStart), uri.size());
    const size_t authorityEnd = std::min(uri.find('/', hostStart), queryStart);
    // rfind looks only within the authority, before the first '/' or '?', so an '@' in the path or
    // query is not taken. Everything before the last '@' there counts as user and password.
    const size_t at = uri.substr(hostStart, authorityEnd - hostStart).rfind('@');
    std::string out(uri.substr(0, hostStart));
    out += uri.substr(at == std::string_view::npos ? hostStart : hostStart + at + 1,
                      queryStart - (at == std::string_view::npos ? hostStart : hostStart + at + 1));
    if (queryStart < uri.size()) {
        const std::string query = withoutCredentialParameters(uri.substr(queryStart + 1));
        // When only credential parameters were present, the '?' is left out altogether.
        if (!query.empty())
            out += "?" + query;
    }
    return out;
}

}  // namespace db::postgres
