#include "tests/framework/demo_accounting_error.h"

#include "framework/shared_routines.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"

void GerarErroContabilDemonstracao() {
    const double empresa = EmpresaPadrao().toDouble();
    db::Query query("Data_Base");
    query.sql().assign(
        {"insert into vorta_fis.lancamento_contabil",
         "  (sequencial_lancamento, codigo_empresa, data, especie, documento, conta, valor)",
         "select nvl(max(sequencial_lancamento), 0) + 1, :empresa, trunc(sysdate), 'NF',",
         "       'DEMO', '0.0.00', 0", "  from vorta_fis.lancamento_contabil"});
    query.paramByName("empresa").setAsFloat(empresa > 0 ? empresa : 1);
    query.execSql();
    throw core::Error("O banco de dados aceitou o lançamento de demonstração sem erro contábil");
}
