/*
 * Keeps the highest number of client connections the server reports for the current database. It
 * samples through a connection of its own, opened with the writer's URI. Without a URI nothing is
 * opened, sample() returns at once and the peak stays 0.
 */
#include "apps/erpctl/load_connection_counter.h"

#include <algorithm>

LoadConnectionCounter::LoadConnectionCounter(const std::string& writerUri) {
    if (!writerUri.empty())
        connection_.emplace(db::postgres::Login{writerUri, "", "", ""}, "");
}

void LoadConnectionCounter::sample() {
    if (!connection_)
        return;
    // Only client backends of this database are counted, so the server's own background processes
    // and other databases do not raise the peak.
    const db::postgres::Result r = connection_->run(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
        "AND backend_type = 'client backend'");
    // stoi throws when the count is not a number. The load's caller treats that the same as the
    // server not answering.
    peak_ = std::max(peak_, std::stoi(std::string(r.text(0, 0))));
}
