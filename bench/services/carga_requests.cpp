/*
 * Exposes our bindings' request writing and reading as plain string functions: one builds a filled
 * AdicionarCarga request, the other reads one and writes it again.
 */
#include "carga_requests.h"

#include "carga_sample.h"
#include "services/bindings.h"

std::string sampleAdicionarCargaRequest(int depth) {
    services::ensureBindingsRegistered();
    CargaIntegracao2 carga;
    fillEveryProperty(carga, depth);
    return adicionarCargaRequest(carga);
}

std::string rewrittenAdicionarCargaRequest(std::string_view envelope) {
    soap::XmlStream stream;
    return adicionarCargaRequest(*readAdicionarCargaRequest(envelope, stream));
}
