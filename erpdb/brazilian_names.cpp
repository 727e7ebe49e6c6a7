/*
 * Holds fixed lists of Brazilian first names, surnames, firm words, street names, districts, and
 * cities with their state codes. Each list is built on first call in a function-local static and
 * returned by reference. The entries are string literals, so the pointers stay valid for the whole
 * program and callers may keep them. The order is fixed, so a given index picks the same entry on
 * every run.
 */
#include "erpdb/brazilian_names.h"

namespace erpdb {

// 28 entries, built once and shared by every caller afterwards. The names contain accented
// characters as written in the source.
const std::vector<const char*>& firstNames() {
    static const std::vector<const char*> names = {
        "João",     "José",    "Antônio",   "Francisco", "Luís",   "Sebastião", "Márcio",
        "Fábio",    "Cláudio", "Sérgio",    "Vinícius",  "Otávio", "Caetano",   "Thiago",
        "Maria",    "Ana",     "Conceição", "Fátima",    "Lúcia",  "Mônica",    "Débora",
        "Patrícia", "Cecília", "Júlia",     "Letícia",   "Márcia", "Tânia",     "Inês"};
    return names;
}

// 21 surnames. Their order is part of what a caller's index selects, so reordering changes any
// output derived from it.
const std::vector<const char*>& surnames() {
    static const std::vector<const char*> names = {
        "Silva",  "Santos",   "Oliveira",  "Souza",   "Pereira", "Gonçalves", "Conceição",
        "Araújo", "Simões",   "Magalhães", "Brandão", "Falcão",  "Assunção",  "Guimarães",
        "Lima",   "Carvalho", "Gomes",     "Ribeiro", "Almeida", "Nóbrega",   "Estêvão"};
    return names;
}

// Ten words or phrases, some of them several words long.
const std::vector<const char*>& firmWords() {
    static const std::vector<const char*> words = {
        "Comércio de Alimentos", "Supermercados", "Distribuidora", "Mercearia",  "Atacadão",
        "Panificadora",          "Açougue",       "Empório",       "Hortifrúti", "Padaria"};
    return words;
}

const std::vector<const char*>& streetNames() {
    static const std::vector<const char*> names = {
        "Rua das Acácias",       "Avenida Getúlio Vargas", "Rua São João",
        "Rua Tiradentes",        "Avenida Brasil",         "Rua Marechal Floriano",
        "Travessa da Conceição", "Rua Dom Pedro II",       "Avenida José Bonifácio",
        "Rua Padre Anchieta"};
    return names;
}

const std::vector<const char*>& districts() {
    static const std::vector<const char*> names = {
        "Centro",       "Jardim América", "Vila Nova",  "São Cristóvão", "Boa Vista",
        "Santa Mônica", "Liberdade",      "Água Verde", "Cidade Alta",   "Jardim Paraíso"};
    return names;
}

// Each city is paired with its two-letter state abbreviation, 18 entries in all.
const std::vector<City>& cities() {
    static const std::vector<City> list = {
        {"São Paulo", "SP"},    {"Ribeirão Preto", "SP"}, {"Curitiba", "PR"},
        {"Maringá", "PR"},      {"Florianópolis", "SC"},  {"Chapecó", "SC"},
        {"Porto Alegre", "RS"}, {"Belo Horizonte", "MG"}, {"Uberlândia", "MG"},
        {"Goiânia", "GO"},      {"Cuiabá", "MT"},         {"Brasília", "DF"},
        {"Vitória", "ES"},      {"Salvador", "BA"},       {"São Luís", "MA"},
        {"Belém", "PA"},        {"Macapá", "AP"},         {"João Pessoa", "PB"}};
    return list;
}

}  // namespace erpdb
