#include "framework/error_statements.h"

const char* const kGravaInconsistenciaSql =
    "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";

const char* const kZeraInconsistenciaSql =
    "BEGIN  VORTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
    "  DELETE VORTA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";

const char* const kMensagemErroSql = "select vorta.pkg_erro.mensagem_erro(:1) mensagem from dual";

const std::vector<std::string> kInconsistenciaSqlLines = {
    "select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
    "  from vorta_fis.inconsistencia_contabilizacao i", "order by i.data,", "         i.especie"};
