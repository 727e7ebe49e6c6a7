/*
 * Re-sorts a grid's query by rewriting its SQL text. sortedStatementText finds the first "where"
 * and "order by" in a lower-cased copy, rebuilds the text from the head and the trimmed condition,
 * and appends an order clause. A marker comment in that clause lets the next call recognise an
 * ascending sort and flip it. SortGridByColumn saves the old statement items and the bound
 * parameter values, swaps in the new text, restores the parameters by name and reopens the query.
 * On failure it puts both back and reopens the old statement.
 */
#include "search/sort_grid_by_column.h"

#include <algorithm>
#include <vector>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/desktop.h"
#include "search/db_grid.h"
#include "search/search_condition.h"
#include "search/sql_literal.h"

namespace search {
namespace {

// `count` characters of `text` from the 1-based position `from`; nothing where that runs outside
// the text or the count is not positive.
std::string copyOf(std::string_view text, long from, long count) {
    // A start past the end or a non-positive count gives an empty string. substr clips a count
    // that runs past the end, so copyOf("abc", 2, 10) is "bc".
    if (from < 1 || count <= 0 || static_cast<size_t>(from) > text.size()) {
        return {};
    }
    return std::string(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
}

// The 1-based position of `word` in `text`; 0 when absent.
long positionOf(std::string_view text, std::string_view word) {
    // Converted to 1-based so that the result can be passed straight to copyOf.
    const size_t at = text.find(word);
    return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

// The marker comments make an ascending sort written by this code findable by an exact text search
// on the next click.
constexpr std::string_view kAscending = " ASC /* ORDER ASC */";
constexpr std::string_view kDescending = " DESC /* ORDER DESC */";

// Parameter values to give back after the text changed.
class ParamValues {
  public:
    // Only bound parameters are captured, each with its name, type and value.
    explicit ParamValues(db::Params& params) {
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i].bound()) {
                kept_.push_back({params[i].name(), params[i].type(), params[i].value()});
            }
        }
    }

    // Matching is by name. A kept value whose name the new statement lacks is dropped, and
    // parameters not kept here are left untouched.
    void restoreTo(db::Params& params) const {
        for (const Kept& kept : kept_) {
            if (db::Param* param = params.find(kept.name)) {
                restore(*param, kept);
            }
        }
    }

  private:
    struct Kept {
        std::string name;
        db::ParamType type;
        core::Variant value;
    };

    static void restore(db::Param& param, const Kept& kept) {
        // A null value is restored as null whatever the recorded type. Otherwise the value goes
        // back through the setter for the recorded type, and Unknown is treated as a string.
        if (kept.value.isNull()) {
            param.setNull();
            return;
        }
        switch (kept.type) {
            case db::ParamType::Float:
                param.setAsFloat(kept.value.toDouble());
                break;
            case db::ParamType::Integer:
                param.setAsInteger(kept.value.toInt64());
                break;
            case db::ParamType::DateTime:
                param.setAsDateTime(kept.value.toDateTime());
                break;
            case db::ParamType::String:
            case db::ParamType::Unknown:
                param.setAsString(kept.value.toString());
                break;
        }
    }

    std::vector<Kept> kept_;
};

}  // namespace

std::string sortedStatementText(std::string_view text, std::string_view fieldName) {
    const std::string lower = core::asciiLower(text);
    const long length = static_cast<long>(text.size());
    // The positions found in the lower-cased copy also apply to the original text, because
    // asciiLower leaves the length unchanged.
    const long where = positionOf(lower, "where");
    const long orderBy = positionOf(lower, "order by");
    std::string head(text);
    std::string condition;
    std::string ordering;
    // The offsets 6 and 9 skip "where" and "order by" plus one blank past the 1-based keyword
    // start. The head is everything before the keyword, including the blank that precedes it.
    if (where > 0 && orderBy == 0) {
        condition = copyOf(text, where + 6, length - where - 7);
        head = copyOf(text, 1, where - 1);
    } else if (orderBy > 0 && where == 0) {
        ordering = copyOf(text, orderBy + 9, length - orderBy - 10);
        head = copyOf(text, 1, orderBy - 1);
    } else if (where > 0 && orderBy > 0) {
        condition = copyOf(text, where + 6, orderBy - where - 6);
        ordering = copyOf(text, orderBy + 9, length - orderBy - 10);
        head = copyOf(text, 1, where - 1);
    }

    std::string sorted = head;
    if (!condition.empty()) {
        // The condition is trimmed before it is added back, so blanks and control characters
        // around it do not pile up over repeated sorts.
        sorted += " where " + trimBlanksAndControls(condition);
    }
    // Inner double quotes are doubled, so a column name that contains one still stays a single
    // identifier.
    const std::string quoted = sqlQuotedIdentifier(fieldName);
    const bool ascendingNow =
        text.find(" order by " + quoted + std::string(kAscending)) != std::string_view::npos;
    if (ordering != quoted) {
        sorted += " order by " + quoted + std::string(ascendingNow ? kDescending : kAscending);
    }
    return sorted;
}

void SortGridByColumn(DbGrid& grid, int column) {
    const ui::HourglassCursor hourglass;
    db::Query* query = grid.dataSource();
    // A grid without a query is left as it is.
    if (!query) {
        return;
    }
    // Both the statement items and the parameter values are captured before the text is replaced,
    // so that the error path can put them back.
    const std::vector<std::string> oldItems = query->sql().items();
    const ParamValues params(query->params());
    // The whole statement becomes one item holding the rewritten joined text.
    query->sql().assign({sortedStatementText(query->sql().text(), grid.columnFieldName(column))});
    params.restoreTo(query->params());
    // Only std::exception is caught here; any other exception passes through with the new text in
    // place.
    try {
        query->close();
        query->open();
    } catch (const std::exception&) {
        ui::messageDlg(QStringLiteral("Erro no filtro!"), ui::MsgKind::Error, ui::MsgButtons::Ok);
        // The old items go back and the parameter values are restored again for them. This reopen
        // is outside the try, so a failure of the old statement propagates.
        query->sql().assign(oldItems);
        params.restoreTo(query->params());
        query->close();
        query->open();
        // SilentAbort ends the click without a second message after the one already shown.
        throw core::SilentAbort();
    }
}

}  // namespace search
