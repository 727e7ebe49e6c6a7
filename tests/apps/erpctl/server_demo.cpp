#include "tests/apps/erpctl/server_demo.h"

#include "erpdb/order_traffic.h"
#include "erpdb/server_demo_database.h"
#include "platform/core/whole_file.h"
#include "platform/db/param_list.h"

namespace erpctl_test {

ServerDemo::ServerDemo(const std::filesystem::path& folder, const std::string& purpose)
    : scratch_(purpose), settings_(folder / "server.ini") {
    erpdb::createServerDemoDatabase(adminUri(), erpdb::DemoSize::Small, 3, settings_);
}

std::string ServerDemo::serverName() const {
    return db::ParamList::fromText(core::readWholeFile(settings_.string(), 1 << 20))
        .value("SERVER NAME")
        .value_or("");
}

std::string ServerDemo::adminUri() const {
    return pg_test::adminUri(scratch_.name());
}

std::string ServerDemo::orderCount() const {
    return erpdb::OrderTrafficConnection::toServer(adminUri())
        ->value("SELECT COUNT(*) FROM \"VORTA_VEN\".\"PEDIDO\"");
}

}  // namespace erpctl_test
