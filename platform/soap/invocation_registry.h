#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/soap/element_flags.h"
#include "platform/soap/type_info.h"

namespace soap {

// Without registered invoke options a service is called in RPC style with SOAP encoding.
struct InvokeOptions {
    bool document = false;  // one wrapper element per operation, literal parts
};

// Method information (the return element) or parameter information, in registration order.
struct ElementInfo {
    enum class What { Method, Parameter };
    What what = What::Parameter;
    std::string operation;
    std::string name;  // the parameter's, or the return element's for method information
    std::string attributeText;
    ElementFlags flags = 0;
    std::string ns;             // from [Namespace="..."]
    std::string arrayItemName;  // from [ArrayItemName="..."]
};

struct InterfaceEntry {
    const InterfaceType* type = nullptr;
    std::string ns;
    std::string externalName;
    std::string documentation;
    std::string encoding;
    std::string soapActionTemplate;
    std::optional<InvokeOptions> invokeOptions;
    std::vector<ElementInfo> elementInfos;

    bool isDocumentStyle() const { return invokeOptions && invokeOptions->document; }
    std::string soapAction(std::string_view operation) const;
    const OperationInfo* findOperation(std::string_view operation) const;
    // The registered return name, or empty when the operation has no method information.
    const ElementInfo* methodInfo(std::string_view operation) const;
    const ElementInfo* paramInfo(std::string_view operation, std::string_view element) const;

  private:
    friend class InvocationRegistry;
    std::unordered_map<std::string, std::size_t> index_;
};

// The process-wide invocation registry: every registered service interface in registration
// order. Interfaces of the same name (even with the same identifier) are all kept.
class InvocationRegistry {
  public:
    InterfaceEntry& registerInterface(const InterfaceType& type, std::string_view ns,
                                      std::string_view externalName, std::string_view documentation,
                                      std::string_view encoding);
    void registerDefaultSoapAction(InterfaceEntry& entry, std::string_view actionTemplate);
    void registerInvokeOptions(InterfaceEntry& entry, InvokeOptions options);
    // `attributeText` of the form [ReturnName="XResult"].
    void registerMethodInfo(InterfaceEntry& entry, std::string_view operation,
                            std::string_view attributeText, ElementFlags flags);
    // `attributeText` empty or of the form [Namespace="...", ArrayItemName="..."].
    void registerParamInfo(InterfaceEntry& entry, std::string_view operation,
                           std::string_view element, std::string_view attributeText,
                           ElementFlags flags);

    const std::vector<std::unique_ptr<InterfaceEntry>>& interfaces() const { return interfaces_; }
    // The first registration of that interface by that module; null when there is none.
    const InterfaceEntry* find(std::string_view module, std::string_view name) const;
    std::vector<const InterfaceEntry*> findAll(std::string_view name) const;

  private:
    std::vector<std::unique_ptr<InterfaceEntry>> interfaces_;
};

InvocationRegistry& invocationRegistry();

}  // namespace soap
