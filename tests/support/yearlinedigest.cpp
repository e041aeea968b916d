/*
 * Runs a grouped digest query over two year line tables and returns each result row as a line of
 * text. The `kept` flag only chooses which builder makes the SQL; columns, date ranges, order and
 * line layout are shared, so the two lists can be compared directly.
 */
#include "support/yearlinedigest.h"

#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "database/schema/yearlinetotals.h"

#include <QDate>

QStringList yearLineDigests(db::Db &db, bool kept, int year)
{
    const bool sqlite = !db.isPostgres();
    QStringList out;
    for (const char *table : {"tbpDataYear", "tbpDataYear_Cash"}) {
        const database::RunInput &input = database::runInput(QLatin1String(table));
        const QStringList columns = input.read + input.also;
        const QString sql = kept ? database::yearLineDigestSummed(input, columns, QStringLiteral("t"), sqlite)
                                 : database::payInputRowsSummed(input, columns, QStringLiteral("t"), sqlite);
        if (sql.isEmpty())
            throw db::DbError("The digest of " + std::string(table) + " is not kept by its triggers.");
        // The range continues the SQL with AND, so the builder's text must end inside a WHERE
        // clause. The empty range has no placeholders and passes no values.
        for (const QString &range : {QString(), QStringLiteral(" AND t.PayrollDate BETWEEN ? AND ?")}) {
            const db::Values values = range.isEmpty() ? db::Values{} : db::Values{QDate(year, 1, 1), QDate(year, 2, 28)};
            // Sorting by owner keeps the lines in a comparable order.
            const db::Rowset r = db.query(sql + range + QStringLiteral(" GROUP BY 1 ORDER BY 1"), values,
                                          {db::col("Owner"), db::col("Sums")});
            for (int i = 0; i < r.size(); ++i)
                out << QStringLiteral("%1%2 %3 %4")
                           .arg(QLatin1String(table), range.isEmpty() ? QString() : QStringLiteral(" Jan-Feb"), r.text(i, 0),
                                r.text(i, 1));
        }
    }
    return out;
}
