#include "platform/db/oracle/outer_join.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/db/database_error.h"

namespace db::oracle {
namespace {

using Conditions = std::unordered_map<std::string, std::vector<const TranslatedExpr*>>;

void checkOptionalTablesListed(const Conditions& onConditions,
                               const std::vector<const FromItem*>& optional) {
    std::unordered_set<std::string> listed;
    for (const FromItem* item : optional)
        listed.insert(item->alias);
    // The first such alias in order of name, so that the error does not depend on hashing.
    std::set<std::string> unlisted;
    for (const auto& [alias, unused] : onConditions) {
        if (!listed.count(alias))
            unlisted.insert(alias);
    }
    if (!unlisted.empty()) {
        throw DatabaseError("Oracle dialect cannot translate (+) on \"" + *unlisted.begin() +
                            "\", which is not a table of the FROM list");
    }
}

// Each optional table waits until every table its conditions name has been joined. Passes
// run over the waiting tables in FROM order, taking each that is ready; a table that becomes
// ready behind the pass waits for the next one. Tables count what they still wait for, so the
// passes cost time in proportion to the conditions, not to the square of the tables.
void orderOptionalTables(const std::vector<const FromItem*>& optional, Conditions& onConditions,
                         std::unordered_set<std::string>& placed, OuterJoinPlan& plan) {
    std::vector<size_t> waitingFor(optional.size(), 0);
    std::unordered_map<std::string, std::vector<size_t>> waiters;
    std::set<size_t> ready;
    for (size_t i = 0; i < optional.size(); ++i) {
        const std::string& alias = optional[i]->alias;
        for (const TranslatedExpr* c : onConditions[alias]) {
            for (const std::string& q : c->qualifiers) {
                if (q == alias || placed.count(q))
                    continue;
                std::vector<size_t>& list = waiters[q];
                if (list.empty() || list.back() != i) {
                    list.push_back(i);
                    ++waitingFor[i];
                }
            }
        }
        if (waitingFor[i] == 0)
            ready.insert(i);
    }
    size_t joined = 0;
    for (size_t cursor = 0; !ready.empty();) {
        auto next = ready.lower_bound(cursor);
        if (next == ready.end()) {
            cursor = 0;
            continue;
        }
        const size_t i = *next;
        ready.erase(next);
        cursor = i + 1;
        if (plan.required.empty()) {
            throw DatabaseError(
                "ORA-01417: a table may be outer joined to at most one other table");
        }
        const FromItem& item = *optional[i];
        plan.optional.push_back({&item, onConditions[item.alias]});
        placed.insert(item.alias);
        ++joined;
        for (size_t waiter : waiters[item.alias]) {
            if (--waitingFor[waiter] == 0)
                ready.insert(waiter);
        }
    }
    if (joined != optional.size())
        throw DatabaseError("ORA-01416: two tables cannot be outer-joined to each other");
}

}  // namespace

OuterJoinPlan planOuterJoins(const std::vector<FromItem>& items,
                             const std::vector<TranslatedExpr>& conditions) {
    OuterJoinPlan plan;
    Conditions onConditions;
    for (const TranslatedExpr& c : conditions) {
        if (c.outerQualifier.empty()) {
            plan.where.push_back(c.sql);
        } else {
            onConditions[c.outerQualifier].push_back(&c);
        }
    }
    std::vector<const FromItem*> optional;
    std::unordered_set<std::string> placed;
    for (const FromItem& item : items) {
        if (onConditions.count(item.alias)) {
            if (item.ansiJoin) {
                throw DatabaseError(
                    "ORA-25156: old style outer join (+) cannot be used with ANSI joins");
            }
            optional.push_back(&item);
            continue;
        }
        plan.required.push_back(&item);
        placed.insert(item.alias);
    }
    checkOptionalTablesListed(onConditions, optional);
    orderOptionalTables(optional, onConditions, placed, plan);
    return plan;
}

std::string onClause(const OuterJoinPlan::Optional& optional) {
    std::string text;
    for (const TranslatedExpr* c : optional.on) {
        if (!text.empty())
            text += " AND ";
        text += c->sql;
    }
    return text;
}

}  // namespace db::oracle
