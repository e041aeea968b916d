// Every registered procedure and statement that takes a figure holds it to its bound where the call
// binds it: a figure beyond the column it lands in, a negative one where its kind has none, a
// fraction of a count, is refused naming the argument, and nothing is stored. The cases come from
// the registry, so a writer registered later is covered as well.

#include "core/figurebounds.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/registry.h"
#include "support/testdatabase.h"

#include <QtTest>

namespace {

// A value every argument of its type binds without complaint.
QVariant plainValue(const db::Arg &arg)
{
    switch (arg.type) {
    case db::ArgType::Numeric:
        return QStringLiteral("0");
    case db::ArgType::Integer:
        return 0;
    case db::ArgType::Flag:
    case db::ArgType::Switch:
        return QStringLiteral("0");
    case db::ArgType::Bytes:
        return QByteArray();
    case db::ArgType::Text:
    case db::ArgType::Key:
    case db::ArgType::Date:
    case db::ArgType::CountText:
        break;
    }
    return QString();
}

struct Case {
    QString call;
    int argument = 0;
    QString value;
};

// The figures each numeric argument must refuse, by the bound its kind declares.
QList<Case> casesOfTheRegistry()
{
    QList<Case> cases;
    QStringList names = db::Registry::instance().names();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const db::Signature &signature = db::Registry::instance().find(name)->signature;
        for (int i = 0; i < signature.args.size(); ++i) {
            const db::Arg &arg = signature.args.at(i);
            if (arg.type != db::ArgType::Numeric && arg.type != db::ArgType::Integer
                && arg.type != db::ArgType::CountText)
                continue;
            const bool integerColumn = arg.type == db::ArgType::Integer;
            const core::FigureRule rule =
                core::figureRule(arg.figure, integerColumn ? core::FigureColumn::Integer : core::FigureColumn::Numeric);
            // One past the largest figure the column (or the kind) holds, in the last place it keeps.
            std::int64_t step = core::Decimal::Unit;
            for (int d = 0; d < rule.decimals; ++d)
                step /= 10;
            const core::Decimal past = rule.most + core::Decimal::fromUnits(step);
            cases.append({name, i, past.toPlainText()});
            if (!rule.negativeAllowed)
                cases.append({name, i, QStringLiteral("-1")});
            if (rule.whole && !integerColumn)
                cases.append({name, i, QStringLiteral("0.5")});
        }
    }
    return cases;
}

} // namespace

class FigureBoundsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    // Every row of every table of the payroll database.
    QString contents()
    {
        const db::Rowset tables =
            d().isPostgres()
                ? d().query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                           "'payroll' AND table_type = 'BASE TABLE' ORDER BY 1"))
                : d().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                           "'sqlite_%' ORDER BY 1"));
        QStringList out;
        for (int t = 0; t < tables.size(); ++t) {
            const QString table = tables.text(t, 0);
            const db::Rowset rows = d().query(QStringLiteral("SELECT * FROM %1").arg(table));
            QStringList lines;
            for (int r = 0; r < rows.size(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << rows.value(r, c).toString();
                lines << values.join(u'|');
            }
            lines.sort();
            out << table + u':' + lines.join(u';');
        }
        return out.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    void cleanupTestCase() { m_db.reset(); }

    void everyWriterOfAFigureRefusesOneBeyondItsBound()
    {
        const QList<Case> cases = casesOfTheRegistry();
        // The writers the windows save through are among them.
        QStringList calls;
        for (const Case &c : cases)
            calls << c.call;
        for (const char *writer : {"sp_Save_SpecialPayroll", "sp_SaveBuildPayroll", "sp_SaveSSSEntry", "sp_SaveMedicareEntry",
                                   "sp_SaveTaxAnnualEntry", "taxTable.insert", "sp_SaveWorkPay", "sp_SaveCompanyProfile",
                                   "sp_SaveEmployeeAllowance", "sp_SaveEmployeeServiceRecord", "sp_SaveEmployeeStore"})
            QVERIFY2(calls.contains(QLatin1String(writer)), writer);

        const QString before = contents();
        QStringList wrong;
        for (const Case &c : cases) {
            const db::Signature &signature = db::Registry::instance().find(c.call)->signature;
            const db::Arg &arg = signature.args.at(c.argument);
            db::Values args;
            for (int i = 0; i < signature.args.size(); ++i)
                args << (i == c.argument ? QVariant(c.value) : plainValue(signature.args.at(i)));
            const QString what = QStringLiteral("%1 %2 = %3").arg(c.call, arg.name, c.value);
            try {
                d().call(c.call, args);
                wrong << what + QStringLiteral(": accepted");
            } catch (const db::FigureRefusal &refusal) {
                if (refusal.argument() != arg.name || !refusal.text().startsWith(core::plainName(arg.name) + u' '))
                    wrong << what + QStringLiteral(": ") + refusal.text();
            } catch (const std::exception &error) {
                wrong << what + QStringLiteral(": ") + QString::fromUtf8(error.what());
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(d().transactionDepth(), 0);
        QCOMPARE(contents(), before);
    }
};

QTEST_MAIN(FigureBoundsTest)
#include "figurebounds_dbtest.moc"
