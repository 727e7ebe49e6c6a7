#pragma once

#include <string>
#include <string_view>

namespace pix {

// The kinds of PIX key the directory accepts.
enum TipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// The key's kind by the directory's rules, tchNenhuma when it fits none of them.
TipoChave detectarTipoChave(std::string_view chave);

bool validarCPF(std::string_view digits);
bool validarCNPJ(std::string_view digits);

}  // namespace pix
