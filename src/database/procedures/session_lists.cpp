#include "database/procedures/subsystems.h"

#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;

namespace {

// Site options (tbcPayrollSetup). Keys are stored upper-case; a key argument is bound trimmed and
// upper-cased, so 'MenuPasswordStatus' finds its row.
void registerOptions(Registry &registry)
{
    registry.addStatement({QStringLiteral("options.loadAll"), {}, {col("Property"), col("Value")}, "session"},
                          QStringLiteral("SELECT Property, Value FROM tbcPayrollSetup"));
    registry.addStatement({QStringLiteral("options.getValue"), {K("Property")}, {col("Value")}, "main_window"},
                          QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"));

    // The value is stored as given; the change is written to the audit log (the menu locks are
    // security settings).
    registry.addProcedure({QStringLiteral("options.setValue"), {T("Value"), K("Property")}, {}, "main_window"},
                          [](ProcedureContext &c) {
                              const QString value = c.text(0);
                              const QString property = c.text(1);
                              const Rowset old = c.query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"),
                                                         {property}, {col("Value")});
                              if (old.isEmpty())
                                  return Rowset();
                              c.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?"),
                                        {value, property});
                              c.execute(QStringLiteral("INSERT INTO tbhAuditLog (UserID, Action, KeyText, Detail) "
                                                       "VALUES (?, ?, ?, ?)"),
                                        {c.context.userCode, c.signature.name, QStringLiteral("Property=") + property,
                                         old.text(0, 0) + QStringLiteral(" -> ") + value});
                              return Rowset();
                          });
}

// The time-keeping period of the company of the call ('' on a single-company site).
void registerTimekeepingSettings(Registry &registry)
{
    registry.addProcedure({QStringLiteral("proc_TIMEKEEPING_Get_Settings"),
                           {},
                           {col("PayrollDate", ColumnType::Date), col("PeriodStart", ColumnType::Date),
                            col("PeriodEnd", ColumnType::Date), col("IsUploaded")},
                           "session"},
                          [](ProcedureContext &c) {
                              // The single company's row is keyed '' (a null text would bind NULL).
                              QString company = c.company().trimmed().toUpper();
                              if (company.isNull())
                                  company = QStringLiteral("");
                              return c.query(QStringLiteral("SELECT PayrollDate, PeriodStart, PeriodEnd, IsUploaded "
                                                            "FROM tbcTimekeepingSettings WHERE CompanyCode = ?"),
                                             {company});
                          });
}

// Menu rights (tbcPayrollMenu, tbpPayrollUserSettings) and report-group scope (tbpPayrollUserRights).
void registerRights(Registry &registry)
{
    // Every menu key of the category, granted or not: Status '0' when the user has no row. The
    // rights editor reads the columns by position, the rights class reads Code and Status by name.
    registry.addProcedure(
        {QStringLiteral("sp_Payroll_GetUserSettings"),
         {K("UserID"), T("Category")},
         {col("Check"), col("UserID"), col("Code"), col("Caption"), col("SortOrder", ColumnType::Integer),
          col("Status")},
         "session"},
        [](ProcedureContext &c) {
            const QString user = c.text(0);
            const Rowset keys = c.query(
                QStringLiteral("SELECT m.Code, m.Caption, m.SortOrder, COALESCE(s.Status, '0') "
                               "FROM tbcPayrollMenu m "
                               "LEFT JOIN tbpPayrollUserSettings s ON s.Code = m.Code AND s.UserID = ? "
                               "WHERE m.Category = ? ORDER BY m.SortOrder, m.Code"),
                {user, c.text(1)},
                {col("Code"), col("Caption"), col("SortOrder", ColumnType::Integer), col("Status")});
            Rowset result = c.result();
            for (const QVariantList &key : keys.rows())
                result.appendRow({QString(), user, key.at(0), key.at(1), key.at(2), key.at(3)});
            return result;
        });

    registry.addStatement({QStringLiteral("rights.userRows"),
                           {K("UserID")},
                           {col("UserID"), col("DeptCode"), col("ReportGroupCode"), col("Status")},
                           "session"},
                          QStringLiteral("SELECT UserID, DeptCode, ReportGroupCode, Status "
                                         "FROM tbpPayrollUserRights WHERE UserID = ?"));
    registry.addStatement({QStringLiteral("rights.canProcess"),
                           {K("UserID"), K("ReportGroupCode")},
                           {col("CanProcess", ColumnType::Integer)},
                           "session"},
                          QStringLiteral("SELECT 1 FROM tbpPayrollUserRights WHERE UserID = ? "
                                         "AND (ReportGroupCode = ? OR ReportGroupCode = '*') AND Status = '1' LIMIT 1"));
}

} // namespace

void registerSessionListProcedures(Registry &registry)
{
    registerOptions(registry);
    registerTimekeepingSettings(registry);
    registerRights(registry);
}

} // namespace database
