// Every item of the annual tax adjustment, of either sign, for an employee with and without a previous
// employer, minimum wage earner or not: December 31 settles the year with it, and the annual forms
// (every template that prints the settled year, and the 1604-C file) carry what it settled, no field
// below zero; an adjustment no form can carry so is refused by name at the save and leaves nothing.
// The cases are made from the save's own arguments; the templates are those of the catalogue that
// read the settled year; the file's records are read by the names of its layout.

#include "core/dates.h"
#include "database/payroll/annualtax.h"
#include "database/procedures/registerall.h"
#include "database/procedures/remittance_support.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/registry.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "remittance_files/clsdiskette.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/decemberyear.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;
using Items = payroll::AnnualTaxItems;

namespace {

const QDate kDecember15(2025, 12, 15);
const QDate kDecember31(2025, 12, 31);
const QString kEmployerTin = QStringLiteral("111-222-333");

// The kinds of employee: a minimum wage earner or not, with a previous employer's figures or not.
struct Kind {
    const char *name;
    bool mwe;
    bool previous;
};
const Kind kKinds[] = {{"regular", false, false},
                       {"regular with a previous employer", false, true},
                       {"minimum wage earner", true, false},
                       {"minimum wage earner with a previous employer", true, true}};

// One case: an item the save sends, a sign, a kind of employee (his own employee number).
struct Case {
    int item = 0;      // Items index
    int argument = 0;  // the place among the save's amounts
    int sign = 1;
    Kind kind{};
    QString empnum;
    QString name() const
    {
        return QStringLiteral("%1 %2, %3 (%4)")
            .arg(QLatin1String(Items::columnNames().at(static_cast<std::size_t>(item))),
                 sign > 0 ? QStringLiteral("added") : QStringLiteral("taken off"), QLatin1String(kind.name), empnum);
    }
};

// The cases from the save's own arguments: every amount it takes, of each sign, for each kind.
QList<Case> casesOfTheSave()
{
    database::registerAll();
    const db::Registry::Entry *save = db::Registry::instance().find(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"));
    QList<Case> cases;
    if (!save)
        return cases;
    const auto &names = Items::columnNames();
    int argument = 0;
    for (const db::Arg &arg : save->signature.args) {
        const auto it = std::find_if(names.cbegin(), names.cend(),
                                     [&](const char *n) { return arg.name == QLatin1String(n); });
        if (it == names.cend())
            continue;
        for (int sign : {1, -1}) {
            for (const Kind &kind : kKinds) {
                Case c;
                c.item = static_cast<int>(it - names.cbegin());
                c.argument = argument;
                c.sign = sign;
                c.kind = kind;
                c.empnum = QStringLiteral("A%1").arg(cases.size() + 1, 3, 10, QLatin1Char('0'));
                cases << c;
            }
        }
        ++argument;
    }
    return cases;
}

// A previous employer's figures typed beside this hospital's: his taxable pay and withholding, or a
// minimum wage earner's exempt pay and contributions.
Items previousEmployer(const Kind &kind)
{
    Items a;
    if (!kind.previous)
        return a;
    if (kind.mwe) {
        a[Items::NonTaxableIncome] = dec("40000");
        a[Items::BasicDeds] = dec("2000");
    } else {
        a[Items::TaxableIncome] = dec("60000");
        a[Items::TaxJanNov] = dec("9000");
    }
    return a;
}

// What the year holds of an employee and what its forms carry, read once the year is settled.
struct Outcome {
    QString refusal;      // the save's refusal ("" saved)
    bool expectRefused = false;
    Items computed;       // kind 2 after the year end's accumulation
    Items adjustment;     // kind 3 as stored
    Decimal newTaxDue;    // the window's New tax due
    Decimal withheld, janNov, december, refunded; // the lines: withholding (Jan-Dec), its parts, refunds
    QMap<QString, QMap<QString, Decimal>> printed; // template -> column -> amount
    QMap<QString, Decimal> fileFields;             // the D1/D2 record, by field
    QString fileRecord;                            // "D1" or "D2"
    bool listedUnsettled = false;
};

// The templates of the catalogue that print the settled year.
QStringList settledYearTemplates()
{
    QStringList out;
    const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject source = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("source")).toObject();
        if (source.value(QStringLiteral("select")).toString().contains(QLatin1String("vwAnnualTaxSettled")))
            out << name;
    }
    return out;
}

} // namespace

class AnnualFormsSettledTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QList<Case> m_cases;
    std::map<QString, Outcome> m_outcomes;
    QStringList m_templates;
    // The control records of the file, by record: field -> amount; and the sums of their details.
    QMap<QString, QMap<QString, Decimal>> m_controls, m_detailSums;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    Items annual(int kind, const QString &empnum)
    {
        const Rowset r = d().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"), {kind, empnum, core::formatDate(kDecember31)});
        Items items;
        if (!r.isEmpty())
            for (int i = 0; i < Items::Count; ++i)
                items[i] = r.amount(0, QLatin1String(Items::columnNames().at(static_cast<std::size_t>(i))));
        return items;
    }

    // The New tax due as the window shows it: the table's tax on the New taxable items, plus the
    // tax-due adjustment.
    Decimal windowTaxDue(const Items &computed, const Items &adjustment)
    {
        db::Values args{core::formatDate(kDecember31)};
        for (int i : {Items::Taxable13thMonth, Items::TaxableIncome, Items::HealthInsurance, Items::Exemption})
            args << (computed[i] + adjustment[i]).toString(2);
        return d().call(QStringLiteral("annualtax.tableTaxDue"), args).amount(0, 0) + adjustment[Items::TaxDue];
    }

    // January to November 2025, accumulated: basic pay and its contributions, the withholding of a
    // taxed employee, a minimum wage earner's overtime and night differential, and the benefits of the
    // year (a 13th month of 50,000.00 and an incentive of 60,000.00 fill the 90,000.00 ceiling).
    void addYearToNovember()
    {
        QList<decemberyear::Lines> lines;
        for (const Case &c : std::as_const(m_cases)) {
            decemberyear::Lines l{c.empnum, {}, QDate(2025, 6, 15), {{"505", "50000"}, {"929", "60000"}}};
            if (c.kind.mwe)
                l.everyHalf = {{"001", "7000"}, {"008", "600"}, {"005", "150"}, {"301", "350"}, {"302", "175"}, {"303", "100"}};
            else
                l.everyHalf = {{"001", "25000"}, {"301", "875"}, {"302", "625"}, {"303", "100"}, {"304", "2284.10"}};
            lines << l;
        }
        decemberyear::addAccumulatedHalves(d(), 2025, lines);
    }

    // The year settled for every case: the first half of December run and accumulated, each case's
    // adjustment saved (a refusal kept), the second half run and accumulated, then what the forms
    // and the file carry.
    void settleTheYear()
    {
        if (m_db)
            return;
        m_db = openClerkSession();
        m_cases = casesOfTheSave();
        QVERIFY(!m_cases.isEmpty());
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsTaxDueActual = 0, Region = 'NCR', TIN = ?"), {kEmployerTin});
        db::BatchInsert employees(
            QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, EmployeeStatusCode, "
                           "MonthRate, SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, TaxStatus, YearDays, "
                           "TIN, EmploymentTypeCode) VALUES "),
            QStringLiteral("(?, ?, 'ANA', 'BAUTISTA', ?, '1', ?, 'M', ?, 'R', 'NUR', ?, 0, ?, 'V')"), 7, 100);
        for (const Case &c : std::as_const(m_cases))
            employees.add({c.empnum, QStringLiteral("CASE ") + c.empnum, QStringLiteral("CASE %1, ANA").arg(c.empnum),
                           dec(c.kind.mwe ? "14000" : "50000"), QDate(2015, 1, 5),
                           c.kind.mwe ? QStringLiteral("MWE") : QStringLiteral("S"),
                           QStringLiteral("123-456-%1").arg(c.empnum.mid(1).rightJustified(3, QLatin1Char('0')))});
        employees.flush(d());
        addYearToNovember();

        decemberyear::setDecemberHalf(d(), 2025, true);
        decemberyear::runActiveHalf();
        decemberyear::accumulateHalf(d(), kDecember15);

        for (const Case &c : std::as_const(m_cases)) {
            Outcome &o = m_outcomes[c.empnum];
            Items a = previousEmployer(c.kind);
            const Items computed = annual(2, c.empnum);
            // An amount (1,000.00, or what the item holds of it) added to the item as the kind has it,
            // or taken off: taken off an item that holds nothing, it is past zero.
            Decimal base = computed[c.item] + a[c.item];
            if (c.item == Items::TaxDue)
                base = windowTaxDue(computed, a);
            Decimal amount = Decimal::fromInt(1000);
            if (c.sign < 0 && base > Decimal() && base < amount)
                amount = base;
            a[c.item] += c.sign > 0 ? amount : -amount;
            // No return has a place for a health insurance premium; nothing can be taken off an item
            // that holds nothing.
            o.expectRefused = c.item == Items::HealthInsurance || (c.sign < 0 && base <= Decimal());
            db::Values args{c.empnum, core::formatDate(kDecember31)};
            for (const db::Arg &arg :
                 db::Registry::instance().find(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"))->signature.args.mid(2)) {
                const auto &names = Items::columnNames();
                const auto it = std::find_if(names.cbegin(), names.cend(),
                                             [&](const char *n) { return arg.name == QLatin1String(n); });
                args << a[static_cast<int>(it - names.cbegin())].toString(2);
            }
            try {
                d().exec(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
            } catch (const db::Refusal &r) {
                o.refusal = r.text();
            }
        }

        decemberyear::setDecemberHalf(d(), 2025, false);
        decemberyear::runActiveHalf();
        decemberyear::accumulateHalf(d(), kDecember31);

        const auto sumOf = [&](const char *code, const QDate &from, const QDate &through) {
            const Rowset r = d().query(QStringLiteral("SELECT Empnum, SUM(Amount) FROM tbpDataYear WHERE Code = ? AND "
                                                      "PeriodDate BETWEEN ? AND ? AND Active = 1 GROUP BY Empnum"),
                                       {QString::fromLatin1(code), from, through},
                                       {col("Empnum"), col("Amount", ColumnType::Numeric)});
            QHash<QString, Decimal> out;
            for (int i = 0; i < r.size(); ++i)
                out.insert(r.text(i, 0), r.amount(i, 1));
            return out;
        };
        const auto withheld = sumOf("304", QDate(2025, 1, 1), kDecember31);
        const auto janNov = sumOf("304", QDate(2025, 1, 1), QDate(2025, 11, 30));
        const auto refunded = sumOf("104", QDate(2025, 1, 1), kDecember31);
        QSet<QString> unsettled;
        const Rowset listed = d().call(QStringLiteral("yearend.unsettledEmployees"), {core::formatDate(kDecember31)});
        for (int i = 0; i < listed.size(); ++i)
            unsettled.insert(listed.text(i, 0));
        for (const Case &c : std::as_const(m_cases)) {
            Outcome &o = m_outcomes[c.empnum];
            o.computed = annual(2, c.empnum);
            o.adjustment = annual(3, c.empnum);
            o.newTaxDue = windowTaxDue(o.computed, o.adjustment);
            o.withheld = withheld.value(c.empnum);
            o.janNov = janNov.value(c.empnum);
            o.december = o.withheld - o.janNov;
            o.refunded = refunded.value(c.empnum);
            o.listedUnsettled = unsettled.contains(c.empnum);
        }

        // Every template that prints the settled year, with the year's dates (the manual forms take
        // the employer's TIN, the year and a schedule).
        m_templates = settledYearTemplates();
        QVERIFY(m_templates.contains(QStringLiteral("W2FORM.RPT")));
        reporting::ReportContext context;
        context.workKey = db::workKey();
        context.currentPayrollDate = kDecember31;
        for (const QString &name : std::as_const(m_templates)) {
            const QString path = QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + name;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const bool manual = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("parameters")).toArray().first()
                                == QLatin1String("EmployerTIN");
            QList<QStringList> runs;
            if (manual) {
                for (const char *schedule : {"7.1", "7.3", "7.5"})
                    runs << QStringList{kEmployerTin, QStringLiteral("2025"), QString::fromLatin1(schedule)};
            } else {
                QStringList values(30);
                values[14] = QStringLiteral("01/01/2025");
                values[15] = QStringLiteral("12/31/2025");
                runs << values;
            }
            for (const QStringList &v : std::as_const(runs)) {
                const auto doc = reporting::ReportDocument::open(d(), path, v, context);
                QVERIFY2(doc, qPrintable(name));
                const Rowset &rows = doc->rows();
                for (int r = 0; r < rows.size(); ++r) {
                    QMap<QString, Decimal> &printed = m_outcomes[rows.text(r, QStringLiteral("Empnum"))].printed[name];
                    for (int col = 0; col < rows.columnCount(); ++col)
                        if (rows.columns().at(col).type == ColumnType::Numeric)
                            printed.insert(rows.columns().at(col).label, rows.amount(r, col));
                }
            }
        }

        // The 1604-C file, read by the names of its layout.
        clsDiskette(d()).GenerateAlphalistDisk(kEmployerTin, QStringLiteral("2025"));
        const Rowset file = d().query(QStringLiteral("SELECT LineText FROM tbcDiskTemp WHERE WorkKey = ? ORDER BY LineNo"),
                                      {db::workKey()}, {col("LineText")});
        for (int i = 0; i < file.size(); ++i) {
            const QStringList values = file.text(i, 0).split(QLatin1Char(','));
            const QString record = values.value(0);
            if (record.startsWith(u'H'))
                continue; // the header: the employer and the year
            const QStringList fields = database::remittancefiles::alphalistRecordFields(record);
            QVERIFY2(fields.size() == values.size(), qPrintable(file.text(i, 0)));
            QMap<QString, Decimal> amounts;
            QString empnum;
            for (int f = 0; f < fields.size(); ++f) {
                if (fields.at(f) == u"EmployeeTin")
                    empnum = QStringLiteral("A") + values.at(f).right(3);
                if (values.at(f).contains(QLatin1Char('.')))
                    if (const auto a = Decimal::parse(values.at(f)))
                        amounts.insert(fields.at(f), *a);
            }
            if (record.startsWith(u'D')) {
                Outcome &o = m_outcomes[empnum];
                o.fileRecord = record;
                o.fileFields = amounts;
                QMap<QString, Decimal> &sums = m_detailSums[QStringLiteral("C") + record.mid(1)];
                for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
                    sums[it.key()] += it.value();
            } else if (record.startsWith(u'C')) {
                m_controls[record] = amounts;
            }
        }
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void cleanupTestCase()
    {
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // Each case: refused by name where no form can carry it, else carried by every form as the year
    // end settled it.
    void everyItemOfEitherSignIsCarriedAsSettled_data()
    {
        QTest::addColumn<int>("index");
        const QList<Case> cases = casesOfTheSave();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases.at(i).name())) << i;
    }
    void everyItemOfEitherSignIsCarriedAsSettled()
    {
        QFETCH(int, index);
        settleTheYear();
        if (QTest::currentTestFailed())
            return;
        const Case &c = m_cases.at(index);
        const Outcome &o = m_outcomes[c.empnum];
        const QString caption = QLatin1String(Items::captions().at(static_cast<std::size_t>(c.item)));
        if (o.expectRefused) {
            QVERIFY2(o.refusal.contains(caption) && o.refusal.contains(QLatin1String("Nothing was saved")),
                     qPrintable(QStringLiteral("not refused by name: ") + o.refusal));
            // Nothing of the save was kept, the previous employer's figures sent with it neither.
            QCOMPARE(o.adjustment, Items{});
        } else {
            QVERIFY2(o.refusal.isEmpty(), qPrintable(o.refusal));
        }
        const Items &a = o.adjustment;
        const Items &k2 = o.computed;
        const Decimal correction = std::min(a[Items::TaxJanNov], Decimal());
        const Decimal previousWithheld = std::max(a[Items::TaxJanNov], Decimal());

        // What December 31 settled: the withholding as the settlement counts it (this hospital's
        // lines, its refunds and the Jan-Nov adjustment) meets the New tax due; only a previous
        // employer's tax, which is not this hospital's to refund, may stay above it, once all this
        // hospital withheld is refunded. The year end names exactly those.
        const Decimal settledWithheld = o.withheld - o.refunded + a[Items::TaxJanNov];
        if (settledWithheld != o.newTaxDue) {
            QVERIFY2(settledWithheld > o.newTaxDue && previousWithheld > Decimal() && (o.withheld - o.refunded).isZero(),
                     qPrintable(QStringLiteral("settled %1 against a tax due of %2")
                                    .arg(settledWithheld.toString(2), o.newTaxDue.toString(2))));
        }
        QCOMPARE(o.listedUnsettled, settledWithheld != o.newTaxDue);

        // Items 1-5 on the forms: this hospital's with a correction downward, the previous
        // employer's what was added.
        const auto own = [&](int item) { return k2[item] + std::min(a[item], Decimal()); };
        const auto previous = [&](int item) { return std::max(a[item], Decimal()); };
        const QMap<QString, Decimal> expected{
            {QStringLiteral("TaxDue"), o.newTaxDue},
            {QStringLiteral("WithheldTotal"), settledWithheld},
            {QStringLiteral("WithheldPresent"), o.withheld - o.refunded + correction},
            {QStringLiteral("PrevWithheld"), previousWithheld},
            {QStringLiteral("WithheldJanNov"), o.janNov + correction},
            {QStringLiteral("WithheldDec"), o.december},
            {QStringLiteral("Refund"), o.refunded},
            {QStringLiteral("NonTax13th"), own(Items::NonTaxable13thMonth)},
            {QStringLiteral("Taxable13th"), own(Items::Taxable13thMonth)},
            {QStringLiteral("Contributions"), own(Items::BasicDeds)},
            {QStringLiteral("TaxableBasic"), own(Items::TaxableIncome)},
            {QStringLiteral("NonTaxOther"), own(Items::NonTaxableIncome)},
            {QStringLiteral("PrevTaxable"), previous(Items::Taxable13thMonth) + previous(Items::TaxableIncome)},
            {QStringLiteral("PrevNonTax"),
             previous(Items::NonTaxable13thMonth) + previous(Items::BasicDeds) + previous(Items::NonTaxableIncome)}};
        QVERIFY2(o.printed.contains(QStringLiteral("W2FORM.RPT")), "no 2316");
        for (auto t = o.printed.cbegin(); t != o.printed.cend(); ++t) {
            for (auto it = t.value().cbegin(); it != t.value().cend(); ++it) {
                const QString where = t.key() + QLatin1Char(' ') + it.key();
                QVERIFY2(it.value() >= Decimal(), qPrintable(where + QStringLiteral(" is ") + it.value().toString(2)));
                if (expected.contains(it.key()))
                    QVERIFY2(it.value() == expected.value(it.key()),
                             qPrintable(QStringLiteral("%1 prints %2, not %3")
                                            .arg(where, it.value().toString(2), expected.value(it.key()).toString(2))));
            }
        }

        // The 1604-C record: the same figures under its names, its breakdown adding up to its totals,
        // nothing below zero; the control records add up the details.
        const QMap<QString, Decimal> &printed = o.printed.value(QStringLiteral("W2FORM.RPT"));
        QCOMPARE(o.fileRecord, c.kind.mwe ? QStringLiteral("D2") : QStringLiteral("D1"));
        const QMap<QString, Decimal> fileExpected{
            {QStringLiteral("TaxDue"), o.newTaxDue},
            {QStringLiteral("WithheldAdjusted"), settledWithheld},
            {QStringLiteral("PrevWithheld"), previousWithheld},
            {QStringLiteral("WithheldJanNov"), o.janNov + correction},
            {QStringLiteral("DecemberAdjustment"), o.december},
            {QStringLiteral("Refund"), o.refunded},
            {QStringLiteral("Nt13th"), printed.value(QStringLiteral("NonTax13th"))},
            {QStringLiteral("NtContributions"), printed.value(QStringLiteral("Contributions"))},
            {QStringLiteral("NtTotal"), printed.value(QStringLiteral("NonTaxTotal"))},
            {QStringLiteral("TxTotal"), printed.value(QStringLiteral("TaxableTotal"))},
            {QStringLiteral("Gross"), printed.value(QStringLiteral("GrossComp"))},
            {QStringLiteral("PrevTxTotal"), printed.value(QStringLiteral("PrevTaxable"))},
            {QStringLiteral("PrevNtTotal"), printed.value(QStringLiteral("PrevNonTax"))}};
        Decimal ntParts;
        for (auto it = o.fileFields.cbegin(); it != o.fileFields.cend(); ++it) {
            QVERIFY2(it.value() >= Decimal(), qPrintable(QStringLiteral("1604-C %1 is %2").arg(it.key(), it.value().toString(2))));
            if (fileExpected.contains(it.key()))
                QVERIFY2(it.value() == fileExpected.value(it.key()),
                         qPrintable(QStringLiteral("1604-C %1 is %2, not %3")
                                        .arg(it.key(), it.value().toString(2), fileExpected.value(it.key()).toString(2))));
            if (it.key().startsWith(QLatin1String("Nt")) && it.key() != u"NtTotal")
                ntParts += it.value();
        }
        QCOMPARE(ntParts, o.fileFields.value(QStringLiteral("NtTotal")));
        const QString control = QStringLiteral("C") + o.fileRecord.mid(1);
        QCOMPARE(m_controls.value(control), m_detailSums.value(control));
    }
};

QTEST_GUILESS_MAIN(AnnualFormsSettledTest)
#include "annualformssettled_dbtest.moc"
