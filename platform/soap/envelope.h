#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/soap/invocation_registry.h"
#include "platform/soap/read_limits.h"
#include "platform/soap/serializer.h"
#include "platform/soap/type_registry.h"

namespace soap {

inline constexpr std::string_view kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoap12EnvelopeNamespace =
    "http://www.w3.org/2003/05/soap-envelope";
inline constexpr std::string_view kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";

// How a parameter or the return element of an operation is written, from the interface's
// registrations: document style qualifies it with the service namespace (unless registered
// unqualified), RPC style leaves it unqualified.
ElementSpec paramSpec(const InterfaceEntry& iface, const OperationInfo& op, const ParamInfo& param,
                      const TypeRegistry& types);
// `nameStorage` keeps the return element's name when no registration gives it.
ElementSpec returnSpec(const InterfaceEntry& iface, const OperationInfo& op,
                       const TypeRegistry& types, std::string& nameStorage);

// The request envelope of a call, in the interface's declared encoding (UTF-8 when none).
// `args` holds one value per parameter of `op`, in declaration order.
std::string buildRequestEnvelope(const InterfaceEntry& iface, const OperationInfo& op,
                                 std::span<const ValueRef> args, const TypeRegistry& types);

// A var or out parameter whose value the answer carries.
struct ReceivedParam {
    std::size_t paramIndex;
    FieldBase* holder;
};

// Reads the response envelope of `op` into `result` (null when the operation returns nothing)
// and the values of `received` parameters.
// A SOAP fault raises Fault; anything that is not the expected response raises ResponseError,
// an answer nested past `limits` included. `charset` is the one the HTTP answer declared, empty
// when none.
void readResponseEnvelope(const InterfaceEntry& iface, const OperationInfo& op,
                          std::string_view body, std::string_view charset, int httpStatus,
                          FieldBase* result, std::span<const ReceivedParam> received,
                          const TypeRegistry& types, const ReadLimits& limits = {});

// Reads the answer of an HTTP GET or POST binding: a bare XML element holding the result.
void readPlainResponse(const InterfaceEntry& iface, const OperationInfo& op, std::string_view body,
                       std::string_view charset, FieldBase* result, const TypeRegistry& types,
                       const ReadLimits& limits = {});

// The form fields of an HTTP GET or POST binding call: name=value, URL-encoded, joined by '&'.
std::string formFields(const OperationInfo& op, std::span<const ValueRef> args);

// Raises the Fault that `body` carries, in a SOAP 1.1 or 1.2 envelope; returns when it carries
// none or is not an envelope.
void throwIfFault(std::string_view body, std::string_view charset, int httpStatus,
                  const ReadLimits& limits = {});

// Indents an envelope for people to read.
std::string prettyPrintXml(std::string_view xml);

}  // namespace soap
