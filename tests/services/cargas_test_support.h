#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/soap/transport.h"

namespace cargas_test {

inline constexpr const char* kTempuri = "http://tempuri.org/";
inline constexpr const char* kCarga =
    "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga";
inline constexpr const char* kZiz = "http://schemas.datacontract.org/2004/07/ZIZ.WebService";

// Answers every request with one canned HTTP response and keeps the requests it was sent, with
// the settings each was sent with.
class CannedTransport : public soap::Transport {
  public:
    explicit CannedTransport(http::Response response) : response_(std::move(response)) {}
    http::Response send(const http::Request& request,
                        const soap::TransportSettings& sentWith) override {
        requests.push_back(request);
        settings.push_back(sentWith);
        return response_;
    }
    std::vector<http::Request> requests;
    std::vector<soap::TransportSettings> settings;

  private:
    http::Response response_;
};

// A 200 answer whose SOAP body holds `bodyXml`; the prefixes t, z, c, xsi are declared.
http::Response soapAnswer(const std::string& bodyXml, int status = 200);

// An XML document queried with XPath; prefixes env, t (tempuri), c (WebService.Carga),
// z (ZIZ.WebService), arr (serialization arrays), xsi are bound, and any `extraPrefixes`.
class XmlDoc {
  public:
    explicit XmlDoc(const std::string& xml,
                    const std::vector<std::pair<std::string, std::string>>& extraPrefixes = {});
    ~XmlDoc();
    int count(const std::string& xpath) const;
    std::string text(const std::string& xpath) const;

  private:
    xmlDocPtr doc_;
    xmlXPathContextPtr ctx_;
};

}  // namespace cargas_test
