#include "platform/pix/pix_key.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace pix {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool allSameCharacter(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return c == text.front(); });
}

// Check digit of modulus 11 over `digits` with the weights given, as both CPF and CNPJ use it.
int modulus11Digit(std::string_view digits, const int* weights) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        sum += (digits[i] - '0') * weights[i];
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool matches(std::string_view text, const std::regex& pattern) {
    return std::regex_match(text.begin(), text.end(), pattern);
}

}  // namespace

bool validarCPF(std::string_view digits) {
    if (digits.size() != 11 || !allDigits(digits) || allSameCharacter(digits)) {
        return false;
    }
    static constexpr int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return modulus11Digit(digits.substr(0, 9), first) == digits[9] - '0' &&
           modulus11Digit(digits.substr(0, 10), second) == digits[10] - '0';
}

bool validarCNPJ(std::string_view digits) {
    if (digits.size() != 14 || !allDigits(digits) || allSameCharacter(digits)) {
        return false;
    }
    static constexpr int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return modulus11Digit(digits.substr(0, 12), first) == digits[12] - '0' &&
           modulus11Digit(digits.substr(0, 13), second) == digits[13] - '0';
}

TipoChave detectarTipoChave(std::string_view chave) {
    static const std::regex email(
        R"([a-z0-9.!#$&'*+/=?^_`{|}~-]+@[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?)*)");
    // E.164: a plus sign and 2 to 15 digits, the first not zero.
    static const std::regex celular(R"(\+[1-9][0-9]{1,14})");
    static const std::regex aleatoria(
        R"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})");
    if (chave.empty()) {
        return tchNenhuma;
    }
    if (chave.find('@') != std::string_view::npos) {
        return chave.size() <= 77 && matches(chave, email) ? tchEmail : tchNenhuma;
    }
    if (chave.front() == '+') {
        return matches(chave, celular) ? tchCelular : tchNenhuma;
    }
    if (validarCPF(chave)) {
        return tchCPF;
    }
    if (validarCNPJ(chave)) {
        return tchCNPJ;
    }
    return matches(chave, aleatoria) ? tchAleatoria : tchNenhuma;
}

}  // namespace pix
