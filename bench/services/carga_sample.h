#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/soap/remotable.h"
#include "platform/soap/xml_stream.h"
#include "services/WSCargas.h"

using services::WSCargas::CargaIntegracao2;

// Assigns every property of `object`: scalars and enumerations a value, objects a new object
// filled the same way down to `depth` levels, arrays one such item.
void fillEveryProperty(soap::Remotable& object, int depth);

// The AdicionarCarga request envelope that carries `carga`.
std::string adicionarCargaRequest(const CargaIntegracao2& carga);
// The load that an AdicionarCarga request envelope carries, whoever wrote it; raises on a
// message that is not such a request.
std::unique_ptr<CargaIntegracao2> readAdicionarCargaRequest(std::string_view envelope,
                                                            soap::XmlStream& stream);
