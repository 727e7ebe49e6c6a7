#pragma once

#include <string>

// The order query's statements, sent to the server exactly as they stand here (tags and
// comments included). The order and line lists come in two pairs: by invoicing date and by
// emission date; each names the parameters CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_INI, DATA_FIM.

// The companies the user may choose: CODIGO_EMPRESA and the display text "( 01) NAME".
extern const char* const kEmpresaSql;

extern const std::string kPedidoFaturamentoSql;
extern const std::string kPedidoEmissaoSql;
extern const std::string kItemPedidoFaturamentoSql;
extern const std::string kItemPedidoEmissaoSql;

// The client search dialog's statement: the clients' codes and names.
extern const char* const kClientSearchSql;

// The client detail dialog's statement; names the parameter CODIGO_CLIENTE.
extern const char* const kDetalheClienteSql;
