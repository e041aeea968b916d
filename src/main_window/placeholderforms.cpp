#include "main_window/placeholderforms.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A form the commands open: its name, the kind of window it is, its caption, and the properties its
// callers set (separated by blanks).
struct PlaceholderTarget {
    const char *name;
    // Goes to the host at registration; the form itself is not told its kind.
    ui::FormKind kind;
    const char *caption;
    // Split at the blanks during registration; an empty text gives an empty list, and the form
    // then shows the notice alone. The names must match those the callers set, or their values are
    // not shown.
    const char *properties;
    // The stand-in shows again the form named by its formName property when it closes.
    bool showsCallerOnClose = false;
};

using ui::FormKind;
constexpr FormKind Child = FormKind::MdiChild;
constexpr FormKind Dialog = FormKind::Dialog;

// Entry forms are MDI children; forms shown modally, pickers and gates are dialogs.
const PlaceholderTarget kTargets[] = {
    // Employee master file
    {"frmEmployeeFile", Child, " Employee File", "ViewMode ModeKey"},
    // Payroll codes and government tables
    {"frmTaxTableNew", Child, "Tax Table", ""},
    {"frmSalaryTable", Child, "Salary Grade Table", "Mode"},
    {"frmBuildPayroll", Child, " Payroll Build File", ""},
    {"frmSSSTable", Child, "SSS Table", "Mode"},
    {"frmMedicareTable", Child, "Medicare (PHIC) Table", "Mode"},
    {"frmTaxTableAnnual", Child, "Annual Tax Table", "Mode"},
    // Payroll period data entry
    {"frmPayrollDataEntry", Child, "Payroll Data Entry", "ViewMode ModeKey FormToCall"},
    {"frmPayrollDataEntryStatus", Child, " Payroll Data Entry Status", ""},
    // Payroll run
    {"frmProcessPayroll", Dialog, "Please wait while processing data...", "Mode"},
    {"frmProjectedTaxSettings", Dialog, "Projected Tax", ""},
    {"frmNegativeNetPay", Child, "Employees with Negative Net Pay", ""},
    {"frmNegativeNetPayHierarchy", Dialog, "Negative Netpay Hierarchy", ""},
    {"frmProcessPayrollIndividual", Dialog, " Process Payroll (Individual)", ""},
    // Reports
    {"frmReportOption", Dialog, " Report Parameters ", "ReportCode"},
    {"frmPBRDateEntry", Child, "PhilHealth Quarterly Reports", "Mode Parameter4 Parameter15"},
    {"frmPBRDateEntry_Monthly", Child, "PhilHealth Monthly Reports", "Mode Parameter15"},
    // Loans, insurances, other earnings and other deductions
    {"frmLoans", Child, " Loan Entry", "ViewMode ModeKey"},
    {"frmInsurances", Child, " Insurance Entry", "ViewMode ModeKey"},
    {"frmOtherEarnings", Child, " Other Earnings Entry", "ViewMode ModeKey"},
    {"frmOtherDeductions", Child, " Other Deductions Entry", "ViewMode ModeKey"},
    {"frmLedger", Child, " Employee Ledger", "EmpNum EmpName Code RefNum formName", true},
    // Recurring items
    {"frmPayrollData", Child, "Payroll Data Entry", "ViewMode ModeKey"},
    {"frmBuildCentral", Child, "Payroll Build Central", "ViewMode ModeKey"},
    {"frmEarnDeductTabularEntry", Child, "Tabular Entry", "FormType Code Description"},
    {"frmOtherEarnDeductEntry", Dialog, "Other Earnings / Deduction Batch Entry", ""},
    // Time-keeping
    {"frmAttendance", Child, " Employee Absences", "ViewMode ModeKey"},
    {"frmOvertime", Child, " Overtime Entry", "ViewMode ModeKey"},
    {"frmNightDiff", Child, " Night Differential Entry", "ViewMode ModeKey"},
    {"frmAttendanceTabular", Child, "Tabular Absences Data Entry", ""},
    {"frmOvertimeTabular", Child, "Tabular Overtime Data Entry", ""},
    {"frmNightDiffTabular", Child, "Tabular Night Differential  Data Entry", ""},
    {"frmUndertimeTabular", Child, "Lates / Undertime Tabular Entry", ""},
    {"frmWorkingDaysTabular", Child, "Working Days Tabular Entry", ""},
    {"frmOtherDepartmentWorkloadEntry", Child, "Other Department Workload", "EmpNum"},
    {"frmImportAbsences", Child, "Import External Data", "FormType"},
    // Adjustments after processing
    {"frmManualEntry", Child, "Manual Payroll Entry for the Current Month", "ViewMode ModeKey"},
    {"frmViewProcessedData", Dialog, "Adjustment Entry Form", "ViewMode ModeKey FormType"},
    {"frmPreviousTaxEntry", Child, "Previous Tax Data Entry", "ViewMode ModeKey"},
    // Receivables, remittance receipts, special payrolls
    {"frmReceivables", Child, " Post Salary Deduction", ""},
    {"frmSalaryDeduction", Child, "Posting of Salary Deduction", ""},
    {"frmUploadSalaryDeduction", Child, "Upload Salary Deduction to Receivable Ledger", ""},
    {"frmSpecialProject", Child, " Special Project", ""},
    {"frmSpecialProjectMaintenance", Child, "Special Project Maintenance", ""},
    {"frmRemittanceEntry", Child, "Remittance Date and Official Receipt Entry", ""},
    {"frmSpecialPayroll", Child, "Special Payroll", "FormCode formTitle"},
};

} // namespace

// The properties label is created here but stays empty, because its text comes from the form's
// properties, which formLoad reads. The list of names is taken by value and moved into the member.
PlaceholderForm::PlaceholderForm(const QString &caption, QStringList shownProperties, bool showsCallerOnClose,
                                 QWidget *parent)
    : ui::Form(parent), m_shownProperties(std::move(shownProperties)), m_showsCallerOnClose(showsCallerOnClose),
      m_properties(new QLabel(this))
{
    setWindowTitle(caption);
    // Giving the form as parent installs the layout on it, so the labels added below are arranged
    // without further calls.
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(notAvailableText(), this);
    text->setObjectName(QStringLiteral("lblNotAvailable"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    m_properties->setObjectName(QStringLiteral("lblProperties"));
    m_properties->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_properties);
    setMinimumSize(360, 140);
}

QString PlaceholderForm::notAvailableText()
{
    return QStringLiteral("This window is not available yet.");
}

// Builds one line for each listed property that is present, in the order of the table. If a caller
// set ViewMode but not ModeKey, only a line beginning "ViewMode: " appears.
void PlaceholderForm::formLoad()
{
    QStringList lines;
    for (const QString &name : m_shownProperties) {
        // Tests for presence rather than for text, so a property set to an empty text still gets
        // its line, with nothing after the colon.
        if (properties().contains(name))
            lines << name + QStringLiteral(": ") + properties().text(name);
    }
    m_properties->setText(lines.join(u'\n'));
    // With no lines the label is hidden, so that it takes no room in the layout.
    m_properties->setVisible(!lines.isEmpty());
}

void PlaceholderForm::formUnload()
{
    // Without a host there is nothing that could show the caller again.
    if (!m_showsCallerOnClose || !host())
        return;
    const QString caller = properties().text(QStringLiteral("formName"));
    // The name comes from whoever opened the form, so it is checked first: an empty or
    // unregistered name is ignored, and so is the form's own name, which would show the closing
    // window again.
    if (!caller.isEmpty() && caller != formName() && host()->isRegistered(caller))
        host()->show(caller);
}

void registerPlaceholderForms(ui::FormHost &host)
{
    for (const PlaceholderTarget &t : kTargets) {
        const QString name = QLatin1StringView(t.name);
        if (host.isRegistered(name))
            continue;
        const QString caption = QLatin1StringView(t.caption);
        const QStringList shown = QString(QLatin1StringView(t.properties)).split(u' ', Qt::SkipEmptyParts);
        const bool showsCaller = t.showsCallerOnClose;
        // The factory holds copies of the caption, the property names and the flag, since these
        // locals end with each pass of the loop while the host may call the factory later. Each
        // call makes a new form, so two openings share no state through it.
        host.registerForm(name, t.kind,
                          [caption, shown, showsCaller] { return new PlaceholderForm(caption, shown, showsCaller); });
    }
}
