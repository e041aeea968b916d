#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <span>

class CommandDispatcher;
class clsCompanySetup;
namespace db {
class Calls;
}
namespace ui {
class FormHost;
}

// The commands of the menu, the toolbar and the forms' pick buttons: one handler per menu key,
// registered into the main window's dispatcher.

// What the commands ask of the program around them. A member left empty takes the running
// program's own (the login, the main window).
struct CommandServices {
    // The logged-in user's rights code, read afresh by every command that tests it: the login's
    // UserRights ("" with nobody logged in).
    std::function<QString()> rightsCode;
    // The manual tax report of the main window: viewer title, report file, schedule text.
    std::function<void(const QString &title, const QString &reportFile, const QString &schedule)> runManualTaxReport;
    // Ends the program as the exit command does: the main window closes without asking.
    std::function<void()> exitProgram;
};

// Registers every command below into `dispatcher`; the forms are opened through `host`.
void registerCommands(CommandDispatcher &dispatcher, ui::FormHost &host, CommandServices services = {});

// The groups that registerCommands registers.
// The employee file, standing items, payroll data, manual entry, salary deductions, exit.
void registerEmployeeCommands(CommandDispatcher &dispatcher, ui::FormHost &host, const CommandServices &services);
// Tables and editors, maintenance lists, company profile, payroll date, annual tax adjustment,
// special payroll, negative net pays, time-keeping entry and the manual tax reports.
void registerFormCommands(CommandDispatcher &dispatcher, ui::FormHost &host, const CommandServices &services);
// The report commands: the report options dialog with the key's report code.
void registerReportCommands(CommandDispatcher &dispatcher, ui::FormHost &host);
// Processing the payroll (with the retro and projected-tax runs), the 13th month, the payroll data
// entry and the processed data.
void registerProcessingCommands(CommandDispatcher &dispatcher, ui::FormHost &host);
// The period actions (accumulation, year end), the half and company switches, the time-keeping
// status, the projected 13th month and longevity runs, the menu lock, the settings and the
// individual run behind its password.
void registerPeriodCommands(CommandDispatcher &dispatcher, ui::FormHost &host, const CommandServices &services);

// A site option's value (options.getValue), as stored; nullopt when its row is missing.
std::optional<QString> siteOption(db::Calls &calls, const QString &property);
// A switch of the site options (MenuPasswordStatus, EnableProcessPayrollPassword): on when its value,
// trimmed and read as a number, is 1, off for any other value; nullopt when its row is missing.
std::optional<bool> siteSwitch(db::Calls &calls, const QString &property);

// Before the data entry of one employee: an accumulated period is refused (false, with its warning);
// a processed half is opened again (entered, not processed), with a warning, so that it is processed
// again. True when the entry may go on.
bool reopenPeriodForIndividualEntry();

// Whether the period is accumulated: a monthly period when either half is, else the active half.
bool periodAccumulated(const clsCompanySetup &profile);


// A password switch of the site options (MenuPasswordStatus, EnableProcessPayrollPassword): its
// value trimmed and read as a number is 1; a missing row or any other value is off.
bool passwordSwitchOn(const QString &property);

// Whether a rights code opens the administrator's commands (the company profile, the user settings,
// the time-keeping status): its first two characters, upper-cased, are "AS" or "AA".
bool isAdministratorRightsCode(const QString &rightsCode);

// The report key of a menu item or toolbar button and the report code it sets on the report
// options dialog. Keys are compared exactly, letter case included.
struct ReportKey {
    const char *key;
    int code;
};
std::span<const ReportKey> reportKeys();
