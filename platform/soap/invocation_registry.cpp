/*
 * Keeps the registrations that tie interface types to their SOAP details and finds them by module
 * and name. registerInterface creates an InterfaceEntry owned by the registry; the later register
 * calls fill in its SOAP action template, invoke options and per-operation element infos. Method
 * and parameter infos share one elementInfos list, and index_ maps a key built from kind,
 * operation and element to a position in it, which methodInfo and paramInfo look up.
 * invocationRegistry gives the one registry for the whole process.
 */
#include "platform/soap/invocation_registry.h"

#include "platform/soap/attribute_text.h"

namespace soap {

namespace {

constexpr std::string_view kOperationPlaceholder = "%operationName%";

// The prefix keeps method and parameter keys apart and the newline splits operation from element:
// method Add gives "MAdd\n", its parameter A gives "PAdd\nA", and operation Ab with element c
// never collides with A and bc.
std::string indexKey(ElementInfo::What what, std::string_view operation, std::string_view element) {
    std::string key(what == ElementInfo::What::Method ? "M" : "P");
    key.append(operation);
    key.push_back('\n');
    key.append(element);
    return key;
}

}  // namespace

std::string InterfaceEntry::soapAction(std::string_view operation) const {
    // Every placeholder is replaced, and the search resumes past the inserted name so a name
    // holding the placeholder text is not expanded again: template urn:%operationName% with Add
    // gives urn:Add.
    std::string action = soapActionTemplate;
    for (std::size_t pos = action.find(kOperationPlaceholder); pos != std::string::npos;
         pos = action.find(kOperationPlaceholder, pos + operation.size())) {
        action.replace(pos, kOperationPlaceholder.size(), operation);
    }
    return action;
}

const OperationInfo* InterfaceEntry::findOperation(std::string_view operation) const {
    // A linear search in declaration order; the first operation with the name wins, and none gives
    // null.
    for (const OperationInfo& op : type->operations) {
        if (op.name == operation)
            return &op;
    }
    return nullptr;
}

const ElementInfo* InterfaceEntry::methodInfo(std::string_view operation) const {
    // A method key has an empty element part, the same key registerMethodInfo stores.
    const auto it = index_.find(indexKey(ElementInfo::What::Method, operation, {}));
    return it == index_.end() ? nullptr : &elementInfos[it->second];
}

const ElementInfo* InterfaceEntry::paramInfo(std::string_view operation,
                                             std::string_view element) const {
    const auto it = index_.find(indexKey(ElementInfo::What::Parameter, operation, element));
    return it == index_.end() ? nullptr : &elementInfos[it->second];
}

InterfaceEntry& InvocationRegistry::registerInterface(const InterfaceType& type,
                                                      std::string_view ns,
                                                      std::string_view externalName,
                                                      std::string_view documentation,
                                                      std::string_view encoding) {
    auto entry = std::make_unique<InterfaceEntry>();
    entry->type = &type;
    entry->ns = ns;
    entry->externalName = externalName;
    entry->documentation = documentation;
    entry->encoding = encoding;
    // Entries live on the heap, so the reference returned stays valid when later registrations
    // grow interfaces_.
    interfaces_.push_back(std::move(entry));
    return *interfaces_.back();
}

void InvocationRegistry::registerDefaultSoapAction(InterfaceEntry& entry,
                                                   std::string_view actionTemplate) {
    entry.soapActionTemplate = actionTemplate;
}

void InvocationRegistry::registerInvokeOptions(InterfaceEntry& entry, InvokeOptions options) {
    entry.invokeOptions = options;
}

void InvocationRegistry::registerMethodInfo(InterfaceEntry& entry, std::string_view operation,
                                            std::string_view attributeText, ElementFlags flags) {
    const Attributes attributes = parseAttributeText(attributeText);
    // The index takes the position the info is about to get, the size of elementInfos before the
    // push_back below, so these two steps must stay in this order.
    entry.index_.emplace(indexKey(ElementInfo::What::Method, operation, {}),
                         entry.elementInfos.size());
    // For a method the element-name slot holds the ReturnName attribute, and the namespace and
    // array item name slots stay empty.
    entry.elementInfos.push_back({ElementInfo::What::Method,
                                  std::string(operation),
                                  attributeValue(attributes, "ReturnName"),
                                  std::string(attributeText),
                                  flags,
                                  {},
                                  {}});
}

void InvocationRegistry::registerParamInfo(InterfaceEntry& entry, std::string_view operation,
                                           std::string_view element, std::string_view attributeText,
                                           ElementFlags flags) {
    const Attributes attributes = parseAttributeText(attributeText);
    entry.index_.emplace(indexKey(ElementInfo::What::Parameter, operation, element),
                         entry.elementInfos.size());
    // A parameter keeps its element name, with Namespace and ArrayItemName read from the attribute
    // text and the raw text kept as well.
    entry.elementInfos.push_back({ElementInfo::What::Parameter, std::string(operation),
                                  std::string(element), std::string(attributeText), flags,
                                  attributeValue(attributes, "Namespace"),
                                  attributeValue(attributes, "ArrayItemName")});
}

const InterfaceEntry* InvocationRegistry::find(std::string_view module,
                                               std::string_view name) const {
    // Both module and name must match; the first registration that does is returned.
    for (const auto& entry : interfaces_) {
        if (entry->type->module == module && entry->type->name == name)
            return entry.get();
    }
    return nullptr;
}

std::vector<const InterfaceEntry*> InvocationRegistry::findAll(std::string_view name) const {
    std::vector<const InterfaceEntry*> result;
    // By name alone, interfaces of several modules may match; they come back in registration
    // order.
    for (const auto& entry : interfaces_) {
        if (entry->type->name == name)
            result.push_back(entry.get());
    }
    return result;
}

InvocationRegistry& invocationRegistry() {
    // A function-local static is built on first use, so registrations made while other files
    // initialise their statics find it ready.
    static InvocationRegistry registry;
    return registry;
}

}  // namespace soap
