#include "platform/db/oracle/outer_join.h"

#include <map>
#include <set>

#include "platform/db/database_error.h"

namespace db::oracle {
namespace {

std::string joinWithAnd(const std::vector<const TranslatedExpr*>& conditions) {
    std::string text;
    for (const TranslatedExpr* c : conditions) {
        if (!text.empty())
            text += " AND ";
        text += c->sql;
    }
    return text;
}

}  // namespace

JoinedFrom joinFromList(const std::vector<FromItem>& items,
                        const std::vector<TranslatedExpr>& conditions) {
    JoinedFrom result;
    std::map<std::string, std::vector<const TranslatedExpr*>> onConditions;
    for (const TranslatedExpr& c : conditions) {
        if (c.outerQualifier.empty()) {
            result.where.push_back(c.sql);
        } else {
            onConditions[c.outerQualifier].push_back(&c);
        }
    }
    std::vector<const FromItem*> optional;
    std::set<std::string> placed;
    for (const FromItem& item : items) {
        if (onConditions.count(item.alias)) {
            if (item.ansiJoin) {
                throw DatabaseError(
                    "ORA-25156: old style outer join (+) cannot be used with ANSI joins");
            }
            optional.push_back(&item);
            continue;
        }
        if (!result.from.empty())
            result.from += ", ";
        result.from += item.sql;
        placed.insert(item.alias);
    }
    for (const auto& [alias, unused] : onConditions) {
        bool known = false;
        for (const FromItem* item : optional)
            known = known || item->alias == alias;
        if (!known) {
            throw DatabaseError("Oracle dialect cannot translate (+) on \"" + alias +
                                "\", which is not a table of the FROM list");
        }
    }
    // Each optional table waits until every table its conditions name has been joined.
    while (!optional.empty()) {
        bool progressed = false;
        for (auto it = optional.begin(); it != optional.end();) {
            const auto& conds = onConditions[(*it)->alias];
            bool ready = true;
            for (const TranslatedExpr* c : conds) {
                for (const std::string& q : c->qualifiers) {
                    ready = ready && (q == (*it)->alias || placed.count(q) > 0);
                }
            }
            if (!ready) {
                ++it;
                continue;
            }
            if (result.from.empty()) {
                throw DatabaseError(
                    "ORA-01417: a table may be outer joined to at most one "
                    "other table");
            }
            result.from += " LEFT JOIN " + (*it)->sql + " ON " + joinWithAnd(conds);
            placed.insert((*it)->alias);
            it = optional.erase(it);
            progressed = true;
        }
        if (!progressed) {
            throw DatabaseError("ORA-01416: two tables cannot be outer-joined to each other");
        }
    }
    return result;
}

}  // namespace db::oracle
