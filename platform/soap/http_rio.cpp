/*
 * Takes a call of a registered interface operation from its arguments to its answer. Call collects
 * one ValueRef per parameter, checked in declaration order against the declared kind or passing
 * mode. request() turns them into a SOAP envelope POSTed to the endpoint or, for a plain HTTP
 * binding, form fields sent as a query or form body to the endpoint plus the operation name.
 * invoke sends that request through the HttpRio's transport and settings, then reads the answer
 * under its read limits with the charset the answer's Content-Type named. HttpRio holds the
 * endpoint, transport and limits shared by every Call made on it.
 */
#include "platform/soap/http_rio.h"

#include "platform/core/ascii_case.h"
#include "platform/soap/envelope.h"
#include "platform/soap/errors.h"
#include "platform/soap/scalar_kinds.h"
#include "platform/soap/type_registry.h"

namespace soap {

namespace {

// The charset parameter of a Content-Type header, unquoted; empty when there is none.
std::string charsetOf(const http::Headers& headers) {
    const auto contentType = http::findHeader(headers, "Content-Type");
    if (!contentType)
        return {};
    // Matching on a lowercased copy also finds "Charset=", while the value is cut from the
    // original header at the same offset, since ASCII lowercasing keeps the length.
    const std::string lower = core::asciiLower(*contentType);
    const auto at = lower.find("charset=");
    if (at == std::string::npos)
        return {};
    // 8 is the length of "charset=": for text/xml; charset="utf-8"; x=1 this leaves "utf-8"; x=1,
    // then "utf-8" after the cut at ';', then utf-8 once quotes and spaces are erased.
    std::string charset = contentType->substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    std::erase(charset, '"');
    std::erase(charset, ' ');
    return charset;
}

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

}  // namespace

// A null transport falls back to a new HTTP transport, so transport() always has one to return.
HttpRio::HttpRio(std::string url, std::unique_ptr<Transport> transport)
    : url_(std::move(url)), transport_(transport ? std::move(transport) : makeHttpTransport()) {}

void HttpRio::setTimeout(std::chrono::milliseconds timeout) {
    // A zero or negative limit raises before anything is stored, so the earlier timeout stays.
    if (timeout.count() <= 0)
        throw core::Error("A call's time limit must be positive");
    settings_.timeout = timeout;
}

void HttpRio::setMaxResponseSize(std::size_t bytes) {
    if (bytes == 0 || bytes > kLargestMaxResponseSize) {
        throw core::Error("The answer size limit must be between 1 and " +
                          std::to_string(kLargestMaxResponseSize) + " bytes");
    }
    settings_.maxResponseSize = bytes;
}

void HttpRio::setReadLimits(ReadLimits limits) {
    // Both limits are checked before either is stored, so a refused ReadLimits leaves the previous
    // ones whole.
    if (limits.nesting == 0 || limits.nesting > ReadLimits::kMaxNesting) {
        throw core::Error("The nesting limit must be between 1 and " +
                          std::to_string(ReadLimits::kMaxNesting) + " levels");
    }
    if (limits.xmlDepth == 0 || limits.xmlDepth > ReadLimits::kMaxXmlDepth) {
        throw core::Error("The element depth limit must be between 1 and " +
                          std::to_string(ReadLimits::kMaxXmlDepth) + " levels");
    }
    readLimits_ = limits;
}

const InterfaceEntry& requireInterface(std::string_view module, std::string_view name) {
    const InterfaceEntry* entry = invocationRegistry().find(module, name);
    if (entry == nullptr) {
        throw core::Error("Interface " + std::string(name) + " of module " + std::string(module) +
                          " is not registered");
    }
    return *entry;
}

// op_ refers into the interface type's operation list; operationIndex must be below that list's
// size.
Call::Call(HttpRio& rio, const InterfaceEntry& iface, std::size_t operationIndex)
    : rio_(rio), iface_(iface), op_(iface.type->operations[operationIndex]) {}

Call& Call::add(Kind kind, ValueRef value) {
    // The next argument's position is the count given so far, so arguments must come in
    // declaration order; one too many, or a kind unlike the parameter's, raises and leaves args_
    // unchanged.
    const std::size_t index = args_.size();
    if (index >= op_.params.size() || op_.params[index].type.kind != kind) {
        throw core::Error("Argument " + std::to_string(index + 1) + " of " + std::string(op_.name) +
                          " does not match its declaration");
    }
    args_.push_back(value);
    return *this;
}

Call& Call::scalar(Kind kind, const void* value) {
    // A scalar is always marked present, unlike a null object or an unassigned array below, and is
    // pointed to, not copied.
    return add(kind, {value, true});
}

Call& Call::arg(const Remotable* object) {
    return add(Kind::Object, {object, object != nullptr});
}

Call& Call::arg(const ArrayField& array) {
    return add(Kind::Array, {&array, array.assigned()});
}

Call& Call::outArg() {
    const std::size_t index = args_.size();
    // Only the passing mode is checked here, not the kind, and an empty ValueRef stands for the
    // out parameter.
    if (index >= op_.params.size() || op_.params[index].mode != PassingMode::Out) {
        throw core::Error("Argument " + std::to_string(index + 1) + " of " + std::string(op_.name) +
                          " is not an out parameter");
    }
    args_.push_back({});
    return *this;
}

Call& Call::receive(std::size_t paramIndex, FieldBase* holder) {
    // Not checked against the parameters; the pairs reach readResponseEnvelope as given, and only
    // for a SOAP binding.
    received_.push_back({paramIndex, holder});
    return *this;
}

Call& Call::argEnum(int index) {
    // The index is held in a deque so the pointer given to add stays valid when later enum
    // arguments are appended.
    enumStorage_.push_back(index);
    return add(Kind::Enum, {&enumStorage_.back(), true});
}

Call& Call::defaultArguments() {
    // Each pass fills the first parameter still missing, so arguments already given stay and the
    // loop ends once every parameter has one.
    while (args_.size() < op_.params.size()) {
        const ParamInfo& param = op_.params[args_.size()];
        if (param.mode == PassingMode::Out) {
            outArg();
            continue;
        }
        switch (param.type.kind) {
            case Kind::Enum:
                argEnum(0);
                break;
            case Kind::Object:
                arg(static_cast<const Remotable*>(nullptr));
                break;
            case Kind::Array: {
                // A function-local static outlives the call, which matters because arguments are
                // referred to, not copied.
                static const ArrayField kNoArray;
                arg(kNoArray);
                break;
            }
            default:
                // The lambda gets the kind's C++ type as T, and a value-initialised T gives empty
                // text, zero or false.
                visitScalarKind(param.type.kind, [&]<class T>(std::type_identity<T>) {
                    static const T kDefault{};
                    scalar(param.type.kind, &kDefault);
                });
        }
    }
    return *this;
}

http::Request Call::request() const {
    // A call with missing arguments raises here, so it never reaches the transport.
    if (args_.size() != op_.params.size()) {
        throw core::Error(std::string(op_.name) + " takes " + std::to_string(op_.params.size()) +
                          " arguments");
    }
    return iface_.type->binding == Binding::Soap ? soapRequest() : plainHttpRequest();
}

http::Request Call::soapRequest() const {
    http::Request request;
    request.method = "POST";
    request.url = rio_.url();
    request.body = buildRequestEnvelope(iface_, op_, args_, typeRegistry());
    request.contentType =
        "text/xml; charset=" + (iface_.encoding.empty() ? std::string("utf-8") : iface_.encoding);
    // The operation name is put into the interface's action template, and the result is sent in
    // double quotes.
    request.headers.emplace_back("SOAPAction", "\"" + iface_.soapAction(op_.name) + "\"");
    return request;
}

http::Request Call::plainHttpRequest() const {
    http::Request request;
    // Plain bindings address each operation as a path below the endpoint: an endpoint ending in
    // /svc gives /svc/Add for operation Add.
    request.url = rio_.url() + "/" + std::string(op_.name);
    const std::string fields = formFields(op_, args_);
    // Any binding other than HttpGet reaching here is sent as a form POST.
    if (iface_.type->binding == Binding::HttpGet) {
        request.method = "GET";
        request.url += "?" + fields;
    } else {
        request.method = "POST";
        request.body = fields;
        request.contentType = "application/x-www-form-urlencoded";
    }
    return request;
}

void Call::invoke(FieldBase* result) {
    // Checked before the request is built, so a missing address is reported even when the
    // arguments are incomplete.
    if (rio_.url().empty()) {
        throw core::Error("No endpoint address set for " + std::string(iface_.type->name));
    }
    const http::Response response = rio_.transport().send(request(), rio_.settings());
    const std::string charset = charsetOf(response.headers);
    // A plain binding carries no fault, so a status outside 2xx raises HttpStatusError before the
    // body is read.
    if (iface_.type->binding != Binding::Soap) {
        if (!isSuccess(response.status))
            throw HttpStatusError(response.status, response.statusText);
        readPlainResponse(iface_, op_, response.body, charset, result, typeRegistry(),
                          rio_.readLimits());
        return;
    }
    if (!isSuccess(response.status)) {
        // A SOAP fault comes with status 500; any other answer is reported by its status.
        throwIfFault(response.body, charset, response.status, rio_.readLimits());
        // Reached only when throwIfFault returned, that is when the body held no fault envelope.
        throw HttpStatusError(response.status, response.statusText);
    }
    readResponseEnvelope(iface_, op_, response.body, charset, response.status, result, received_,
                         typeRegistry(), rio_.readLimits());
}

}  // namespace soap
