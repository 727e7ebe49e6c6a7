#pragma once

#include <string>
#include <string_view>

// Our bindings' side of a comparison, for code that cannot include our SOAP headers (gSOAP's
// global `struct soap` takes their namespace's name).

// Our AdicionarCarga request of a load whose every property is assigned, nested objects filled
// down to `depth` levels.
std::string sampleAdicionarCargaRequest(int depth);
// The load an AdicionarCarga request carries, read by our bindings and written again by them.
std::string rewrittenAdicionarCargaRequest(std::string_view envelope);
