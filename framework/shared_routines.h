#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/core/variant.h"

// Routines every screen shares. Each database routine runs one statement on a query of its own
// on "Data_Base" and releases it before returning, also on failure; nothing is kept between
// calls. Database errors reach the caller unchanged.

// The database server's clock.
core::DateTime DataHoraServidor();

// The field of the first row whose key field equals the key value, or null. The table, field,
// key field and extra condition are SQL written by the calling code, never by a user; the key
// value is always bound as a parameter.
core::Variant BuscaValorCampo(const std::string& tabela, const std::string& campo,
                              const std::string& campoChave, const std::string& condicao,
                              const core::Variant& valorChave);

// The session's current company (0 when the server has none), as an integer.
core::Variant EmpresaPadrao();

// A company's name in upper case (ASCII letters only), "<Todas>" for 0 or less, empty when the
// company does not exist.
std::string DescricaoEmpresa(double codigoEmpresa);

// Asks for the file to export a grid to; empty when the user cancels or declines to replace an
// existing file.
std::string NomeArquivoExportacao();
