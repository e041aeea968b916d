// The time-keeping sheets' speed, by hand (not a test): a demo hospital of 600 employees in a
// temporary folder (or in an unused PostgreSQL database given with --server) with one overtime row
// per employee and day of a half month stored as the sheet stores them (9,000 rows), then the
// overtime sheet as a clerk uses it: the load of the two dates, the record check and the save of
// every row in one transaction, each timed.
//
//   timekeepingsheets_bench [--employees N] [--days D] [--server postgresql://user@host:port/db]

#include "benchargs.h"
#include "core/dates.h"
#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/migrationlist.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "timekeeping_sheets/frmovertimetabular.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>

#include <iostream>

namespace {

// Answers every question Yes and keeps the messages shown, so that a refused check is seen.
class Answers final : public ui::MessageService {
public:
    Answers() { m_previous = ui::setMessageService(this); }
    ~Answers() override { ui::setMessageService(m_previous); }
    Answers(const Answers &) = delete;
    Answers &operator=(const Answers &) = delete;
    int showMessage(const QString &prompt, int buttons, const QString &) override
    {
        shown << prompt;
        return ui::messageStyle(buttons).answers().contains(ui::vbYes) ? ui::vbYes : ui::messageStyle(buttons).answers().first();
    }
    QStringList shown;

private:
    ui::MessageService *m_previous = nullptr;
};

} // namespace

using bench::fail;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the overtime sheet on a demo hospital: the load of the two dates, the "
                                         "record check and the save of every row."),
                          {bench::employeesOption(600),
                           bench::numberOption(QStringLiteral("--days"), QStringLiteral("D"),
                                               QStringLiteral("overtime rows per employee, one a day (15 unless given, "
                                                              "at most 15)")),
                           bench::serverOption()});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int days = args.number(QStringLiteral("--days"), 15);
    if (days > 15)
        return fail(QStringLiteral("--days needs a number from 1 to 15"));
    QTemporaryDir temporary;
    try {
        std::unique_ptr<db::Db> d =
            bench::openBenchDatabase(args, args.number(QStringLiteral("--employees"), 600), temporary.path(), false);
        gUserCode = QStringLiteral("BENCH");
        d->setContext({gUserCode, QString()});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();

        // The rows of the half before the open one, entered this half: 17:00 to 19:00 on a regular day.
        const QDate input = *core::parseDateText(gCompanySetup->GetCurrentPayrollDate());
        const QDate applicable = QDate(input.year(), input.month(), 1).addDays(-1);
        const db::Rowset staff = d->query(QStringLiteral("SELECT Empnum, MonthRate FROM tbcMaster ORDER BY Empnum"), {},
                                          {{QStringLiteral("Empnum"), db::ColumnType::Text},
                                           {QStringLiteral("MonthRate"), db::ColumnType::Numeric}});
        int stored = 0;
        {
            db::Transaction tx(*d);
            db::Statement insert = d->prepare(QStringLiteral(
                "INSERT INTO tbpOvertime_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, RowNum, Flag, Code, "
                "MonthText, DayText, TimeStart, TimeEnd, WPHours, WPMinutes, OTType, Rate, Amount) VALUES "
                "(?, ?, ?, 'S', ?, '1', '008', ?, ?, '17:00', '19:00', 2, 0, 'S', ?, ?)"));
            for (int e = 0; e < staff.size(); ++e) {
                for (int day = 1; day <= days; ++day)
                    insert.execute({staff.text(e, 0), input, applicable, ++stored, QString::number(applicable.month()),
                                    QString::number(day), staff.amount(e, 1), core::Decimal::fromInt(250)});
            }
            tx.commit();
        }

        Answers answers;
        QMdiArea area;
        ui::FormHost host(&area);
        frmOvertimeTabular::registerWith(host);
        auto *sheet = qobject_cast<frmOvertimeTabular *>(host.show(QStringLiteral("frmOvertimeTabular")));
        sheet->inputDate()->setDate(input);
        sheet->applicableDate()->setDate(applicable);

        QElapsedTimer clock;
        clock.start();
        sheet->RefreshSheet(applicable, input);
        const qint64 loadMs = clock.elapsed();
        if (sheet->sheetRows() != stored)
            return fail(QStringLiteral("the sheet loaded %1 rows of %2").arg(sheet->sheetRows()).arg(stored));

        // The record check over every row: the last row's month is made wrong, so the check reads all
        // of them and refuses the last one before anything is saved.
        const int last = sheet->sheetRows() - 1;
        const QString month = sheet->cell(last, 3);
        sheet->setCell(last, 3, QStringLiteral("13"));
        sheet->chkValidate()->setChecked(true);
        clock.restart();
        const bool refused = !sheet->saveSheet();
        const qint64 checkMs = clock.elapsed();
        if (!refused || !answers.shown.join(QString()).contains(QStringLiteral("record #%1").arg(last + 1)))
            return fail(QStringLiteral("the check did not stop at the last row: ") + answers.shown.join(QStringLiteral(" / ")));
        sheet->setCell(last, 3, month);

        // The save of every row, then once more checked first (the rows keep their records).
        sheet->chkValidate()->setChecked(false);
        answers.shown.clear();
        clock.restart();
        const bool saved = sheet->saveSheet();
        const qint64 saveMs = clock.elapsed();
        sheet->chkValidate()->setChecked(true);
        clock.restart();
        const bool checked = sheet->saveSheet();
        const qint64 checkedSaveMs = clock.elapsed();
        if (!saved || !checked)
            return fail(QStringLiteral("the save failed: ") + answers.shown.join(QStringLiteral(" / ")));
        const db::Rowset count = d->query(QStringLiteral("SELECT COUNT(*) FROM tbpOvertime_Buffer WHERE Source = 'S' AND "
                                                         "ApplicablePayrollDate = ?"),
                                          {applicable}, {{QStringLiteral("n"), db::ColumnType::Integer}});

        std::cout << "rows: " << stored << " (" << staff.size() << " employees x " << days << " days), stored after "
                  << "two saves: " << count.integer(0, 0) << std::endl;
        std::cout << "load: " << loadMs << " ms (target 1000)" << std::endl;
        std::cout << "record check: " << checkMs << " ms (target 1000)" << std::endl;
        std::cout << "save in one transaction: " << saveMs << " ms (target " << (d->isPostgres() ? "none" : "5000")
                  << "); checked and saved again: " << checkedSaveMs << " ms" << std::endl;
        host.unloadAll();
    } catch (const std::exception &e) {
        return fail(QStringLiteral("benchmark failed: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
