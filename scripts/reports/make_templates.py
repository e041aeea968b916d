#!/usr/bin/env python3
"""Writes the report templates of reports/ from their descriptions below.

Run from the repository root: python3 scripts/reports/make_templates.py
The register (PAYROLLJOURNAL.RPT), the payslip (PAYSLIP.RPT) and the templates of HAND_WRITTEN were
written by hand: they are read here, fitted to their longest data and written back, and the templates
derived from the register and the payslip are read from them.
"""

import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import templatekit
from templatekit import (A2Z, COMPANY, DEPT, EMP, EMP_COLUMNS, PERIOD_SCOPE, SCOPE, Col, field_item, form, line_item,
                         on_employee, page_setup, signatories, text_item, title_items, write, ym, year_of)


def listing(*args, **kwargs):
    """The shared listing; the reports of this file are reports of a period."""
    kwargs.setdefault("scope", PERIOD_SCOPE)
    return templatekit.listing(*args, **kwargs)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "reports")
TEMPLATES = {}


def add(name, template):
    TEMPLATES[name] = template


# The reports of year data whose guard asks for the half entered and processed, not accumulated: they
# read a processed half from its month lines (vwPayrollLinesProcessed, vwContributionMonthProcessed),
# as the register does, until it is accumulated.
PROCESSED_HALF = ["EMPLOYEEJOURNAL.RPT", "PAYROLLBREAKDOWN.RPT", "SSSMonthlyLoanReport.rpt", "OvertimeSummaryReport.rpt",
                  "PERAAMonthlyReport.rpt", "PERAALoanMonthlyReport.rpt", "SSSMONTHLYREPORTDEPARTMENTAL.RPT",
                  "MEDICAREMONTHLYREPORTDEPARTMENTAL.RPT", "PAGIBIGMONTHLYREPORTDEPARTMENTAL.RPT", "PAGIBIGNEWFORMAT.RPT",
                  "SSSTRANSMITTALREPORT.RPT",
                  "TAXMONTHLYREPORTDEPARTMENTAL.RPT", "SSSMONTHLYLOANREPORTDEPARTMENTAL.rpt",
                  "PAGIBIGMONTHLYLOANREPORTDEPARTMENTAL.rpt", "PERAALoanMonthlyReportDepartmental.rpt", "LEAVESFEE.RPT",
                  "QKT00014.RPT"]


def processed_half(select):
    return select.replace("vwPayrollLinesYear", "vwPayrollLinesProcessed").replace("vwContributionMonth",
                                                                                    "vwContributionMonthProcessed")


def load(name):
    with open(os.path.join(OUT, name), encoding="utf-8") as f:
        return json.load(f)


# Flags of the pay codes by their roles.
ROLES = ("(SELECT Code,"
         " MAX(CASE WHEN Role = 'BASIC' THEN 1 ELSE 0 END) AS IsBasic,"
         " MAX(CASE WHEN Role = 'ABSENCE' THEN 1 ELSE 0 END) AS IsAbsence,"
         " MAX(CASE WHEN Role = 'TARDINESS' THEN 1 ELSE 0 END) AS IsTardiness,"
         " MAX(CASE WHEN Role = 'UNDERTIME' THEN 1 ELSE 0 END) AS IsUndertime,"
         " MAX(CASE WHEN Role IN ('SSS_EE', 'SSS_MPF_EE') THEN 1 ELSE 0 END) AS IsSssEe,"
         " MAX(CASE WHEN Role IN ('SSS_ER', 'SSS_MPF_ER') THEN 1 ELSE 0 END) AS IsSssEr,"
         " MAX(CASE WHEN Role = 'SSS_EC' THEN 1 ELSE 0 END) AS IsSssEc,"
         " MAX(CASE WHEN Role = 'PHIC_EE' THEN 1 ELSE 0 END) AS IsPhicEe,"
         " MAX(CASE WHEN Role = 'PHIC_ER' THEN 1 ELSE 0 END) AS IsPhicEr,"
         " MAX(CASE WHEN Role = 'HDMF_EE' THEN 1 ELSE 0 END) AS IsHdmfEe,"
         " MAX(CASE WHEN Role = 'HDMF_ER' THEN 1 ELSE 0 END) AS IsHdmfEr,"
         " MAX(CASE WHEN Role = 'WTAX' THEN 1 ELSE 0 END) AS IsWtax,"
         " MAX(CASE WHEN Role = 'RETRO' THEN 1 ELSE 0 END) AS IsRetro,"
         " MAX(CASE WHEN Role = 'RETRO_CBA' THEN 1 ELSE 0 END) AS IsCbaRetro,"
         " MAX(CASE WHEN Role = 'THIRTEENTH' THEN 1 ELSE 0 END) AS IsThirteenth,"
         " MAX(CASE WHEN Role = 'PERAA_EE' THEN 1 ELSE 0 END) AS IsPeraaEe,"
         " MAX(CASE WHEN Role = 'PERAA_ER' THEN 1 ELSE 0 END) AS IsPeraaEr,"
         " MAX(CASE WHEN Role = 'PERAA_LOAN' THEN 1 ELSE 0 END) AS IsPeraaLoan,"
         " MAX(CASE WHEN Role IN ('SL', 'VL', 'SL_TAXABLE', 'VL_TAXABLE') THEN 1 ELSE 0 END) AS IsLeave"
         " FROM tbcPayCodeRole GROUP BY Code)")

# The employee columns of a select over vwPayrollLines l grouped by employee (tbcMaster as mm).
PL_EMP = ("SELECT l.Empnum, MAX(l.EmployeeName) AS EmployeeName, MAX(l.SortName) AS SortName,"
          " MAX(l.EmployeeDepartmentCode) AS DepartmentCode, MAX(l.EmployeeDepartmentName) AS DepartmentName,"
          " MAX(l.SectionCode) AS SectionCode, MAX(l.EmployeeStatusCode) AS EmployeeStatusCode,"
          " MAX(l.ReportGroupCode) AS ReportGroupCode, MAX(l.CompanyCode) AS CompanyCode, MAX(mm.IsCash) AS IsCash,")

NET = "CASE WHEN l.PayType = 'E' THEN l.Amount WHEN l.PayType = 'D' THEN -l.Amount ELSE 0 END"

# Net pay of the half per employee: what is paid (bank or cash) and what is held (tbcHoldSalary).
NETPAY = ("SELECT n.Empnum, SUM(CASE WHEN n.Held = 0 THEN n.NetPay ELSE 0 END) AS NetPay,"
          " SUM(CASE WHEN n.Held = 1 THEN n.NetPay ELSE 0 END) AS HeldPay,"
          " MAX(n.Held) AS Held FROM (SELECT l.Empnum, l.PayrollDate, SUM(" + NET + ") AS NetPay,"
          " MAX(CASE WHEN EXISTS (SELECT 1 FROM tbcHoldSalary h WHERE h.Empnum = l.Empnum"
          " AND h.PayrollDate = l.PayrollDate AND h.Status = 'H') THEN 1 ELSE 0 END) AS Held"
          " FROM vwPayrollLines l WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo"
          " GROUP BY l.Empnum, l.PayrollDate) n GROUP BY n.Empnum")

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def register_family():
    base = templatekit.refit_listing(load("PAYROLLJOURNAL.RPT"))
    # The employees counted under the totals' label, at the right of the name's column.
    name = next(it for it in base["bands"]["detail"]["items"] if it.get("field") == "EmployeeName")
    for band in templatekit.bands_of(base):
        for it in band.get("items", []):
            if it.get("total") == "Empnum" and it.get("func") == "count":
                it["x"], it["w"] = name["x"] + name["w"] - 50, 50
    add("PAYROLLJOURNAL.RPT", copy.deepcopy(base))

    # 18: the register's department totals, one line each.
    t = copy.deepcopy(base)
    t["bands"]["detail"] = {"height": 0, "items": []}
    g = t["groups"][0]
    del g["header"]
    footer = g["footer"]
    # The department's name up to its count of employees (a column of its own in the workbook too).
    count = next(it for it in footer["items"] if it.get("total") == "Empnum" and it.get("func") == "count")
    for it in footer["items"]:
        if it.get("text") == "DEPARTMENT TOTAL":
            del it["text"]
            it["field"] = "DepartmentName"
            it["w"] = count["x"] - 2 - it["x"]
            it["font"] = {}
    for it in t["bands"]["pageHeader"]["items"]:
        if it.get("text") == "EMP. NO.":
            it.update({"text": "DEPARTMENT", "w": count["x"] - 2 - it["x"]})
        elif it.get("text") == "EMPLOYEE NAME":
            it.update({"text": "EMPLOYEES", "x": count["x"], "w": count["w"], "align": "right"})
    add("PAYROLLJOURNALSUMMARY.RPT", t)

    # 65: the register of casuals and job orders (report group C).
    t = copy.deepcopy(base)
    t["source"]["select"] = t["source"]["select"].replace(
        "WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo",
        "WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo AND l.ReportGroupCode = 'C'")
    add("PAYROLLJOURNALCASUAL.RPT", t)

    # 137: in name order, without departments.
    t = copy.deepcopy(base)
    t["groups"] = []
    t["source"]["orderBy"] = A2Z
    add("PAYROLLJOURNALA2Z.RPT", t)

    # 154: the second copy, marked so on every page.
    t = copy.deepcopy(base)
    # Between the print date and the page number at the foot of every page.
    pf = t["bands"]["pageFooter"]
    pf["items"].append({"text": "SECOND COPY", "x": 369, "y": 4, "w": 150, "h": 10, "align": "center",
                        "font": {"bold": True}})
    ph = t["bands"]["pageHeader"]
    ph["items"].append({"text": "SECOND COPY", "x": 738, "y": 0, "w": 150, "h": 12, "align": "right",
                        "font": {"size": 9, "bold": True}})
    add("PayrollJournal_2ndCopy.rpt", t)


def period_journals():
    # 144: the register with only the pay codes that hold amounts: each employee's codes, earnings then
    # deductions, and the employee's net pay.
    sel = (PL_EMP
           + " l.PayType, l.Code, MAX(l.Description) AS Description,"
           " SUM(CASE WHEN l.PayType = 'E' THEN l.Amount ELSE 0 END) AS Earnings,"
           " SUM(CASE WHEN l.PayType = 'D' THEN l.Amount ELSE 0 END) AS Deductions,"
           " SUM(" + NET + ") AS NetPay"
           " FROM vwPayrollLines l LEFT JOIN tbcMaster mm ON mm.Empnum = l.Empnum WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo AND l.PayType IN ('E', 'D')"
           " GROUP BY l.Empnum, l.PayType, l.Code HAVING SUM(l.Amount) <> 0")
    cols = [Col("CODE", "Code", 40), Col("DESCRIPTION", "Description", 200),
            Col("EARNINGS", "Earnings", 90, "amount", suppress=True),
            Col("DEDUCTIONS", "Deductions", 90, "amount", suppress=True), Col("NET PAY", "NetPay", 90, "amount", suppress=True)]
    emp_group = {"by": "Empnum", "label": "EmployeeName", "tree": False,
                 "header": {"height": 13, "items": [field_item("Empnum", 0, 2, 60, font={"bold": True}),
                                                    field_item("EmployeeName", 60, 2, 300, font={"bold": True})]}}
    t = listing(cols, sel, EMP_COLUMNS + ["PayType", "Code", "Description", "Earnings:a", "Deductions:a", "NetPay:a"],
                ["DepartmentName", "DepartmentCode", "SortName", "Empnum", "PayType", "Code"], page="letter",
                group="dept", groups_extra=[emp_group], signed=True, count=None)
    # The employee's subtotal under the codes.
    _, width = page_setup("letter", 7)
    t["groups"][1]["footer"] = {"height": 16, "items": [
        line_item(width * 0.5, 1, width * 0.5),
        text_item("EMPLOYEE TOTAL", 60, 3, 200, font={"italic": True})] + [
        {"total": f, "over": "group", "x": x, "y": 3, "w": w, "h": 10, "align": "right", "format": "#,##0.00",
         "font": {"bold": True}} for f, x, w in zip(["Earnings", "Deductions", "NetPay"],
                                                      [it["x"] for it in t["bands"]["detail"]["items"][2:]],
                                                      [it["w"] for it in t["bands"]["detail"]["items"][2:]])]}
    add("PayrollJournal_SelectedOnly.rpt", t)

    # 104: loans, insurances and other deductions per employee and code.
    sel = (PL_EMP
           + " l.Code, MAX(l.Description) AS Description,"
           " MAX(CASE l.ClassType WHEN 'L' THEN 'LOAN' WHEN 'I' THEN 'INSURANCE' ELSE 'OTHER DEDUCTION' END) AS Kind,"
           " SUM(l.Amount) AS Amount FROM vwPayrollLines l LEFT JOIN tbcMaster mm ON mm.Empnum = l.Empnum"
           " WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo AND l.PayType = 'D' AND l.ClassType IN ('L', 'I', 'D')"
           " GROUP BY l.Empnum, l.Code HAVING SUM(l.Amount) <> 0")
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 160), Col("CODE", "Code", 35),
            Col("DESCRIPTION", "Description", 150), Col("KIND", "Kind", 80), Col("AMOUNT", "Amount", 80, "amount")]
    add("PERSONALDEDUCTIONJOURNAL.RPT", listing(
        cols, sel, EMP_COLUMNS + ["Code", "Description", "Kind", "Amount:a"], DEPT + ["Code"], group="dept",
        signed=True, count=None))

    # 105, 106: the contributions and the tax withheld, with the employer shares.
    sel = (PL_EMP
           + " SUM(CASE WHEN r.IsSssEe = 1 THEN l.Amount ELSE 0 END) AS SssEe,"
           " SUM(CASE WHEN r.IsSssEr = 1 THEN l.Amount ELSE 0 END) AS SssEr,"
           " SUM(CASE WHEN r.IsSssEc = 1 THEN l.Amount ELSE 0 END) AS SssEc,"
           " SUM(CASE WHEN r.IsPhicEe = 1 THEN l.Amount ELSE 0 END) AS PhicEe,"
           " SUM(CASE WHEN r.IsPhicEr = 1 THEN l.Amount ELSE 0 END) AS PhicEr,"
           " SUM(CASE WHEN r.IsHdmfEe = 1 THEN l.Amount ELSE 0 END) AS HdmfEe,"
           " SUM(CASE WHEN r.IsHdmfEr = 1 THEN l.Amount ELSE 0 END) AS HdmfEr,"
           " SUM(CASE WHEN r.IsWtax = 1 THEN l.Amount ELSE 0 END) AS Tax,"
           " SUM(CASE WHEN r.IsSssEe + r.IsPhicEe + r.IsHdmfEe + r.IsWtax = 1 THEN l.Amount ELSE 0 END) AS TotalEe,"
           " SUM(CASE WHEN r.IsSssEr + r.IsSssEc + r.IsPhicEr + r.IsHdmfEr = 1 THEN l.Amount ELSE 0 END) AS TotalEr"
           " FROM vwPayrollLines l LEFT JOIN tbcMaster mm ON mm.Empnum = l.Empnum JOIN " + ROLES + " r ON r.Code = l.Code"
           " WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo GROUP BY l.Empnum")
    columns = EMP_COLUMNS + ["SssEe:a", "SssEr:a", "SssEc:a", "PhicEe:a", "PhicEr:a", "HdmfEe:a", "HdmfEr:a", "Tax:a",
                             "TotalEe:a", "TotalEr:a"]
    amounts = [Col("SSS EE", "SssEe", 55, "amount"), Col("SSS ER", "SssEr", 55, "amount"),
               Col("SSS EC", "SssEc", 45, "amount"), Col("PHIC EE", "PhicEe", 55, "amount"),
               Col("PHIC ER", "PhicEr", 55, "amount"), Col("HDMF EE", "HdmfEe", 50, "amount"),
               Col("HDMF ER", "HdmfEr", 50, "amount"), Col("W/TAX", "Tax", 60, "amount"),
               Col("TOTAL EE", "TotalEe", 65, "amount"), Col("TOTAL ER", "TotalEr", 65, "amount")]
    cols = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 150)] + amounts
    add("BASICDEDUCTIONS.RPT", listing(cols, sel, columns, DEPT, page="folio-wide", group="dept", signed=True))
    add("BASICDEDUCTIONSJOURNAL.RPT", listing([Col("DEPARTMENT", None, 195)] + amounts, sel, columns, DEPT,
                                              page="folio-wide", group="dept", summary=True, signed=True))

    # 148: basic pay, absences, tardiness and undertime.
    sel = (PL_EMP
           + " SUM(CASE WHEN r.IsBasic = 1 THEN l.Days ELSE 0 END) AS Days,"
           " SUM(CASE WHEN r.IsBasic = 1 THEN l.Amount ELSE 0 END) AS Basic,"
           " SUM(CASE WHEN r.IsAbsence = 1 THEN l.Amount ELSE 0 END) AS Absences,"
           " SUM(CASE WHEN r.IsTardiness = 1 THEN l.Amount ELSE 0 END) AS Tardiness,"
           " SUM(CASE WHEN r.IsUndertime = 1 THEN l.Amount ELSE 0 END) AS Undertime,"
           " SUM(CASE WHEN r.IsBasic = 1 THEN l.Amount WHEN r.IsAbsence + r.IsTardiness + r.IsUndertime = 1"
           " THEN -l.Amount ELSE 0 END) AS BasicEarned"
           " FROM vwPayrollLines l LEFT JOIN tbcMaster mm ON mm.Empnum = l.Empnum JOIN " + ROLES + " r ON r.Code = l.Code"
           " WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo GROUP BY l.Empnum")
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 170),
            Col("DAYS", "Days", 40, "amount", total=False), Col("BASIC PAY", "Basic", 75, "amount"),
            Col("ABSENCES", "Absences", 65, "amount"), Col("TARDINESS", "Tardiness", 65, "amount"),
            Col("UNDERTIME", "Undertime", 65, "amount"), Col("BASIC EARNED", "BasicEarned", 80, "amount")]
    add("BASICPAY.RPT", listing(cols, sel, EMP_COLUMNS + ["Days:a", "Basic:a", "Absences:a", "Tardiness:a",
                                                          "Undertime:a", "BasicEarned:a"],
                                DEPT, page="letter-wide", group="dept", signed=True))

    # 114: net pay and a column for the employee's signature.
    sel = on_employee(NETPAY, "a.NetPay + a.HeldPay AS NetPay")
    cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 200),
            Col("NET PAY", "NetPay", 90, "amount"), Col("", None, 20), Col("SIGNATURE", None, 170, "blank")]
    add("ReceiveFormReport.rpt", listing(cols, sel, EMP_COLUMNS + ["NetPay:a"], DEPT, group="dept", signed=True,
                                         detail_height=20))

    # 115: the lines entered by hand in the period (pay lines and cash lines).
    inner = ("SELECT m.Empnum, m.PayrollDate, m.Code, m.Amount, m.Days, m.Hours, 'PAYROLL' AS Book FROM tbpDataMonth m"
             " WHERE m.Source = 'M' AND m.Active = 1 AND m.PayrollDate BETWEEN :DateFrom AND :DateTo"
             " UNION ALL SELECT c.Empnum, c.PayrollDate, c.Code, c.Amount, c.Days, c.Hours, 'CASH' AS Book"
             " FROM tbpDataMonth_Cash c WHERE c.Active = 1 AND c.PayrollDate BETWEEN :DateFrom AND :DateTo")
    sel = on_employee(inner, "a.PayrollDate, a.Code, COALESCE(b.Description, '') AS Description, a.Days, a.Hours,"
                             " a.Amount, a.Book", with_code=True)
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 150),
            Col("PAYROLL DATE", "PayrollDate", 60, "date"), Col("CODE", "Code", 35),
            Col("DESCRIPTION", "Description", 130), Col("ENTRY", "Book", 50),
            Col("DAYS", "Days", 40, "amount", total=False, suppress=True),
            Col("HOURS", "Hours", 40, "amount", total=False, suppress=True), Col("AMOUNT", "Amount", 75, "amount")]
    add("ManualDataEntry.rpt", listing(cols, sel, EMP_COLUMNS + ["PayrollDate:d", "Code", "Description", "Days:a",
                                                                 "Hours:a", "Amount:a", "Book"],
                                       DEPT + ["PayrollDate", "Code"], page="letter-wide", group="dept", count=None))

    # 40: the adjustments of the period.
    inner = ("SELECT j.Empnum, j.PayrollDate, j.Code, j.Adjustment, j.EncodedBy FROM tbpPayrollAdjustment j"
             " WHERE j.Active = 1 AND j.PayrollDate BETWEEN :DateFrom AND :DateTo")
    sel = on_employee(inner, "a.PayrollDate, a.Code, COALESCE(b.Description, '') AS Description, a.Adjustment,"
                             " a.EncodedBy", with_code=True)
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 160),
            Col("PAYROLL DATE", "PayrollDate", 60, "date"), Col("CODE", "Code", 35),
            Col("DESCRIPTION", "Description", 140), Col("ADJUSTMENT", "Adjustment", 80, "amount"),
            Col("ENCODED BY", "EncodedBy", 60)]
    add("ADJUSTMENTREPORTS.RPT", listing(cols, sel, EMP_COLUMNS + ["PayrollDate:d", "Code", "Description",
                                                                   "Adjustment:a", "EncodedBy"],
                                         DEPT + ["PayrollDate", "Code"], page="letter-wide", group="dept",
                                         signed=True, count=None))

    # 117: net pays below the minimum net pay (the Minimum of code 401) and the amount still needed.
    inner = ("SELECT l.Empnum, SUM(" + NET + ") AS NetPay FROM vwPayrollLines l"
             " WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo GROUP BY l.Empnum")
    minimum = "COALESCE((SELECT MAX(b.Minimum) FROM tbpBuildPayroll b WHERE b.Code = '401'), 0)"
    sel = on_employee(inner, "a.NetPay, %s AS Minimum, %s - a.NetPay AS Needed" % (minimum, minimum),
                      "a.NetPay < %s" % minimum)
    cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 200),
            Col("NET PAY", "NetPay", 80, "amount"), Col("MINIMUM", "Minimum", 80, "amount", total=False),
            Col("AMOUNT NEEDED", "Needed", 90, "amount")]
    add("NegativeNetPay.rpt", listing(cols, sel, EMP_COLUMNS + ["NetPay:a", "Minimum:a", "Needed:a"], DEPT,
                                      group="dept"))

    # 55: the half by department: gross, deductions by kind, net, bank and cash.
    reg = load("PAYROLLJOURNAL.RPT")["source"]["select"]
    sel = ("SELECT g.*, CASE WHEN g.IsCash = 1 OR g.Held = 1 THEN 0 ELSE g.NetPay END AS BankPay,"
           " CASE WHEN g.IsCash = 1 AND g.Held = 0 THEN g.NetPay ELSE 0 END AS CashPay,"
           " CASE WHEN g.Held = 1 THEN g.NetPay ELSE 0 END AS HeldPay FROM (SELECT j.*, COALESCE(n.Held, 0) AS Held"
           " FROM (" + reg + ") j LEFT JOIN (" + NETPAY + ") n ON n.Empnum = j.Empnum) g"
           " WHERE (CAST(:CompanyCode AS TEXT) = '' OR g.CompanyCode = :CompanyCode)")
    reg_columns = [c["name"] + {"amount": ":a", "number": ":n"}.get(c.get("type", ""), "")
                   for c in load("PAYROLLJOURNAL.RPT")["source"]["columns"]]
    cols = [Col("DEPARTMENT", None, 150), Col("GROSS PAY", "GrossPay", 70, "amount"), Col("SSS", "SSS", 55, "amount"),
            Col("PHILHEALTH", "PhilHealth", 55, "amount"), Col("PAG-IBIG", "PagIbig", 55, "amount"),
            Col("W/TAX", "Tax", 60, "amount"), Col("LOANS", "Loans", 60, "amount"),
            Col("OTHER DED.", "OtherDeductions", 60, "amount"), Col("NET PAY", "NetPay", 70, "amount"),
            Col("BANK", "BankPay", 70, "amount"), Col("CASH", "CashPay", 65, "amount"),
            Col("HELD", "HeldPay", 55, "amount")]
    add("PAYROLLSCHEDULE.RPT", listing(cols, sel, reg_columns + ["Held:n", "BankPay:a", "CashPay:a", "HeldPay:a"],
                                       DEPT, page="folio-wide", group="dept", summary=True, signed=True))


def payroll_data():
    # 90, 155: the prepared payroll data of each employee.
    sel = ("SELECT w.Empnum, COALESCE(e.EmployeeName, '') AS EmployeeName, COALESCE(e.SortName, '') AS SortName,"
           " COALESCE(e.DepartmentCode, '') AS DepartmentCode, COALESCE(e.DepartmentName, '') AS DepartmentName,"
           " COALESCE(e.SectionCode, '') AS SectionCode, COALESCE(e.EmployeeStatusCode, '') AS EmployeeStatusCode,"
           " COALESCE(e.ReportGroupCode, '') AS ReportGroupCode, COALESCE(e.CompanyCode, '') AS CompanyCode,"
           " COALESCE(e.IsCash, 0) AS IsCash, w.RowNo, w.SortKey, w.Part, CASE w.Part WHEN 'E' THEN 'EARNINGS' WHEN 'D' THEN 'DEDUCTIONS'"
           " WHEN 'S' THEN 'EMPLOYER SHARE' WHEN 'R' THEN 'REPORT ITEMS' ELSE 'TOTALS' END AS PartName,"
           " w.Code, w.Description, w.Days, w.Hours, w.Minutes, w.Amount, w.YearToDate"
           " FROM tbpReportWork w LEFT JOIN vwEmployeeInfo e ON e.Empnum = w.Empnum WHERE w.WorkKey = :WorkKey")
    columns = EMP_COLUMNS + ["RowNo:n", "SortKey", "Part", "PartName", "Code", "Description", "Days:a", "Hours:a",
                             "Minutes:a", "Amount:a", "YearToDate:a"]
    emp = {"by": "Empnum", "label": "EmployeeName", "tree": False, "keepTogether": True,
           "header": {"height": 14, "items": [field_item("Empnum", 0, 2, 60, font={"bold": True}),
                                              field_item("EmployeeName", 60, 2, 300, font={"bold": True})]},
           "footer": {"height": 6, "items": []}}
    cols = [Col("PART", "PartName", 80), Col("CODE", "Code", 45), Col("DESCRIPTION", "Description", 170),
            Col("DAYS", "Days", 45, "amount", total=False, suppress=True),
            Col("HOURS", "Hours", 45, "amount", total=False, suppress=True),
            Col("MINUTES", "Minutes", 45, "amount", total=False, suppress=True),
            Col("AMOUNT", "Amount", 75, "amount", total=False),
            Col("YEAR TO DATE", "YearToDate", 80, "amount", total=False)]
    t = listing(cols, sel, columns, ["SortKey", "Empnum", "RowNo"], page="letter-wide", group="dept",
                groups_extra=[emp], totals=False)
    add("PAYROLLDATA.RPT", t)
    # The work days only.
    sel_days = sel + " AND w.Days <> 0"
    cols = [Col("CODE", "Code", 50), Col("DESCRIPTION", "Description", 220),
            Col("DAYS", "Days", 60, "amount", total=False), Col("HOURS", "Hours", 60, "amount", total=False,
                                                                 suppress=True)]
    add("PAYROLLDATA_LESS.RPT", listing(cols, sel_days, columns, ["SortKey", "Empnum", "RowNo"], group="dept",
                                        groups_extra=[emp], totals=False))

    # The payslip's heading: the company on a line of its own, the employee's name on a line of its own,
    # the department and the position side by side, each wrapping in its box.
    t = load("PAYSLIP.RPT")
    header = t["groups"][0]["header"]
    header["height"] = 80
    header["items"] = [
        {"box": True, "x": 0, "y": 0, "w": 540, "h": 76},
        {"document": "CompanyName", "x": 6, "y": 4, "w": 528, "h": 11, "font": {"size": 9, "bold": True}},
        {"param": 4, "x": 6, "y": 16, "w": 380, "h": 10},
        text_item("PAY SLIP", 390, 16, 144, 11, align="right", font={"size": 9, "bold": True}),
        text_item("Employee:", 6, 30, 60), field_item("Empnum", 66, 30, 60),
        text_item("Payroll date:", 370, 30, 70), field_item("PayrollDate", 440, 30, 94, align="right"),
        field_item("EmployeeName", 6, 42, 528, font={"bold": True}),
        text_item("Department:", 6, 54, 60), field_item("DepartmentName", 66, 54, 230),
        field_item("PositionName", 300, 54, 234, align="right")]
    add("PAYSLIP.RPT", copy.deepcopy(t))

    # 85: the 13th-month payslip reads the same prepared data as the payslip.
    t = copy.deepcopy(t)
    for it in t["groups"][0]["header"]["items"]:
        if it.get("text") == "PAY SLIP":
            it["text"] = "13TH MONTH PAY SLIP"
    add("13thMonthPaySlip.rpt", t)


def retro_and_special():
    # 107: the retro lines of the period.
    sel = (PL_EMP
           + " l.Code, MAX(l.Description) AS Description, SUM(l.Amount) AS Amount"
           " FROM vwPayrollLines l LEFT JOIN tbcMaster mm ON mm.Empnum = l.Empnum JOIN " + ROLES + " r ON r.Code = l.Code"
           " WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo AND r.IsRetro = 1 GROUP BY l.Empnum, l.Code")
    cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 200), Col("CODE", "Code", 40),
            Col("DESCRIPTION", "Description", 140), Col("RETRO PAY", "Amount", 90, "amount")]
    add("RETROJOURNAL.RPT", listing(cols, sel, EMP_COLUMNS + ["Code", "Description", "Amount:a"], DEPT, group="dept",
                                    signed=True))

    # 108, 163: the retro differentials per period.
    def retro_details(kind_clause):
        inner = ("SELECT d.Empnum, d.RetroApply, d.Kind, d.PeriodDate, d.Code, d.OldRate, d.NewRate, d.OldAmount,"
                 " d.NewAmount, d.Difference FROM tbpRetroDetail d WHERE d.RetroApply BETWEEN :DateFrom AND :DateTo"
                 + kind_clause)
        return on_employee(inner, "a.RetroApply, a.PeriodDate, a.Code, a.OldRate, a.NewRate, a.OldAmount,"
                                  " a.NewAmount, a.Difference")
    columns = EMP_COLUMNS + ["RetroApply:d", "PeriodDate:d", "Code", "OldRate:a", "NewRate:a", "OldAmount:a",
                             "NewAmount:a", "Difference:a"]
    emp = {"by": "Empnum", "label": "EmployeeName", "tree": False,
           "header": {"height": 13, "items": [field_item("Empnum", 0, 2, 60, font={"bold": True}),
                                              field_item("EmployeeName", 60, 2, 300, font={"bold": True})]}}
    cols = [Col("PERIOD", "PeriodDate", 60, "date"), Col("CODE", "Code", 40),
            Col("OLD RATE", "OldRate", 70, "amount", total=False), Col("NEW RATE", "NewRate", 70, "amount", total=False),
            Col("OLD AMOUNT", "OldAmount", 80, "amount"), Col("NEW AMOUNT", "NewAmount", 80, "amount"),
            Col("DIFFERENCE", "Difference", 80, "amount")]
    add("RETRODETAILS.RPT", listing(cols, retro_details(" AND d.Kind = 'R'"), columns,
                                    DEPT + ["PeriodDate", "Code"], group="dept", groups_extra=[emp], count=None))
    # 163: the CBA retro: the special payroll's pay with the differentials behind it.
    inner = ("SELECT s.Empnum, s.PayrollDate, s.Amount, s.TaxWithheld, s.NetAmount FROM tbpSpecialPayroll s"
             " JOIN " + ROLES + " r ON r.Code = s.Code WHERE r.IsCbaRetro = 1"
             " AND s.PayrollDate BETWEEN :DateFrom AND :DateTo")
    sel = on_employee(inner, "a.PayrollDate, a.Amount, a.TaxWithheld, a.NetAmount,"
                             " COALESCE((SELECT SUM(d.Difference) FROM tbpRetroDetail d WHERE d.Empnum = a.Empnum"
                             " AND d.Kind = 'C' AND d.RetroApply = a.PayrollDate), 0) AS Differentials")
    cols = [Col("EMP. NO.", "Empnum", 55), Col("EMPLOYEE NAME", "EmployeeName", 180),
            Col("PAYROLL DATE", "PayrollDate", 60, "date"), Col("DIFFERENTIALS", "Differentials", 80, "amount"),
            Col("CBA RETRO", "Amount", 80, "amount"), Col("TAX WITHHELD", "TaxWithheld", 75, "amount"),
            Col("NET PAY", "NetAmount", 80, "amount")]
    add("CBARetroReport.rpt", listing(cols, sel, EMP_COLUMNS + ["PayrollDate:d", "Amount:a", "TaxWithheld:a",
                                                                "NetAmount:a", "Differentials:a"],
                                      DEPT + ["PayrollDate"], page="letter-wide", group="dept", signed=True))

    # 121: the special project payroll of the dates.
    inner = ("SELECT p.Empnum, p.PayrollDate, p.DailyRate, p.NoOfDays, p.OtherEarnings, p.GrossPay, p.HospitalAcct,"
             " p.Canteen, p.PHILAM, p.OtherDeductions, p.TotalDeductions, p.NetPay FROM tbpSpecialProjects p"
             " WHERE p.PayrollDate BETWEEN :DateFrom AND :DateTo")
    sp_fields = ("a.PayrollDate, a.DailyRate, a.NoOfDays, a.OtherEarnings, a.GrossPay, a.HospitalAcct, a.Canteen,"
                 " a.PHILAM, a.OtherDeductions, a.TotalDeductions, a.NetPay")
    sp_columns = EMP_COLUMNS + ["PayrollDate:d", "DailyRate:a", "NoOfDays:a", "OtherEarnings:a", "GrossPay:a",
                                "HospitalAcct:a", "Canteen:a", "PHILAM:a", "OtherDeductions:a", "TotalDeductions:a",
                                "NetPay:a"]
    cols = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 150),
            Col("DAILY RATE", "DailyRate", 55, "amount", total=False), Col("DAYS", "NoOfDays", 40, "amount", total=False),
            Col("OTHER EARN.", "OtherEarnings", 60, "amount"), Col("GROSS PAY", "GrossPay", 65, "amount"),
            Col("HOSPITAL", "HospitalAcct", 55, "amount"), Col("CANTEEN", "Canteen", 55, "amount"),
            Col("PHILAM", "PHILAM", 50, "amount"), Col("OTHER DED.", "OtherDeductions", 55, "amount"),
            Col("TOTAL DED.", "TotalDeductions", 60, "amount"), Col("NET PAY", "NetPay", 65, "amount")]
    add("SpecialProjectJournal.RPT", listing(cols, on_employee(inner, sp_fields), sp_columns, DEPT,
                                             page="folio-wide", group="dept", signed=True))
    # 120: its payslips.
    body = slip_body("SPECIAL PROJECT PAY SLIP", [
        ("Daily rate", "DailyRate"), ("Days worked", "NoOfDays"), ("Other earnings", "OtherEarnings"),
        ("GROSS PAY", "GrossPay")], [
        ("Hospital account", "HospitalAcct"), ("Canteen", "Canteen"), ("PHILAM", "PHILAM"),
        ("Other deductions", "OtherDeductions"), ("TOTAL DEDUCTIONS", "TotalDeductions")], "NetPay")
    add("SpecialProjectPayslip.RPT", slips(on_employee(inner, sp_fields), sp_columns, body))

    # 72: the projected tax.
    inner = ("SELECT t.Empnum, t.Payrolldate, t.Half, t.TaxableToDate, t.ProjectedTaxable, t.AnnualTaxDue,"
             " t.WithheldToDate, t.PeriodsLeft, t.TaxPerPeriod FROM tbpProjectedTax t"
             " WHERE t.Payrolldate BETWEEN :DateFrom AND :DateTo")
    sel = on_employee(inner, "a.Payrolldate, a.TaxableToDate, a.ProjectedTaxable, a.AnnualTaxDue, a.WithheldToDate,"
                             " a.PeriodsLeft, a.TaxPerPeriod")
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 160),
            Col("TAXABLE TO DATE", "TaxableToDate", 80, "amount"),
            Col("PROJECTED TAXABLE", "ProjectedTaxable", 85, "amount"),
            Col("ANNUAL TAX DUE", "AnnualTaxDue", 80, "amount"), Col("WITHHELD TO DATE", "WithheldToDate", 80, "amount"),
            Col("PERIODS LEFT", "PeriodsLeft", 50, "amount", total=False),
            Col("TAX PER PERIOD", "TaxPerPeriod", 75, "amount")]
    add("ProjectedTax.rpt", listing(cols, sel, EMP_COLUMNS + ["Payrolldate:d", "TaxableToDate:a", "ProjectedTaxable:a",
                                                              "AnnualTaxDue:a", "WithheldToDate:a", "PeriodsLeft:a",
                                                              "TaxPerPeriod:a"],
                                    DEPT, page="letter-wide", group="dept"))


def slip_body(title, earnings, deductions, net_field, info=()):
    """A slip: a box with the company, the title, the employee, two columns and the net pay."""
    # The company, its address and the title on lines of their own; the employee's number and name, and
    # the department, each on its line.
    items = [
        {"box": True, "x": 0, "y": 0, "w": 540, "h": 174},
        {"document": "CompanyName", "x": 8, "y": 4, "w": 524, "h": 12, "font": {"size": 9, "bold": True}},
        {"document": "CompanyAddress", "x": 8, "y": 16, "w": 300, "h": 10},
        text_item(title, 312, 16, 220, 12, align="right", font={"size": 9, "bold": True}),
        {"param": 4, "x": 300, "y": 28, "w": 232, "h": 10, "align": "right"},
        text_item("Employee:", 8, 40, 60), field_item("Empnum", 68, 40, 60),
        field_item("EmployeeName", 8, 52, 524, font={"bold": True}),
        text_item("Department:", 8, 64, 60), field_item("DepartmentName", 68, 64, 228),
        line_item(0, 82, 540),
    ]
    y = 86
    for label, f in earnings:
        items += [text_item(label, 8, y, 150), field_item(f, 160, y, 90, align="right", format="#,##0.00")]
        y += 11
    y2 = 86
    for label, f in deductions:
        items += [text_item(label, 280, y2, 150), field_item(f, 432, y2, 100, align="right", format="#,##0.00")]
        y2 += 11
    for label, f, fmt in info:
        items += [text_item(label, 8, y, 150), field_item(f, 160, y, 90, align="right", format=fmt)]
        y += 11
    items += [line_item(0, 154, 540), text_item("NET PAY", 280, 158, 150, font={"bold": True}),
              field_item(net_field, 432, 158, 100, align="right", format="#,##0.00", font={"bold": True})]
    return items


def slips(select, columns, body, order=None, scope=None):
    setup, width = page_setup("letter", 7.5)
    return {"format": 1, "page": setup, "parameters": load("PAYSLIP.RPT")["parameters"],
            "source": {"select": select, "columns": templatekit.columns_of(columns),
                       "scope": scope or PERIOD_SCOPE,
                       "orderBy": order or DEPT},
            "groups": [{"by": "Empnum", "label": "EmployeeName", "tree": True, "keepTogether": True}],
            "bands": {"detail": {"height": 190, "items": body},
                      "pageFooter": templatekit.page_footer(width)}}


def special_payrolls():
    # The special payroll of one pay code (P17), and the 13th month (its role).
    def special(where):
        inner = ("SELECT s.Empnum, s.Code, s.PayrollDate, s.BasisAmount, s.Amount, s.TaxableAmount, s.TaxWithheld,"
                 " s.NetAmount FROM tbpSpecialPayroll s WHERE s.PayrollDate BETWEEN :DateFrom AND :DateTo" + where)
        return on_employee(inner, "a.Code, COALESCE(b.Description, '') AS Description, a.PayrollDate, a.BasisAmount,"
                                  " a.Amount, a.TaxableAmount, a.TaxWithheld, a.NetAmount, e.BankAccount,"
                                  " COALESCE(NULLIF(b.JournalGroup, ''), a.Code) AS JournalGroup", with_code=True)
    sp_columns = EMP_COLUMNS + ["Code", "Description", "PayrollDate:d", "BasisAmount:a", "Amount:a", "TaxableAmount:a",
                                "TaxWithheld:a", "NetAmount:a", "BankAccount", "JournalGroup"]
    # An employee's rows in date and code order.
    dept_rows = DEPT + ["PayrollDate", "Code"]
    a2z_rows = A2Z + ["PayrollDate", "Code"]
    by_file = ""
    thirteenth = " AND s.Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH')"
    file_scope = dict(PERIOD_SCOPE, payrollFile=["Code", "JournalGroup"])
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 170),
            Col("PAYROLL DATE", "PayrollDate", 60, "date"), Col("BASIS", "BasisAmount", 75, "amount"),
            Col("AMOUNT", "Amount", 75, "amount"), Col("TAXABLE", "TaxableAmount", 75, "amount"),
            Col("TAX WITHHELD", "TaxWithheld", 70, "amount"), Col("NET PAY", "NetAmount", 80, "amount")]
    # 118, 143: the special payroll of P17.
    add("SpecialPayroll.rpt", listing(cols, special(by_file), sp_columns, dept_rows, page="letter-wide", group="dept",
                                      signed=True, scope=file_scope))
    add("SpecialPayrollA2Z.rpt", listing(cols, special(by_file), sp_columns, a2z_rows, page="letter-wide", signed=True,
                                         scope=file_scope))
    # 84, 97, 98: the 13th month.
    add("13thMonthReport.RPT", listing(cols, special(thirteenth), sp_columns, dept_rows, page="letter-wide",
                                       group="dept", signed=True))
    add("13thMonthReportA2Z.RPT", listing(cols, special(thirteenth), sp_columns, a2z_rows, page="letter-wide",
                                          signed=True))
    add("13thMonthReportSummary.RPT", listing([Col("DEPARTMENT", None, 280)] + cols[3:], special(thirteenth),
                                              sp_columns, dept_rows, page="letter-wide", group="dept", summary=True,
                                              signed=True))
    # 126: the special payroll's payslips.
    body = slip_body("PAY SLIP", [("Basis", "BasisAmount"), ("Amount", "Amount"), ("Taxable", "TaxableAmount")],
                     [("Withholding tax", "TaxWithheld")], "NetAmount")
    body.insert(5, field_item("Description", 300, 40, 232, align="right", font={"bold": True}))
    add("SPECIALPAYROLLPAYSLIP.RPT", slips(special(by_file), sp_columns, body, order=dept_rows, scope=file_scope))

    # Bank and cash lists of the special payrolls.
    bank_cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 220),
                 Col("ACCOUNT NO.", "BankAccount", 120), Col("NET PAY", "NetAmount", 100, "amount")]
    cash_cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 220),
                 Col("NET PAY", "NetAmount", 100, "amount"), Col("SIGNATURE", None, 140, "blank")]
    add("SPECIALPAYROLLBANKREMITTANCE.RPT", listing(bank_cols, wrap_where(special(by_file), "IsCash = 0"), sp_columns,
                                                    a2z_rows, signed=True, scope=file_scope))
    add("SPECIALPAYROLLCASHREPORT.RPT", listing(cash_cols, wrap_where(special(by_file), "IsCash = 1"), sp_columns,
                                                a2z_rows, signed=True, detail_height=18, scope=file_scope))
    add("13thMonthBankRemittance.RPT", listing(bank_cols, wrap_where(special(thirteenth), "IsCash = 0"), sp_columns,
                                               dept_rows, group="dept", signed=True))
    add("13thMonthBankRemittanceA2Z.RPT", listing(bank_cols, wrap_where(special(thirteenth), "IsCash = 0"),
                                                  sp_columns, a2z_rows, signed=True))
    add("13THMONTHCASHREPORTS.RPT", listing(cash_cols, wrap_where(special(thirteenth), "IsCash = 1"), sp_columns,
                                            dept_rows, group="dept", signed=True, detail_height=18))
    add("13THMONTHCASHREPORTSA2Z.RPT", listing(cash_cols, wrap_where(special(thirteenth), "IsCash = 1"), sp_columns,
                                               a2z_rows, signed=True, detail_height=18))
    # 166: the CBA retro in cash.
    cba = " AND s.Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = 'RETRO_CBA')"
    add("CBARetroCashReportsA2Z.rpt", listing(cash_cols, wrap_where(special(cba), "IsCash = 1"), sp_columns, a2z_rows,
                                              signed=True, detail_height=18))
    # 164: the CBA retro payslips.
    body = slip_body("CBA RETRO PAY SLIP", [("CBA retro pay", "Amount"), ("Taxable", "TaxableAmount")],
                     [("Withholding tax", "TaxWithheld")], "NetAmount")
    add("CBARetroPayslip.rpt", slips(special(cba), sp_columns, body, order=dept_rows))

    # The projected 13th month: 47 every half of the year, 150 and 151 one instalment each.
    def projected(half_clause):
        inner = ("SELECT p.Empnum, p.PayYear, p.Half, p.BasicToDate, p.RemainingMonths, p.ProjectedBasic,"
                 " p.ProjectedAmount FROM tbpProjected13thMonth p WHERE p.PayYear = " + year_of("DateTo") + half_clause)
        return on_employee(inner, "a.Half, CASE a.Half WHEN 'F' THEN 'FIRST HALF' WHEN 'S' THEN 'SECOND HALF'"
                                  " ELSE 'WHOLE YEAR' END AS HalfName, a.BasicToDate, a.RemainingMonths,"
                                  " a.ProjectedBasic, a.ProjectedAmount")
    pcols = EMP_COLUMNS + ["Half", "HalfName", "BasicToDate:a", "RemainingMonths:a", "ProjectedBasic:a",
                           "ProjectedAmount:a"]
    cols = [Col("EMP. NO.", "Empnum", 55), Col("EMPLOYEE NAME", "EmployeeName", 170), Col("INSTALMENT", "HalfName", 70),
            Col("BASIC TO DATE", "BasicToDate", 80, "amount"),
            Col("MONTHS LEFT", "RemainingMonths", 50, "amount", total=False),
            Col("PROJECTED BASIC", "ProjectedBasic", 80, "amount"), Col("13TH MONTH", "ProjectedAmount", 80, "amount")]
    add("PROJECTED13THMONTH.RPT", listing(cols, projected(""), pcols, DEPT + ["Half"], page="letter-wide",
                                          group="dept", count=None))
    add("Projected13thmonth_1sthalf.rpt", listing(cols, projected(" AND p.Half = 'F'"), pcols, DEPT,
                                                  page="letter-wide", group="dept", signed=True))
    add("Projected13thmonth_2ndhalf.rpt", listing(cols, projected(" AND p.Half = 'S'"), pcols, DEPT,
                                                  page="letter-wide", group="dept", signed=True))


def wrap_where(select, condition):
    return "SELECT q0.* FROM (" + select + ") q0 WHERE q0." + condition


def longevity():
    inner = ("SELECT p.Empnum, p.PayrollDate, p.LongevityDate, p.ActiveSteps, p.Percentage, p.BaseRate, p.Amount,"
             " p.IsCash FROM tbpLongevityPay p WHERE p.PayrollDate BETWEEN :DateFrom AND :DateTo")
    sel = on_employee(inner, "a.PayrollDate, a.LongevityDate, a.ActiveSteps, a.Percentage, a.BaseRate, a.Amount,"
                             " a.IsCash AS PaidInCash, e.BankAccount")
    columns = EMP_COLUMNS + ["PayrollDate:d", "LongevityDate:d", "ActiveSteps:n", "Percentage:a", "BaseRate:a",
                             "Amount:a", "PaidInCash:n", "BankAccount"]
    bank_cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 220),
                 Col("ACCOUNT NO.", "BankAccount", 120), Col("LONGEVITY PAY", "Amount", 100, "amount")]
    cash_cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 220),
                 Col("LONGEVITY PAY", "Amount", 100, "amount"), Col("SIGNATURE", None, 140, "blank")]
    bank = wrap_where(sel, "PaidInCash = 0")
    cash = wrap_where(sel, "PaidInCash = 1")
    add("LongevityBankRemittanceReportsA2Z.rpt", listing(bank_cols, bank, columns, A2Z + ["PayrollDate"], signed=True))
    add("LongevityBankRemittanceReports.rpt", listing(bank_cols, bank, columns, DEPT + ["PayrollDate"], group="dept", signed=True))
    add("LongevityCashReportsA2Z.rpt", listing(cash_cols, cash, columns, A2Z + ["PayrollDate"], signed=True, detail_height=18))
    add("LongevityCashReportsDept.rpt", listing(cash_cols, cash, columns, DEPT + ["PayrollDate"], group="dept", signed=True,
                                                detail_height=18))
    body = slip_body("LONGEVITY PAY SLIP", [("Base rate", "BaseRate"), ("Longevity pay", "Amount")], [],
                     "Amount", info=[("Steps", "ActiveSteps", "#,##0"), ("Percentage", "Percentage", "0.00")])
    body.insert(5, text_item("Longevity date:", 300, 64, 100))
    body.insert(6, field_item("LongevityDate", 400, 64, 132, align="right", format="MM/dd/yyyy"))
    add("LongevityPaySlip.rpt", slips(sel, columns, body, order=DEPT + ["PayrollDate"]))


def bank_and_cash():
    base = on_employee(NETPAY, "a.NetPay, a.HeldPay, a.Held, e.BankAccount, e.IsCash AS PaidInCash,"
                               " e.Lastname, e.Firstname, e.MI,"
                               " CASE WHEN :P9 = '2' THEN '1' ELSE '' END AS Ucpb,"
                               " CASE WHEN :P9 = '2' THEN '' ELSE '1' END AS Standard")
    columns = EMP_COLUMNS + ["NetPay:a", "HeldPay:a", "Held:n", "BankAccount", "PaidInCash:n", "Lastname", "Firstname",
                             "MI", "Ucpb", "Standard"]
    # A held salary is in no bank or cash report; the bank credits only a positive pay, as its file does.
    bank = wrap_where(base, "PaidInCash = 0 AND q0.Held = 0 AND q0.NetPay > 0")
    cash = wrap_where(base, "PaidInCash = 1 AND q0.Held = 0 AND q0.NetPay <> 0")
    std = [Col("EMP. NO.", "Empnum", 70), Col("EMPLOYEE NAME", "EmployeeName", 230),
           Col("ACCOUNT NO.", "BankAccount", 120), Col("NET PAY", "NetPay", 100, "amount")]
    ucpb = [Col("ACCOUNT NO.", "BankAccount", 70), Col("LAST NAME", "Lastname", 115),
            Col("FIRST NAME", "Firstname", 115), Col("M.I.", "MI", 120), Col("AMOUNT", "NetPay", 100, "amount")]

    def bank_template(order, group):
        a = listing(std, bank, columns, order, group=group, signed=True)
        b = listing(ucpb, bank, columns, order, group=group, signed=True)
        # The captions and the fields of each layout, shown by the switch.
        def tagged(items, flag, kinds):
            out = []
            for it in items:
                if any(k in it for k in kinds):
                    it = dict(it)
                    it["visibleWhen"] = {"field": flag}
                out.append(it)
            return out
        head_a = a["bands"]["pageHeader"]["items"]
        captions_a = [it for it in head_a if "text" in it]
        captions_b = [it for it in b["bands"]["pageHeader"]["items"] if "text" in it]
        others = [it for it in head_a if "text" not in it]
        a["bands"]["pageHeader"]["items"] = (others + tagged(captions_a, "Standard", ["text"])
                                             + tagged(captions_b, "Ucpb", ["text"]))
        a["bands"]["detail"]["items"] = (tagged(a["bands"]["detail"]["items"], "Standard", ["field"])
                                         + tagged(b["bands"]["detail"]["items"], "Ucpb", ["field"]))
        return a

    add("BANKREMITTANCEREPORTSA2Z.RPT", bank_template(A2Z, None))
    add("BANKREMITTANCEREPORTS.RPT", bank_template(DEPT, "dept"))
    cash_cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 220),
                 Col("NET PAY", "NetPay", 100, "amount"), Col("SIGNATURE", None, 140, "blank")]
    add("CASHREPORTSA2Z.RPT", listing(cash_cols, cash, columns, A2Z, signed=True, detail_height=18))
    add("CASHREPORTS.RPT", listing(cash_cols, cash, columns, DEPT, group="dept", signed=True, detail_height=18))

    # 136: each cash pay in bills and coins, the fewest pieces first from the largest.
    denominations = [("1000", 100000), ("500", 50000), ("200", 20000), ("100", 10000), ("50", 5000), ("20", 2000),
                     ("10", 1000), ("5", 500), ("1", 100), ("0.25", 25), ("0.05", 5), ("0.01", 1)]
    # Greedy from the largest piece: what is left before each piece is the pay in centavos modulo the
    # larger pieces it is a divisor of (every piece divides the one two places above it).
    def mod(x, m):
        return "(%s - (%s / %d) * %d)" % (x, x, m, m)
    c = "c.R0"
    left = {100000: c, 50000: mod(c, 100000), 20000: mod(c, 50000), 10000: mod(mod(c, 50000), 20000),
            5000: mod(c, 10000), 2000: mod(c, 5000), 1000: mod(mod(c, 5000), 2000), 500: mod(c, 1000),
            100: mod(c, 500), 25: mod(c, 100), 5: mod(c, 25), 1: mod(c, 5)}
    counts = ", ".join("%s / %d AS N%d" % (left[cents], cents, i) for i, (_, cents) in enumerate(denominations))
    # Only a pay to hand over: a net pay of nothing or below has no notes and coins.
    paid = wrap_where(base, "PaidInCash = 1 AND q0.Held = 0 AND q0.NetPay > 0")
    sel = ("SELECT c.*, " + counts + " FROM (SELECT b.*, CAST(ROUND(b.NetPay * 100, 0) AS INTEGER) AS R0 FROM ("
           + paid + ") b) c")
    names = [(label, "N%d" % i) for i, (label, _) in enumerate(denominations)]
    cols = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 150),
            Col("NET PAY", "NetPay", 70, "amount")] + [
        Col(label, n, 34, "number", total=True, suppress=True) for label, n in names]
    dcols = columns + ["R0:n"] + [n + ":n" for _, n in names]
    add("CASHREPORTSDENOMINATION.RPT", listing(cols, sel, dcols, A2Z, page="letter-wide", signed=True))


# The templates written by hand (the register and the payslip apart, which their families read): they
# keep their layout; their long texts wrap as every template's do.
HAND_WRITTEN = ["BANKTRANSMITTAL.RPT", "13THMONTHBANKTRANSMITTAL.RPT", "BankRemittanceControlReport.Rpt",
                "PagibigMonthlyLoanReport.rpt", "PAGIBIGMONTHLYHOUSINGLOANREPORT.RPT", "DISKSTRINGREPORT.RPT"]


def hand_written():
    for name in HAND_WRITTEN:
        t = load(name)
        for band in templatekit.bands_of(t):
            for it in band.get("items", []):
                # A caption that a value follows on its line is as wide as its text.
                if it.get("text") == "Employer Pag-IBIG No.:":
                    it["w"] = templatekit.caption_width(it["text"], t["page"]["font"]["size"])
                elif it.get("param") == 20 and it.get("y") == 50:
                    it["x"] = templatekit.caption_width("Employer Pag-IBIG No.:", t["page"]["font"]["size"])
        if name == "DISKSTRINGREPORT.RPT":
            # The longest line of a fixed-width file (the quarterly RF-1 with its remarks) on the page.
            t["page"]["font"]["size"] = 6.5
        add(name, t)


def main():
    hand_written()
    register_family()
    period_journals()
    payroll_data()
    retro_and_special()
    special_payrolls()
    longevity()
    bank_and_cash()
    import families2
    families2.build(add)
    import families_sss
    families_sss.build(add)
    import families_philhealth
    families_philhealth.build(add)
    import families_timekeeping
    families_timekeeping.build(add)
    for name in PROCESSED_HALF:
        source = TEMPLATES[name]["source"]
        source["select"] = processed_half(source["select"])
    for name, t in sorted(TEMPLATES.items()):
        write(OUT, name, templatekit.wrap_long_texts(t))
    print("%d templates written" % len(TEMPLATES))


if __name__ == "__main__":
    main()
