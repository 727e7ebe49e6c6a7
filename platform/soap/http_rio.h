#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/envelope.h"
#include "platform/soap/invocation_registry.h"
#include "platform/soap/read_limits.h"
#include "platform/soap/remotable.h"
#include "platform/soap/serializer.h"
#include "platform/soap/transport.h"

namespace soap {

// The client side of a service: the endpoint address the caller chose and the HTTP settings.
// No address is built in; calls fail until one is set.
class HttpRio {
  public:
    explicit HttpRio(std::string url = {}, std::unique_ptr<Transport> transport = nullptr);

    const std::string& url() const { return url_; }
    void setProxy(http::Proxy proxy) { settings_.proxy = std::move(proxy); }
    void setConnectTimeout(std::chrono::milliseconds timeout) {
        settings_.connectTimeout = timeout;
    }
    // The time a whole call may take; raises core::Error unless it is positive.
    void setTimeout(std::chrono::milliseconds timeout);
    // The largest answer accepted, in bytes; raises core::Error unless it is between 1 byte and
    // kLargestMaxResponseSize. A larger answer fails the call as too large.
    void setMaxResponseSize(std::size_t bytes);
    // How deep an answer may nest; raises core::Error for a limit of zero or past the largest
    // ReadLimits allows.
    void setReadLimits(ReadLimits limits);
    const TransportSettings& settings() const { return settings_; }
    const ReadLimits& readLimits() const { return readLimits_; }
    Transport& transport() { return *transport_; }

  private:
    std::string url_;
    TransportSettings settings_;
    ReadLimits readLimits_;
    std::unique_ptr<Transport> transport_;
};

// The registration of a module's interface; raises core::Error when it was not registered.
const InterfaceEntry& requireInterface(std::string_view module, std::string_view name);

// One call of an operation: its arguments in declaration order, then invoke. Arguments are
// referred to, not copied: they must outlive the call.
class Call {
  public:
    Call(HttpRio& rio, const InterfaceEntry& iface, std::size_t operationIndex);

    Call& arg(const std::string& value) { return scalar(Kind::String, &value); }
    Call& arg(const std::int32_t& value) { return scalar(Kind::Int, &value); }
    Call& arg(const std::int64_t& value) { return scalar(Kind::Long, &value); }
    Call& arg(const std::int16_t& value) { return scalar(Kind::Short, &value); }
    Call& arg(const std::uint8_t& value) { return scalar(Kind::UByte, &value); }
    Call& arg(const bool& value) { return scalar(Kind::Boolean, &value); }
    Call& arg(const double& value) { return scalar(Kind::Double, &value); }
    Call& arg(const Decimal& value) { return scalar(Kind::Decimal, &value); }
    Call& arg(const XsDateTime& value) { return scalar(Kind::DateTime, &value); }
    Call& arg(const core::Variant& value) { return scalar(Kind::AnyType, &value); }
    Call& arg(const XmlFragment& value) { return scalar(Kind::Xml, &value); }
    Call& arg(const Bytes& value) { return scalar(Kind::Bytes, &value); }
    Call& arg(const Remotable* object);  // null: nil or left out, as registered
    Call& arg(const ArrayField& array);
    Call& argEnum(int index);
    Call& outArg();  // an out parameter: nothing is sent for it
    // Gives each parameter not given yet its type's default: empty text, zero, false, the
    // enumeration's first value, no object, no array. What a call that sets nothing sends.
    Call& defaultArguments();
    // The answer's value of var or out parameter `paramIndex` is read into `holder`.
    Call& receive(std::size_t paramIndex, FieldBase* holder);

    // The HTTP request that invoke sends: a SOAP envelope, or for a plain HTTP binding the
    // parameters as a query (GET) or a form (POST).
    http::Request request() const;
    // Sends the request and reads the answer into `result` (null when there is none).
    void invoke(FieldBase* result);

  private:
    http::Request soapRequest() const;
    http::Request plainHttpRequest() const;
    Call& scalar(Kind kind, const void* value);
    Call& add(Kind kind, ValueRef value);

    HttpRio& rio_;
    const InterfaceEntry& iface_;
    const OperationInfo& op_;
    std::vector<ValueRef> args_;
    std::vector<ReceivedParam> received_;
    std::deque<int> enumStorage_;
};

}  // namespace soap
