#include "tests/erpdb/session_rows.h"

#include "platform/db/query.h"

namespace erpdb_test {

void writeSessionRow(const std::string& databaseName, const std::string& name,
                     const std::string& value, int order) {
    db::Query query(databaseName);
    query.setSql("insert into vorta.vorta_session (name, c_value, n_value) values (:n, :v, :o)");
    query.paramByName("n").setAsString(name);
    query.paramByName("v").setAsString(value);
    query.paramByName("o").setAsInteger(order);
    query.execSql();
}

std::vector<std::string> sessionRowNames(const std::string& databaseName) {
    db::Query query(databaseName);
    query.setSql("select name from vorta.vorta_session order by name");
    query.open();
    std::vector<std::string> names;
    for (query.first(); !query.eof(); query.next()) {
        names.push_back(query.field(0).asString());
    }
    return names;
}

}  // namespace erpdb_test
