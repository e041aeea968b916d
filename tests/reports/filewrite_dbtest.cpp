// Every file that a code of the report catalogue writes, saved as the clerk saves it on a demo
// hospital whose half and 13th month are processed: Print/View shows the file, the clerk is asked
// "Do you wish to save this to the DISK now?", and the file is made again after the answer and
// written. What the file carries is compared with what SQL sums from the stored lines, after one
// amount it sums has changed; the viewer's export leaves it as written; and the same change made
// while the question is open (another workstation's save) refuses it, naming what changed, before
// the clerk is sent for a diskette, writing and recording nothing. The codes are the catalogue's own:
// a file-writing code added later is tested here, and needs its figure (figureOf).

#include "core/dates.h"
#include "core/decimal.h"
#include "platform/reporting/frmreportviewer.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "remittance_files/frmpbrdateentry.h"
#include "remittance_files/frmpbrdateentrymonthly.h"
#include "remittance_files/philhealthdiskette.h"
#include "reports/frmreportoption.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparameters.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/xlsxreader.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <shapefil.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include <functional>

namespace {

const QString kSaveQuestion = QStringLiteral("Do you wish to save this to the DISK now?");
const QString kDiskette = QStringLiteral("Please insert a diskette for the DISKETTE remittance!");

// Every message recorded and answered as the clerk answers: Yes to the save question (after
// `whileAsked` has run) and to replacing a file, OK to the rest.
class ClerkMessages final : public ui::MessageService {
public:
    ClerkMessages() : m_previous(ui::setMessageService(this)) {}
    ~ClerkMessages() override { ui::setMessageService(m_previous); }
    ClerkMessages(const ClerkMessages &) = delete;
    ClerkMessages &operator=(const ClerkMessages &) = delete;

    std::function<void()> whileAsked;
    QStringList shown;

    int showMessage(const QString &prompt, int buttons, const QString &) override
    {
        shown << prompt;
        if (prompt == kSaveQuestion && whileAsked)
            whileAsked();
        return (buttons & 0xF) == ui::vbYesNo ? ui::vbYes : ui::vbOK;
    }

private:
    ui::MessageService *m_previous = nullptr;
};


// What a written file carries, read back as a bank, an agency or a spreadsheet reads it.
using FileReader = QStringList (*)(const QString &path);

QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    return lines;
}

QString centavos(const QByteArray &digits)
{
    return core::Decimal::div(core::Decimal::fromInt(digits.toLongLong()), core::Decimal::fromInt(100), 2).toString(2);
}

// The SSS contribution files (both layouts): the SSS totals of the three months in the trailer "99".
QStringList sssTrailer(const QString &path)
{
    for (const QByteArray &line : fileLines(path)) {
        if (!line.startsWith("99"))
            continue;
        const QList<QByteArray> fields = line.mid(2).simplified().split(' ');
        core::Decimal sum;
        for (int m = 0; m < 3 && m < fields.size(); ++m)
            sum += core::Decimal::parse(QString::fromLatin1(fields.at(m))).value_or(core::Decimal());
        return {sum.toString(2)};
    }
    return {};
}

// The SSS loan collection list: the total of its trailer "99", in centavos after the record count.
QStringList sssLoanTrailer(const QString &path)
{
    for (const QByteArray &line : fileLines(path))
        if (line.startsWith("99"))
            return {centavos(line.mid(6, 18))};
    return {};
}

// The PhilHealth RF-1 files: the GRAND TOTAL, in centavos.
QStringList philHealthGrandTotal(const QString &path)
{
    for (const QByteArray &line : fileLines(path))
        if (line.startsWith("GRAND TOTAL"))
            return {centavos(line.mid(11).trimmed())};
    return {};
}

// A bank file (ATMFormat 1): the total of the header "H", in centavos after the account, the date and
// the record count.
QStringList bankHeaderTotal(const QString &path)
{
    for (const QByteArray &line : fileLines(path))
        if (line.startsWith("H"))
            return {centavos(line.mid(31, 15))};
    return {};
}

// The alphalist: what was withheld from January to November, the two control records' sum.
QStringList alphalistWithheld(const QString &path)
{
    core::Decimal sum;
    for (const QByteArray &line : fileLines(path))
        if (line.startsWith("C1,") || line.startsWith("C2,"))
            sum += core::Decimal::parse(QString::fromLatin1(line.split(',').value(31))).value_or(core::Decimal());
    return {sum.toString(2)};
}

// A Pag-IBIG dBase file: the sum of every amount of every record; and the last names it lists.
QStringList dbaseAmounts(const QString &path)
{
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h)
        return {};
    core::Decimal sum;
    for (int r = 0; r < DBFGetRecordCount(h); ++r)
        for (int f = 0; f < DBFGetFieldCount(h); ++f) {
            const DBFFieldType type = DBFGetFieldInfo(h, f, nullptr, nullptr, nullptr);
            if (type != FTDouble && type != FTInteger)
                continue;
            const QString amount = QString::fromLatin1(DBFReadStringAttribute(h, r, f)).trimmed();
            sum += core::Decimal::parse(amount).value_or(core::Decimal());
        }
    DBFClose(h);
    return {sum.toString(2)};
}

QStringList dbaseLastNames(const QString &path)
{
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h)
        return {};
    QStringList names;
    for (int r = 0; r < DBFGetRecordCount(h); ++r)
        names << QString::fromLatin1(DBFReadStringAttribute(h, r, 0)).trimmed();
    DBFClose(h);
    return names;
}

// A workbook: what each cell shows.
QStringList workbookCells(const QString &path)
{
    const Sheet sheet = readSheet(path);
    QStringList cells;
    for (const SheetCell &cell : sheet.cells)
        cells << cell.shown();
    return cells;
}

// What the test changes of what a file carries, and where the file carries it: `change` changes one
// stored amount the file sums (one employee's; a file without an amount, one employee's name or rate),
// as another workstation's save would; `recompute` is the clerk's run that makes a computed figure
// follow its input (none for a file of stored lines); `expected` is what the file must then carry,
// taken in SQL from what is stored (an amount summed, or a text); `read` reads what the file written
// carries; `month` is the month the file is asked for.
struct FileFigure {
    QDate month;
    std::function<void()> change;
    std::function<void()> recompute;
    std::function<QString()> expected;
    FileReader read = nullptr;
};

} // namespace

class FileWriteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    ui::FormHost *m_host = nullptr;
    std::shared_ptr<reporting::ReportDocument> m_shown;
    QTemporaryDir m_folder;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    std::shared_ptr<reporting::ReportDocument> openReport(const QString &path, const QStringList &values)
    {
        reporting::ReportContext context;
        context.workKey = db::workKey();
        return reporting::ReportDocument::open(d(), path, values, context);
    }

    // The dialog's scope (status 1, group R), on the employee table as "m".
    static QString scope() { return QStringLiteral(" AND m.EmployeeStatusCode = '1' AND m.ReportGroupCode = 'R'"); }

    QString sumOf(const QString &sql, const db::Values &values)
    {
        const db::Rowset rows = d().query(sql, values, {db::col("Total", db::ColumnType::Numeric)});
        return (rows.isEmpty() ? core::Decimal() : rows.amount(0, 0)).rounded(2).toString(2);
    }

    // The codes of a list of roles, as SQL ("'SSS_EE', 'SSS_ER'").
    static QString codesOf(const QString &roles)
    {
        return QStringLiteral("(SELECT DISTINCT Code FROM tbcPayCodeRole WHERE Role IN (%1))").arg(roles);
    }

    // One accumulated line of the roles between the dates (of the scope's employees) changed by 1.25.
    void changeYearLine(const QString &roles, const QDate &from, const QDate &to, bool scoped = true)
    {
        exec(QStringLiteral("UPDATE tbpDataYear SET Amount = Amount + 1.25 WHERE LineId = (SELECT MIN(l.LineId) FROM"
                            " tbpDataYear l JOIN tbcMaster m ON m.Empnum = l.Empnum WHERE l.Active = 1 AND l.Amount > 0"
                            " AND l.Code IN %1 AND l.PeriodDate BETWEEN ? AND ?%2)")
                 .arg(codesOf(roles), scoped ? scope() : QString()),
             {from, to});
    }

    // The year's lines of the roles between the dates, summed.
    QString yearLines(const QString &roles, const QDate &from, const QDate &to, bool scoped = true)
    {
        return sumOf(QStringLiteral("SELECT SUM(l.Amount) AS Total FROM (SELECT Empnum, Code, Amount, PeriodDate FROM"
                                    " tbpDataYear WHERE Active = 1 UNION ALL SELECT Empnum, Code, Amount, PeriodDate FROM"
                                    " tbpDataYear_Cash WHERE Active = 1) l JOIN tbcMaster m ON m.Empnum = l.Empnum WHERE"
                                    " l.Code IN %1 AND l.PeriodDate BETWEEN ? AND ?%2")
                         .arg(codesOf(roles), scoped ? scope() : QString()),
                     {from, to});
    }

    // What a bank file pays: per employee of the scope paid by bank, his positive total of `amounts`
    // (Empnum, Amount), summed.
    QString bankPays(const QString &amounts, const db::Values &values)
    {
        return sumOf(QStringLiteral("SELECT SUM(t.Pays) AS Total FROM (SELECT ROUND(SUM(a.Amount), 2) AS Pays FROM (%1) a JOIN"
                                    " tbcMaster m ON m.Empnum = a.Empnum WHERE m.IsCash = 0%2 GROUP BY m.Empnum) t WHERE"
                                    " t.Pays > 0")
                         .arg(amounts, scope()),
                     values);
    }

    // The first employee of the scope paid a monthly rate by bank.
    QString monthlyPaidByBank()
    {
        return inScope(QStringLiteral(" AND IsCash = 0 AND BankAccount <> '' AND SalarySchemeCode = 'M'")).value(0);
    }

    void raiseRate(const QString &empnum)
    {
        exec(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 872 WHERE Empnum = ?"), {empnum});
    }

    // The computed figures run again as the clerk runs them: the half, then what the file pays.
    void runTheHalfAgain()
    {
        QVERIFY(processOpenHalf() > 0);
    }

    // What each file-writing code's file carries (see FileFigure), by code. A code without a figure
    // here fails the test that writes it.
    FileFigure figureOf(int code)
    {
        const QDate november(2026, 11, 1), novemberEnd(2026, 11, 30), december(2026, 12, 1), decemberEnd(2026, 12, 31);
        const QString sss = QStringLiteral("'SSS_EE', 'SSS_MPF_EE', 'SSS_ER', 'SSS_MPF_ER'");
        const QString phic = QStringLiteral("'PHIC_EE', 'PHIC_ER'");
        const QString hdmf = QStringLiteral("'HDMF_EE', 'HDMF_ER'");
        const auto quarter = [](int q) { return std::pair{QDate(2026, q * 3 - 2, 1), QDate(2026, q * 3, 1).addMonths(1).addDays(-1)}; };
        const auto yearLineFile = [&](const QString &roles, std::pair<QDate, QDate> dates, FileReader read, bool scoped = true) {
            FileFigure f;
            f.month = november;
            f.change = [=, this] { changeYearLine(roles, dates.first, dates.second, scoped); };
            f.expected = [=, this] { return yearLines(roles, dates.first, dates.second, scoped); };
            f.read = read;
            return f;
        };
        // The employee whose figure a file of computed pay is made to change: his rate.
        const QString empnum = monthlyPaidByBank();
        const auto computedFile = [&](std::function<void()> recompute, std::function<QString()> expected) {
            FileFigure f;
            f.month = december;
            f.change = [this, empnum] { raiseRate(empnum); };
            f.recompute = std::move(recompute);
            f.expected = std::move(expected);
            f.read = bankHeaderTotal;
            return f;
        };
        const QString special = QStringLiteral("SELECT s.Empnum, s.NetAmount AS Amount FROM tbpSpecialPayroll s WHERE s.PayrollDate"
                                               " BETWEEN ? AND ? AND s.Code IN %1");
        switch (code) {
        case 45: case 60: case 61: case 62:
            return yearLineFile(sss, quarter(code == 45 ? 1 : code - 58), sssTrailer);
        case 76:
            return yearLineFile(sss, quarter(4), sssTrailer);
        case 142: case 169:
            return yearLineFile(phic, {november, novemberEnd}, philHealthGrandTotal);
        case 41: case 42: case 43: case 44:
            return yearLineFile(phic, quarter(code - 40), philHealthGrandTotal);
        case 46:
            return yearLineFile(hdmf, {november, novemberEnd}, dbaseAmounts);
        case 56:
            return yearLineFile(hdmf + QStringLiteral(", 'HDMF_MPL'"), {november, novemberEnd}, dbaseAmounts);
        case 63:
            return yearLineFile(QStringLiteral("'HDMF_MPL'"), {november, novemberEnd}, dbaseAmounts, false);
        case 135:
            return yearLineFile(QStringLiteral("'HDMF_HOUSING'"), {november, novemberEnd}, dbaseAmounts, false);
        case 54: {
            // The withholding from January to November as the year's annual tax figures hold it.
            FileFigure f;
            f.month = november;
            const QString ofTheFile = QStringLiteral("FROM tbpAnnualTax t WHERE t.Kind = 1 AND t.TaxYear = 2026 AND EXISTS (SELECT 1"
                                                     " FROM tbpAnnualTax k WHERE k.Empnum = t.Empnum AND k.TaxYear = 2026 AND"
                                                     " k.Kind = 2)");
            f.change = [=, this] {
                exec(QStringLiteral("UPDATE tbpAnnualTax SET TaxJanNov = TaxJanNov + 1.25 WHERE Kind = 1 AND TaxYear = 2026 AND"
                                    " Empnum = (SELECT MIN(t.Empnum) %1 AND t.TaxJanNov > 0)")
                         .arg(ofTheFile));
            };
            f.expected = [=, this] { return sumOf(QStringLiteral("SELECT SUM(t.TaxJanNov) AS Total ") + ofTheFile, {}); };
            f.read = alphalistWithheld;
            return f;
        }
        case 147: {
            FileFigure f = yearLineFile(QStringLiteral("'BASIC'"), {november, novemberEnd}, bankHeaderTotal);
            f.expected = [=, this] {
                return bankPays(QStringLiteral("SELECT Empnum, Amount FROM vwBankAccumulatedPay WHERE PayrollDate BETWEEN ? AND ?"),
                                {november, novemberEnd});
            };
            return f;
        }
        case 91: {
            FileFigure f;
            f.month = november;
            const QString collections = QStringLiteral("FROM tbhStorePayment p JOIN tbcMaster m ON m.Empnum = p.Empnum WHERE"
                                                       " p.Status = 'A' AND p.Code IN %1 AND p.PeriodDate BETWEEN ? AND ?")
                                            .arg(codesOf(QStringLiteral("'SSS_LOAN'")))
                                        + scope();
            f.change = [=, this] {
                exec(QStringLiteral("UPDATE tbhStorePayment SET Amount = Amount + 1.25 WHERE Amount > 0 AND SequenceNum ="
                                    " (SELECT MIN(p.SequenceNum) %1) AND PeriodDate = ?")
                         .arg(collections),
                     {november, novemberEnd, novemberEnd});
            };
            f.expected = [=, this] { return sumOf(QStringLiteral("SELECT SUM(p.Amount) AS Total ") + collections, {november, novemberEnd}); };
            f.read = sssLoanTrailer;
            return f;
        }
        case 57: {
            FileFigure f;
            f.month = november;
            const QString first = inScope().value(0);
            f.change = [=, this] { exec(QStringLiteral("UPDATE tbcMaster SET Lastname = Lastname || 'Q' WHERE Empnum = ?"), {first}); };
            f.expected = [=, this] {
                return d().query(QStringLiteral("SELECT Lastname FROM tbcMaster WHERE Empnum = ?"), {first}, {db::col("Lastname")})
                    .text(0, 0);
            };
            f.read = dbaseLastNames;
            return f;
        }
        case 99: {
            FileFigure f;
            f.month = november;
            const QString first = inScope(QStringLiteral(" AND MI <> ''")).value(0);
            f.change = [=, this] { exec(QStringLiteral("UPDATE tbcMaster SET Lastname = Lastname || 'Q' WHERE Empnum = ?"), {first}); };
            f.expected = [=, this] {
                const db::Rowset r = d().query(QStringLiteral("SELECT Lastname, Firstname, MI FROM tbcMaster WHERE Empnum = ?"),
                                               {first}, {db::col("Lastname"), db::col("Firstname"), db::col("MI")});
                return r.text(0, 0) + QStringLiteral(", ") + r.text(0, 1) + QLatin1Char(' ') + r.text(0, 2) + QLatin1Char('.');
            };
            f.read = workbookCells;
            return f;
        }
        case 167: {
            FileFigure f;
            f.month = november;
            f.change = [this, empnum] { raiseRate(empnum); };
            f.expected = [this, empnum] {
                const db::Rowset r = d().query(QStringLiteral("SELECT TaxStatus, MonthRate FROM tbcMaster WHERE Empnum = ?"),
                                               {empnum}, {db::col("TaxStatus"), db::col("MonthRate", db::ColumnType::Numeric)});
                return r.text(0, 0).trimmed() + QLatin1Char(' ') + r.amount(0, 1).toString(2, true);
            };
            f.read = workbookCells;
            return f;
        }
        case 75: case 125:
            return computedFile([this] { runTheHalfAgain(); }, [=, this] {
                return bankPays(QStringLiteral("SELECT Empnum, NetPay AS Amount FROM vwBankNetPay"), {});
            });
        case 100:
            return computedFile(
                [this] {
                    runTheHalfAgain();
                    db::Transaction tx(d());
                    d().call(QStringLiteral("sp_Process13thMonth"), {gCompanySetup->GetCurrentPayrollDateByPass()});
                    tx.commit();
                },
                [=, this] { return bankPays(special.arg(codesOf(QStringLiteral("'THIRTEENTH'"))), {december, decemberEnd}); });
        case 161:
            return computedFile(
                [this] {
                    runTheHalfAgain();
                    runLongevity();
                },
                [=, this] {
                    return bankPays(QStringLiteral("SELECT Empnum, Amount FROM tbpLongevityPay WHERE IsCash = 0 AND PayrollDate"
                                                   " BETWEEN ? AND ?"),
                                    {december, decemberEnd});
                });
        case 165: {
            FileFigure f = computedFile([this] { runRetro(); },
                                        [=, this] { return bankPays(special.arg(codesOf(QStringLiteral("'RETRO_CBA'"))), {december, decemberEnd}); });
            f.change = [this] { exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroMonthly = RetroMonthly + 10")); };
            return f;
        }
        case 119: {
            FileFigure f;
            f.month = december;
            const QString others = QStringLiteral("(SELECT Code FROM tbpSpecialPayroll WHERE Code NOT IN %1)")
                                       .arg(codesOf(QStringLiteral("'THIRTEENTH', 'RETRO_CBA'")));
            f.change = [=, this] {
                exec(QStringLiteral("UPDATE tbpSpecialPayroll SET NetAmount = NetAmount + 1.25 WHERE Code IN %1 AND Empnum ="
                                    " (SELECT MIN(s.Empnum) FROM tbpSpecialPayroll s JOIN tbcMaster m ON m.Empnum = s.Empnum"
                                    " WHERE m.IsCash = 0 AND s.Code IN %1%2)")
                         .arg(others, scope()));
            };
            f.expected = [=, this] { return bankPays(special.arg(others), {december, decemberEnd}); };
            f.read = bankHeaderTotal;
            return f;
        }
        default:
            break;
        }
        return {};
    }

    // What the bank-file record tables hold, as text.
    QStringList bankFileRecords()
    {
        QStringList out;
        const db::Rowset files = d().query(QStringLiteral("SELECT FileId, CompanyCode, PayrollDate, FileName, EncodedBy FROM"
                                                          " tbhBankFileWritten ORDER BY FileId"),
                                           {}, {db::col("FileId"), db::col("CompanyCode"), db::col("PayrollDate"),
                                                db::col("FileName"), db::col("EncodedBy")});
        for (int r = 0; r < files.size(); ++r)
            out << QStringList{files.text(r, 0), files.text(r, 1), files.text(r, 2), files.text(r, 3), files.text(r, 4)}.join(u'|');
        const db::Rowset paid = d().query(QStringLiteral("SELECT FileId, Empnum, Amount FROM tbhBankFilePaid ORDER BY FileId, Empnum"),
                                          {}, {db::col("FileId"), db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric)});
        for (int r = 0; r < paid.size(); ++r)
            out << paid.text(r, 0) + u'|' + paid.text(r, 1) + u'|' + paid.amount(r, 2).toString(2);
        return out;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The employees of the dialog's scope (status 1, group R), in number order.
    QStringList inScope(const QString &where = QString())
    {
        const db::Rowset rows = d().query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE EmployeeStatusCode = '1' AND"
                                                         " ReportGroupCode = 'R'")
                                              + where + QStringLiteral(" ORDER BY Empnum"),
                                          {}, {db::col("Empnum")});
        QStringList out;
        for (int r = 0; r < rows.size(); ++r)
            out << rows.text(r, 0);
        return out;
    }

    // What the demo hospital has not paid yet, for the files of it: the longevity and a CBA retro of
    // November processed on the open half, November's Pag-IBIG loan amortizations and SSS loan
    // collections.
    // The longevity of the open half as Process Longevity runs it: every employee of the run's list
    // flagged for it, with his hiring and longevity dates as the list gives them (the dates the
    // program counts his steps from when it computes his longevity again).
    void runLongevity()
    {
        const QString half = gCompanySetup->GetCurrentPayrollDateByPass();
        db::Transaction tx(d());
        d().call(QStringLiteral("sp_ProcessLongevity_Initialize"), {half});
        const db::Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
        for (int row = 0; row < list.size(); ++row) {
            db::Values v;
            for (const char *column : {"EmpNum", "LinkNum", "DateEmployed", "EmployeeStatusCode", "ReportGroupCode",
                                       "LongevityDate", "ComputeLongevity"})
                v << list.text(row, QString::fromLatin1(column));
            if (v.last().toString().trimmed() != u"1")
                continue;
            d().call(QStringLiteral("sp_ProcessLongevity"), v << half);
        }
        d().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {half});
        tx.commit();
    }

    // The CBA retro applied to the open half, run for the scope's employees.
    void runRetro()
    {
        const QString half = gCompanySetup->GetCurrentPayrollDateByPass();
        db::Transaction tx(d());
        d().call(QStringLiteral("sp_ProcessRetro_Initialize"), {half});
        for (const QString &empnum : inScope())
            d().call(QStringLiteral("sp_ProcessRetro"), {empnum, half});
        d().call(QStringLiteral("sp_ProcessRetro_Finalize"), {half});
        tx.commit();
    }

    void payWhatTheDemoLacks(int code)
    {
        const QString half = gCompanySetup->GetCurrentPayrollDateByPass();
        if (code == 161) {
            exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1, DateEmployed = ? WHERE EmployeeStatusCode = '1'"
                                " AND ReportGroupCode = 'R'"),
                 {QDate(2010, 1, 5)});
            runLongevity();
        }
        if (code == 165) {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroApply = ?, RetroMonthly = 1000,"
                                " RetroDaily = 0, RetroAsWhole = 0"),
                 {QDate(2026, 11, 1), QDate(2026, 11, 30), *core::parseDateText(half)});
            runRetro();
        }
        db::Transaction tx(d());
        const QString first = inScope(QStringLiteral(" AND PagNumber <> '' AND GSNumber <> ''")).value(0);
        if (code == 63 || code == 135) {
            for (const QDate &period : {QDate(2026, 11, 15), QDate(2026, 11, 30)})
                exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount,"
                                    " Half, Source, ReportGroupCode) SELECT Empnum, ?, ?, ?, DepartmentCode, 450, ?, 'R', 'R'"
                                    " FROM tbcMaster WHERE Empnum = ?"),
                     {period, period, code == 63 ? QStringLiteral("603") : QStringLiteral("604"),
                      period.day() == 15 ? QStringLiteral("F") : QStringLiteral("S"), first});
        }
        if (code == 91) {
            const db::Rowset loan = d().query(QStringLiteral("SELECT SequenceNum, Empnum FROM tbpEmployeeStore WHERE Code = '601'"
                                                             " ORDER BY SequenceNum"),
                                              {}, {db::col("SequenceNum", db::ColumnType::Integer), db::col("Empnum")});
            QVERIFY(!loan.isEmpty());
            exec(QStringLiteral("UPDATE tbcMaster SET EmployeeStatusCode = '1', ReportGroupCode = 'R' WHERE Empnum = ?"),
                 {loan.text(0, 1)});
            for (const QDate &period : {QDate(2026, 11, 15), QDate(2026, 11, 30)})
                exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount,"
                                    " Status, Source) VALUES (?, ?, ?, '601', ?, 1000, 'A', 'R')"),
                     {loan.integer(0, 0), period, loan.text(0, 1), period});
        }
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        tx.commit();
    }

    QStringList filesWritten() const { return QDir(m_folder.path()).entryList(QDir::Files); }

    // The code's file saved from the report dialog (and, for the PhilHealth diskettes, the form the
    // dialog hands them over to); the messages shown, and the rows the viewer showed at the question.
    QStringList save(int code, const QDate &month, const std::function<void()> &whileAsked, int *shownRows = nullptr)
    {
        ClerkMessages messages;
        messages.whileAsked = [&] {
            if (shownRows)
                *shownRows = m_shown ? m_shown->rows().size() : 0;
            if (whileAsked)
                whileAsked();
        };
        m_host->unload(QStringLiteral("frmReportOption"));
        m_host->properties(QStringLiteral("frmReportOption")).set(QStringLiteral("ReportCode"), code);
        m_host->show(QStringLiteral("frmReportOption"));
        auto *dialog = static_cast<frmReportOption *>(m_host->form(QStringLiteral("frmReportOption")));
        // The month's range (the bank files of the half's pay ignore it).
        if (auto *from = dialog->findChild<ui::DateBox *>(QStringLiteral("dtpRange_0")); from && from->isEnabled())
            from->setDate(QDate(month.year(), month.month(), 1));
        if (auto *to = dialog->findChild<ui::DateBox *>(QStringLiteral("dtpRange_1")); to && to->isEnabled())
            to->setDate(QDate(month.year(), month.month(), month.daysInMonth()));
        dialog->cmdOK_Click();
        for (const QString &form : {QStringLiteral("frmPBRDateEntry"), QStringLiteral("frmPBRDateEntry_Monthly")}) {
            if (!m_host->isLoaded(form))
                continue;
            // The PhilHealth form: its receipt numbers, then Diskette.
            QWidget *entry = m_host->form(form);
            for (QLineEdit *box : entry->findChildren<QLineEdit *>())
                if (box->isEnabled() && !box->isReadOnly() && box->text().isEmpty() && !box->objectName().contains(u"dtp"))
                    box->setText(QStringLiteral("1234567"));
            for (QPushButton *button : entry->findChildren<QPushButton *>())
                if (button->text() == u"Diskette")
                    button->click();
            m_host->unload(form);
        }
        return messages.shown;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openDemoSession(30, QDate(2026, 12, 10));
        QVERIFY(processOpenHalf() > 0);
        {
            db::Transaction tx(d());
            d().call(QStringLiteral("sp_Process13thMonth"), {gCompanySetup->GetCurrentPayrollDateByPass()});
            tx.commit();
        }
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ATMDiskPath = ?, R3DiskPath = ?, PagibigDiskPath = ?,"
                            " AlphalistDiskPath = ?, SSSLoanDiskPath = ?"),
             {m_folder.path(), m_folder.path(), m_folder.path(), m_folder.path(), m_folder.path()});
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = 'ATMFORMAT'"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('ATMFORMAT', '1')"));
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_lookup->member("objEmployeeStatus").addItem("1", "REGULAR");
        m_lookup->member("objRepGroup").addItem("R", "REGULAR EMPLOYEES");
        m_area = std::make_unique<QMdiArea>();
        m_host = new ui::FormHost(m_area.get());
        frmReportOption::registerWith(*m_host);
        frmPBRDateEntry::registerWith(*m_host);
        frmPBRDateEntry_Monthly::registerWith(*m_host);
        ReportRoutines r;
        r.openAndShow = [this](const QString &path, const QStringList &values, bool, const QString &) {
            m_shown = openReport(path, values);
            return true;
        };
        r.currentReport = [this] { return m_shown; };
        r.makeReport = [this](const QString &path, const QStringList &values) { return openReport(path, values); };
        r.generatePayrollData = [](const QStringList &) {};
        r.reportFolder = QStringLiteral(PAYROLL_SOURCE_DIR "/reports");
        r.workbookFolder = m_folder.filePath(QStringLiteral("workbooks"));
        frmReportOption::setRoutines(r);
        PhilHealthRoutines philHealth;
        philHealth.openAndShow = [this](const QString &path, const QStringList &values, const QString &) {
            m_shown = openReport(path, values);
            return true;
        };
        philHealth.exportText = [this](const QString &path) {
            QString error;
            if (!WriteDiskText(m_shown->layout(), path, BankFileName::Cleanup::Plain, &error))
                throw std::runtime_error(error.toStdString());
        };
        philHealth.reportFolder = QStringLiteral(PAYROLL_SOURCE_DIR "/reports");
        frmPBRDateEntry_Monthly::setRoutines(philHealth);
    }

    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
        m_area.reset();
        m_shown.reset();
        frmReportOption::setRoutines(ReportRoutines::standard());
        gPayrollBuild.reset();
        m_lookup.reset();
        for (const QString &file : filesWritten())
            QFile::remove(m_folder.filePath(file));
        m_db.reset();
        resetSessionState();
    }

    // Every file the catalogue writes: one amount it sums is changed (a computed figure's input, then
    // the clerk's run), and the file written carries what SQL sums from the stored lines; the viewer's
    // export then writes its workbook into the Reports folder, named after the template, and the file
    // stays as written. The same change made while the save question is open refuses the file before
    // the clerk is sent for a diskette (a computed figure found out of date by computing it again
    // among it), nothing is written, and the record of the bank files written stays as it was.
    void everyFileIsMadeAgainAtItsWrite_data()
    {
        QTest::addColumn<int>("code");
        for (const ReportCatalogueRow &row : reportCatalogue())
            if (row.writesFile())
                QTest::addRow("%d %s", row.code, qPrintable(row.title.toString())) << row.code;
    }
    void everyFileIsMadeAgainAtItsWrite()
    {
        QFETCH(int, code);
        payWhatTheDemoLacks(code);
        const FileFigure figure = figureOf(code);
        QVERIFY2(figure.read, qPrintable(QStringLiteral("No figure of report code %1's file").arg(code)));
        {
            db::Transaction tx(d());
            figure.change();
            tx.commit();
        }
        if (figure.recompute) {
            figure.recompute();
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        }
        // Written as shown; the viewer showed it (a file written from its rows shows them, not a blank
        // page).
        int shownRows = 0;
        const QStringList written = save(code, figure.month, nullptr, &shownRows);
        QVERIFY2(written.contains(kSaveQuestion), qPrintable(written.join(QStringLiteral(" | "))));
        if (catalogueRow(code)->templateFile.compare(u"DISKSTRINGREPORT.RPT", Qt::CaseInsensitive) == 0)
            QVERIFY(shownRows > 0);
        QVERIFY2(written.last().startsWith(QStringLiteral("Finish Exporting ")), qPrintable(written.join(QStringLiteral(" | "))));
        QCOMPARE(filesWritten().size(), 1);
        const QString file = m_folder.filePath(filesWritten().constFirst());
        const QStringList carried = figure.read(file);
        const QString expected = figure.expected();
        QVERIFY2(carried.contains(expected), qPrintable(QStringLiteral("%1 carries %2, not %3")
                                                            .arg(filesWritten().constFirst(), carried.join(u", ").left(300), expected)));
        // The viewer's export: its workbook, never over the file written.
        const QByteArray bytes = bytesOf(file);
        {
            ClerkMessages messages;
            reporting::frmReportViewer viewer(m_shown);
            viewer.exportReport();
            QVERIFY2(messages.shown.value(1).startsWith(QStringLiteral("Finish Exporting to ")), qPrintable(messages.shown.join(u" | ")));
            const QString exported = QDir::fromNativeSeparators(messages.shown.value(1).mid(20));
            if (catalogueRow(code)->file.writes != FileKind::HandedOver)
                QCOMPARE(exported, m_folder.filePath(QStringLiteral("workbooks/")
                                                     + QFileInfo(catalogueRow(code)->templateFile.toString()).completeBaseName()
                                                     + QStringLiteral(".xlsx")));
            QVERIFY(QFileInfo(exported) != QFileInfo(file));
            QVERIFY(QFile::exists(exported));
        }
        QCOMPARE(filesWritten(), QStringList{QFileInfo(file).fileName()});
        QVERIFY2(bytesOf(file) == bytes, qPrintable(QFileInfo(file).fileName()));
        QFile::remove(file);
        // The same change while the question is open: refused before the diskette, naming what changed
        // (or whose figure, computed again, is not what was processed), and nothing written or recorded.
        const QStringList records = bankFileRecords();
        const QStringList refused = save(code, figure.month, [&] { figure.change(); });
        QVERIFY2(refused.contains(kSaveQuestion), qPrintable(refused.join(QStringLiteral(" | "))));
        QVERIFY2(!refused.contains(kDiskette), qPrintable(refused.join(QStringLiteral(" | "))));
        const QString refusal = refused.last();
        QVERIFY2(refusal.contains(QStringLiteral("As it stands now:"))
                     || refusal.startsWith(QStringLiteral("The bank file was not written. ")),
                 qPrintable(refusal));
        QVERIFY2(filesWritten().isEmpty(), qPrintable(filesWritten().join(QStringLiteral(", "))));
        QCOMPARE(bankFileRecords(), records);
    }
};

QTEST_MAIN(FileWriteTest)
#include "filewrite_dbtest.moc"
