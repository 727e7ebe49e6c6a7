/*
 * Fills binding objects with sample values by walking each object's published fields alongside its
 * registered class layout, going into nested objects and one-item arrays down to a given depth.
 * The AdicionarCarga operation and its parameter spec are looked up once and cached.
 * adicionarCargaRequest serializes a load as that request. readAdicionarCargaRequest walks a
 * stream to the load element and deserializes it. The lookup registers the bindings itself, while
 * the callers of fillEveryProperty shown here register them before calling it.
 */
#include "carga_sample.h"

#include <stdexcept>
#include <type_traits>

#include "platform/soap/deserializer.h"
#include "platform/soap/envelope.h"
#include "platform/soap/scalar_kinds.h"
#include "platform/soap/stream_element.h"
#include "platform/soap/xml_stream.h"
#include "services/bindings.h"

namespace {

// Appends exactly one item of the array's item kind: an object (filled to depth - 1 when depth >
// 0, otherwise left empty), enum index 1, the string "item" or the int 7. Any other item kind adds
// no item and only marks the array assigned, so it is written as present but empty.
void fillArray(const soap::TypeRef& item, soap::ArrayField& array, int depth) {
    switch (item.kind) {
        case soap::Kind::Object: {
            auto created = item.classInfo().create();
            if (depth > 0)
                fillEveryProperty(*created, depth - 1);
            static_cast<soap::ObjectArrayField&>(array).append(std::move(created));
            return;
        }
        case soap::Kind::Enum:
            static_cast<soap::EnumArrayField&>(array).appendIndex(1);
            return;
        case soap::Kind::String:
            static_cast<soap::ScalarArray<std::string>&>(array).add("item");
            return;
        case soap::Kind::Int:
            static_cast<soap::ScalarArray<std::int32_t>&>(array).add(7);
            return;
        default:
            array.markAssigned();
            return;
    }
}

// The value is chosen at compile time per scalar type. bool is tested before the arithmetic case
// because bool is arithmetic and would otherwise get T(42). Types not listed get a
// value-initialized T.
template <class T>
T sampleValue() {
    if constexpr (std::is_same_v<T, std::string>)
        return "Texto de exemplo";
    else if constexpr (std::is_same_v<T, bool>)
        return true;
    else if constexpr (std::is_arithmetic_v<T>)
        return T(42);
    else if constexpr (std::is_same_v<T, soap::Decimal>)
        return soap::Decimal::fromDouble(1234.56);
    else if constexpr (std::is_same_v<T, soap::XsDateTime>)
        return *soap::XsDateTime::parse("2026-12-15T10:30:00");
    else if constexpr (std::is_same_v<T, core::Variant>)
        return core::Variant("v");
    else
        return T{};
}

}  // namespace

// Relies on publishedFields and the layout listing fields in the same order: field i is cast to
// the class that layout.fields[i]'s kind implies. Example with depth 1: nested objects are filled
// with depth 0, so their own nested objects are created but left unassigned.
void fillEveryProperty(soap::Remotable& object, int depth) {
    const soap::FieldList fields = object.publishedFields();
    const soap::ClassLayout& layout = soap::typeRegistry().layout(object.classInfo());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const soap::FieldInfo* info = layout.fields[i].info;
        soap::FieldBase& field = *fields[i];
        switch (info->type.kind) {
            case soap::Kind::Enum:
                static_cast<soap::EnumField&>(field).setIndex(1);
                break;
            case soap::Kind::Object: {
                auto created = info->type.classInfo().create();
                if (depth > 0)
                    fillEveryProperty(*created, depth - 1);
                static_cast<soap::ObjectField&>(field).reset(std::move(created));
                break;
            }
            case soap::Kind::Array:
                fillArray(info->type.arrayInfo().item, static_cast<soap::ArrayField&>(field),
                          depth);
                break;
            default:
                // visitScalarKind calls the lambda with the C++ type of the field's scalar kind,
                // so the field is cast to Value<T> and given sampleValue<T>().
                soap::visitScalarKind(info->type.kind, [&]<class T>(std::type_identity<T>) {
                    static_cast<soap::Value<T>&>(field).set(sampleValue<T>());
                });
        }
    }
}

namespace {

// The operation and how its parameter is written, looked up once.
struct AdicionarCarga {
    // These are references into registry entries, so the cached struct depends on those entries
    // staying where they are.
    const soap::InterfaceEntry& cargas;
    const soap::OperationInfo& op;
    soap::ElementSpec param;
};

const AdicionarCarga& adicionarCarga() {
    // The lambda runs once, on the first call, under the language's thread-safe static
    // initialization. Later calls reuse the interface, operation and parameter spec it found.
    static const AdicionarCarga operation = [] {
        services::ensureBindingsRegistered();
        const soap::InterfaceEntry& cargas = soap::requireInterface("WSCargas", "ICargas");
        const soap::OperationInfo& op = *cargas.findOperation("AdicionarCarga");
        return AdicionarCarga{cargas, op,
                              soap::paramSpec(cargas, op, op.params[0], soap::typeRegistry())};
    }();
    return operation;
}

}  // namespace

std::string adicionarCargaRequest(const CargaIntegracao2& carga) {
    const AdicionarCarga& operation = adicionarCarga();
    const soap::ValueRef arg{&carga, true};
    return soap::buildRequestEnvelope(operation.cargas, operation.op, {&arg, 1},
                                      soap::typeRegistry());
}

std::unique_ptr<CargaIntegracao2> readAdicionarCargaRequest(std::string_view envelope,
                                                            soap::XmlStream& stream) {
    // Envelope, Body, AdicionarCarga and the load, each the first element in the one before.
    stream.open(envelope, {});
    // Fewer than four start tags before the load means the message is not shaped as expected, and
    // the function throws before anything is deserialized.
    for (int level = 0; level < 4; ++level) {
        if (!soap::nextStartTag(stream))
            throw std::runtime_error("the message is not an AdicionarCarga request with a load");
    }
    soap::Object<CargaIntegracao2> carga;
    soap::Deserializer(soap::typeRegistry())
        .readElement(adicionarCarga().param, soap::StreamElement::atStartTag(stream), carga);
    stream.finish();
    // A nil load leaves the holder empty, which throws. Otherwise release hands ownership of the
    // load to the caller.
    if (carga.get() == nullptr)
        throw std::runtime_error("the request's load is nil");
    return carga.release();
}
