/*
 * Turns the static tables of generated binding modules into registry calls. registerInterface
 * creates the entry first, then adds its SOAP action, invoke options and element information in
 * that order. registerTypes hands each type step to the matching TypeRegistry call and stops at
 * End or at the span's end.
 */
#include "platform/soap/registration_tables.h"

namespace soap {

void registerInterface(InvocationRegistry& registry, const InterfaceRegistration& reg) {
    // External name and documentation are passed empty; every later call adds to the entry
    // returned here.
    InterfaceEntry& entry = registry.registerInterface(*reg.type, reg.ns, {}, {}, reg.encoding);
    if (!reg.soapActionTemplate.empty()) {
        registry.registerDefaultSoapAction(entry, reg.soapActionTemplate);
    }
    // Only document style registers options; otherwise the entry keeps none and isDocumentStyle()
    // stays false.
    if (reg.documentStyle)
        registry.registerInvokeOptions(entry, InvokeOptions{true});
    for (const ElementInfoStep& step : reg.elementInfos) {
        if (step.what == ElementInfo::What::Method) {
            registry.registerMethodInfo(entry, step.operation, step.attributeText, step.flags);
        } else {
            registry.registerParamInfo(entry, step.operation, step.element, step.attributeText,
                                       step.flags);
        }
    }
}

void registerTypes(TypeRegistry& registry, std::string_view module,
                   std::span<const TypeStep> steps) {
    for (const TypeStep& s : steps) {
        switch (s.what) {
            case TypeStep::What::Class:
                // info is untyped, so its cast follows what: a ClassInfo for classes and property
                // names, an ArrayInfo for arrays, an EnumInfo for enumerations.
                registry.registerClass(module, *static_cast<const ClassInfo*>(s.info), s.ns, s.name,
                                       s.externalName);
                break;
            case TypeStep::What::Array:
                registry.registerArray(module, *static_cast<const ArrayInfo*>(s.info), s.ns, s.name,
                                       s.externalName);
                break;
            case TypeStep::What::ArrayTypeInfo:
                registry.registerArrayTypeInfo(module, *static_cast<const ArrayInfo*>(s.info), s.ns,
                                               s.name);
                break;
            case TypeStep::What::Enum:
                registry.registerEnum(module, *static_cast<const EnumInfo*>(s.info), s.ns, s.name,
                                      s.externalName);
                break;
            case TypeStep::What::Scalar:
                // Scalars take no info, only scalarKind.
                registry.registerScalar(module, s.scalarKind, s.ns, s.name);
                break;
            case TypeStep::What::ExternalPropName:
                registry.registerExternalPropName(module, *static_cast<const ClassInfo*>(s.info),
                                                  s.name, s.externalName);
                break;
            case TypeStep::What::End:
                return;
        }
    }
}

}  // namespace soap
