"""Monthly, time-keeping, listing, government, annual and stand-alone templates."""

import copy

from templatekit import (caption_width, wrap_text, A2Z, COMPANY, DEPT, EMP, EMP_COLUMNS, EMPLOYER_PHILHEALTH, SCOPE, Col, columns_of, field_item,
                         line_item, listing, on_employee, page_footer, page_setup, signatories, text_item, title_items,
                         ym, year_of)



def in_range(column):
    """The whole year when the From date is empty, otherwise the chosen range."""
    return ("((:P15 = '' AND %s BETWEEN :YearFrom AND :YearTo) OR (:P15 <> '' AND %s BETWEEN :DateFrom AND :DateTo))"
            % (column, column))

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
               "November", "December"]
FILE_SCOPE = dict(SCOPE, payrollFile=["Code", "JournalGroup"])


def month_of(column):
    return "CAST(SUBSTR(CAST(%s AS TEXT), 6, 2) AS INTEGER)" % column


def month_name_case(expr):
    return "CASE " + expr + " " + " ".join("WHEN %d THEN '%s'" % (i + 1, n) for i, n in enumerate(MONTH_NAMES)) + " ELSE '' END"


def employer_line(monthly=False):
    """The employer's numbers: P19 SSS, P18 TIN and P20 Pag-IBIG on the monthly reports; P7 SSS, P9 TIN,
    P8 Pag-IBIG and P6 the telephone where the preparation writes them, and the PhilHealth number (the
    printed-only P31; P10 is the section) on the quarterly and annual forms. A number that is not set
    prints nothing, its caption neither."""
    numbers = [("Employer SSS No.:", 19 if monthly else 7), ("TIN:", 18 if monthly else 9),
               ("Pag-IBIG No.:", 20 if monthly else 8)]
    if not monthly:
        numbers += [("PhilHealth No.:", EMPLOYER_PHILHEALTH), ("Tel.:", 6)]
    items, x = [], 0
    for caption, param in numbers:
        w = caption_width(caption)
        items += [text_item(caption, x, 0, w, visibleWhen={"param": param}),
                  {"param": param, "x": x + w, "y": 0, "w": 90, "h": 10, "visibleWhen": {"param": param}}]
        x += w + 100
    return items


# With all payroll files (P17 empty) the earnings alone, as for one payroll file of earnings: not the
# deductions and employer shares beside them.
EARNINGS_OF_ALL_FILES = " AND (:P17 <> '' OR l.PayType = 'E')"


def monthly_by_file(add):
    def pivot(date_column, extra_fields="", extra_columns=(), all_files=EARNINGS_OF_ALL_FILES):
        sums = ", ".join("SUM(CASE WHEN %s = %d THEN l.Amount ELSE 0 END) AS M%02d" % (month_of("l." + date_column), i + 1,
                                                                                       i + 1) for i in range(12))
        inner = ("SELECT l.Empnum, l.Code, MAX(l.JournalGroup) AS JournalGroup, MAX(l.Description) AS Description, "
                 + sums + ", SUM(l.Amount) AS Total FROM vwPayrollLinesYear l WHERE " + in_range("l." + date_column)
                 + all_files + " GROUP BY l.Empnum, l.Code")
        fields = "a.Code, a.JournalGroup, a.Description, " + ", ".join("a.M%02d" % (i + 1) for i in range(12)) + ", a.Total"
        return on_employee(inner, fields + extra_fields)
    columns = EMP_COLUMNS + ["Code", "JournalGroup", "Description"] + ["M%02d:a" % (i + 1) for i in range(12)] + ["Total:a"]
    cols = [Col("EMP. NO.", "Empnum", 42), Col("EMPLOYEE NAME", "EmployeeName", 120), Col("CODE", "Code", 28)] + [
        Col(MONTHS[i], "M%02d" % (i + 1), 48, "amount", suppress=True) for i in range(12)] + [
        Col("TOTAL", "Total", 58, "amount")]
    for name, date_column, order, group in [("MONTHLYREPORTS.RPT", "PeriodDate", DEPT, "dept"),
                                            ("MONTHLYREPORTSA2Z.RPT", "PeriodDate", A2Z, None),
                                            ("MONTHLYREPORTSA2Z_by_Pdate.RPT", "PayrollDate", A2Z, None),
                                            ("MonthlyReports_by_PDate.rpt", "PayrollDate", DEPT, "dept")]:
        add(name, listing(cols, pivot(date_column), columns, order + ["Code"], page="folio-wide", font=6, group=group,
                          signed=True, scope=FILE_SCOPE, count=None))
    # The NHMFC housing loan (payroll file 602): with the loan's reference number.
    ref = (", COALESCE((SELECT MAX(s.RefNum) FROM tbpEmployeeStore s WHERE s.Empnum = a.Empnum AND s.Code = a.Code),"
           " '') AS RefNum")
    ncols = [Col("EMP. NO.", "Empnum", 40), Col("EMPLOYEE NAME", "EmployeeName", 110), Col("ACCOUNT NO.", "RefNum", 55)] + [
        Col(MONTHS[i], "M%02d" % (i + 1), 46, "amount", suppress=True) for i in range(12)] + [
        Col("TOTAL", "Total", 58, "amount")]
    for name, order, group in [("MonthlyReports_NHMFC.rpt", DEPT, "dept"), ("MonthlyReportsA2Z_NHMFC.rpt", A2Z, None)]:
        add(name, listing(ncols, pivot("PeriodDate", ref, all_files=""), columns + ["RefNum"], order + ["Code"], page="legal-wide",
                          font=6, group=group, signed=True, scope=FILE_SCOPE, count=None))

    # 49, 50: each month in its two halves.
    half = "CASE WHEN SUBSTR(CAST(l.PayrollDate AS TEXT), 9, 2) <= '15' THEN 1 ELSE 2 END"
    inner = ("SELECT l.Empnum, l.Code, MAX(l.JournalGroup) AS JournalGroup, MAX(l.Description) AS Description, "
             + month_of("l.PeriodDate") + " AS PayMonth, SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS PayYear,"
             " SUM(CASE WHEN " + half + " = 1 THEN l.Amount ELSE 0 END) AS FirstHalf,"
             " SUM(CASE WHEN " + half + " = 2 THEN l.Amount ELSE 0 END) AS SecondHalf, SUM(l.Amount) AS Total"
             " FROM vwPayrollLinesYear l WHERE " + in_range("l.PeriodDate") + EARNINGS_OF_ALL_FILES +
             " GROUP BY l.Empnum, l.Code, " + month_of("l.PeriodDate") + ", SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4)")
    sel = on_employee(inner, "a.Code, a.JournalGroup, a.Description, a.PayYear, a.PayMonth, "
                      + month_name_case("a.PayMonth") + " || ' ' || a.PayYear AS MonthText, a.FirstHalf, a.SecondHalf,"
                      " a.Total")
    scols = EMP_COLUMNS + ["Code", "JournalGroup", "Description", "PayYear", "PayMonth:n", "MonthText", "FirstHalf:a",
                           "SecondHalf:a", "Total:a"]
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 160), Col("CODE", "Code", 35),
            Col("MONTH", "MonthText", 90), Col("1ST HALF", "FirstHalf", 80, "amount"),
            Col("2ND HALF", "SecondHalf", 80, "amount"), Col("TOTAL", "Total", 85, "amount")]
    add("SEMI-MONTHLYREPORTS.RPT", listing(cols, sel, scols, DEPT + ["Code", "PayYear", "PayMonth"], page="letter-wide",
                                           group="dept", signed=True, scope=FILE_SCOPE, count=None))
    add("SEMI-MONTHLYREPORTSA2Z.RPT", listing(cols, sel, scols, A2Z + ["Code", "PayYear", "PayMonth"],
                                              page="letter-wide", signed=True, scope=FILE_SCOPE, count=None))

    # 111: the overtime codes (journal group 403) per employee.
    inner = ("SELECT l.Empnum, l.Code, MAX(l.JournalGroup) AS JournalGroup, MAX(l.Description) AS Description,"
             " SUM(l.Hours) AS Hours, SUM(l.Minutes) AS Minutes, SUM(l.Amount) AS Amount FROM vwPayrollLinesYear l"
             " WHERE " + in_range("l.PeriodDate") + " GROUP BY l.Empnum, l.Code")
    sel = on_employee(inner, "a.Code, a.JournalGroup, a.Description, a.Hours, a.Minutes, a.Amount")
    cols = [Col("EMP. NO.", "Empnum", 55), Col("EMPLOYEE NAME", "EmployeeName", 170), Col("CODE", "Code", 35),
            Col("DESCRIPTION", "Description", 150), Col("HOURS", "Hours", 50, "amount"),
            Col("MINUTES", "Minutes", 50, "amount"), Col("AMOUNT", "Amount", 80, "amount")]
    add("OvertimeSummaryReport.rpt", listing(cols, sel, EMP_COLUMNS + ["Code", "JournalGroup", "Description", "Hours:a",
                                                                       "Minutes:a", "Amount:a"],
                                             DEPT + ["Code"], page="letter-wide", group="dept", signed=True,
                                             scope=FILE_SCOPE, count=None))

    # 138: the leave pay lines.
    inner = ("SELECT l.Empnum, l.Code, MAX(l.JournalGroup) AS JournalGroup, MAX(l.Description) AS Description,"
             " SUM(l.Days) AS Days, SUM(l.Amount) AS Amount FROM vwPayrollLinesYear l"
             " WHERE l.WorkType = 'V' AND " + in_range("l.PeriodDate") +
             " GROUP BY l.Empnum, l.Code")
    sel = on_employee(inner, "a.Code, a.JournalGroup, a.Description, a.Days, a.Amount")
    cols = [Col("EMP. NO.", "Empnum", 55), Col("EMPLOYEE NAME", "EmployeeName", 180), Col("CODE", "Code", 35),
            Col("LEAVE", "Description", 140), Col("DAYS", "Days", 50, "amount"), Col("AMOUNT", "Amount", 80, "amount")]
    add("LEAVESFEE.RPT", listing(cols, sel, EMP_COLUMNS + ["Code", "JournalGroup", "Description", "Days:a", "Amount:a"],
                                 DEPT + ["Code"], group="dept", signed=True, scope=FILE_SCOPE, count=None))

    # 38: the year data by department and pay code.
    inner = ("SELECT l.Empnum, l.Code, MAX(l.JournalGroup) AS JournalGroup, MAX(l.Description) AS Description,"
             " MAX(l.PayType) AS PayType, SUM(l.Amount) AS Amount FROM vwPayrollLinesYear l"
             " WHERE " + in_range("l.PeriodDate") + " GROUP BY l.Empnum, l.Code")
    sel = on_employee(inner, "a.Code, a.JournalGroup, a.Description, a.PayType, a.Amount")
    cols = [Col("CODE", None, 260), Col("EMPLOYEES", None, 80), Col("AMOUNT", "Amount", 120, "amount")]
    code_group = {"by": "Code", "label": "Description", "tree": False,
                  "footer": {"height": 12, "items": [field_item("Code", 12, 1, 40), field_item("Description", 52, 1, 200),
                                                     {"total": "Empnum", "func": "count", "over": "group", "x": 300,
                                                      "y": 1, "w": 60, "h": 10, "align": "right"},
                                                     {"total": "Amount", "over": "group", "x": 400, "y": 1, "w": 140,
                                                      "h": 10, "align": "right", "format": "#,##0.00"}]}}
    t = listing(cols, sel, EMP_COLUMNS + ["Code", "JournalGroup", "Description", "PayType", "Amount:a"],
                ["DepartmentName", "DepartmentCode", "Code", "SortName", "Empnum"], group="dept",
                groups_extra=[code_group], summary=False, scope=FILE_SCOPE, count=None, totals=False)
    t["bands"]["detail"] = {"height": 0, "items": []}
    add("PAYROLLBREAKDOWN.RPT", t)

    # 37: each employee's lines of the month.
    inner = ("SELECT l.Empnum, l.PayrollDate, l.PeriodDate, l.Code, l.JournalGroup, l.Description, l.PayType,"
             " CASE WHEN l.PayType = 'E' THEN l.Amount ELSE 0 END AS Earnings,"
             " CASE WHEN l.PayType = 'D' THEN l.Amount ELSE 0 END AS Deductions FROM vwPayrollLinesYear l"
             " WHERE l.PeriodDate BETWEEN :MonthFrom AND :MonthTo AND l.PayType IN ('E', 'D')")
    sel = on_employee(inner, "a.PayrollDate, a.PeriodDate, a.Code, a.JournalGroup, a.Description, a.PayType,"
                             " a.Earnings, a.Deductions")
    emp = {"by": "Empnum", "label": "EmployeeName", "tree": False,
           "header": {"height": 13, "items": [field_item("Empnum", 0, 2, 60, font={"bold": True}),
                                              field_item("EmployeeName", 60, 2, 300, font={"bold": True})]},
           "footer": {"height": 14, "items": [text_item("EMPLOYEE TOTAL", 60, 2, 200, font={"italic": True})]}}
    cols = [Col("PAYROLL DATE", "PayrollDate", 60, "date"), Col("CODE", "Code", 40), Col("DESCRIPTION", "Description", 200),
            Col("EARNINGS", "Earnings", 90, "amount", suppress=True),
            Col("DEDUCTIONS", "Deductions", 90, "amount", suppress=True)]
    t = listing(cols, sel, EMP_COLUMNS + ["PayrollDate:d", "PeriodDate:d", "Code", "JournalGroup", "Description",
                                          "PayType", "Earnings:a", "Deductions:a"],
                DEPT + ["PayrollDate", "PayType", "Code"], group="dept", groups_extra=[emp], count=None)
    det = t["bands"]["detail"]["items"]
    for f, it in zip(["Earnings", "Deductions"], det[3:5]):
        t["groups"][1]["footer"]["items"].append({"total": f, "over": "group", "x": it["x"], "y": 2, "w": it["w"],
                                                  "h": 10, "align": "right", "format": "#,##0.00"})
    add("EMPLOYEEJOURNAL.RPT", t)

    # 74: the certificate of one employee's payroll-file amounts, month by month, signed.
    inner = ("SELECT l.Empnum, l.Code, l.JournalGroup, SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 7) AS YearMonth, "
             + month_of("l.PeriodDate") + " AS PayMonth, SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS PayYear, l.Amount"
             " FROM vwPayrollLinesYear l WHERE " + in_range("l.PeriodDate") + EARNINGS_OF_ALL_FILES)
    sel = on_employee(inner, "a.Code, a.JournalGroup, a.YearMonth, " + month_name_case("a.PayMonth")
                      + " || ' ' || a.PayYear AS MonthText, a.Amount, e.PositionName")
    setup, width = page_setup("letter", 9)
    head, y = title_items(width)
    head = [dict(it) for it in head if it.get("param") not in (3, 4)]
    header_items = head + [
        text_item("C E R T I F I C A T E", 0, 60, width, 16, align="center", font={"size": 14, "bold": True}),
        text_item("This is to certify that", 0, 92, 120),
        field_item("EmployeeName", 120, 92, width - 120, font={"bold": True}),
        field_item("PositionName", 0, 106, width),
        text_item("received the following amounts of", 0, 120, 176),
        {"param": 3, "x": 176, "y": 120, "w": width - 176, "h": 10, "font": {"bold": True}},
        {"param": 4, "x": 0, "y": 134, "w": width, "h": 10},
        line_item(0, 152, width),
        text_item("MONTH", 40, 155, 200, font={"bold": True}),
        text_item("AMOUNT", 300, 155, 120, align="right", font={"bold": True}),
        line_item(0, 168, width)]
    sig, h = signatories(width, 40)
    footer_items = [line_item(300, 1, 120), text_item("TOTAL", 40, 4, 200, font={"bold": True}),
                    {"total": "Amount", "over": "group", "x": 300, "y": 4, "w": 120, "h": 10, "align": "right",
                     "format": "#,##0.00", "font": {"bold": True}},
                    text_item("Issued for whatever legal purpose it may serve.", 0, 22, width)] + sig
    t = {"format": 1, "page": setup, "parameters": __import__("templatekit").PARAMETERS,
         "source": {"select": sel, "columns": columns_of(EMP_COLUMNS + ["Code", "JournalGroup", "YearMonth", "MonthText",
                                                                         "Amount:a", "PositionName"]),
                    "scope": FILE_SCOPE, "orderBy": A2Z + ["YearMonth"]},
         "groups": [{"by": "Empnum", "label": "EmployeeName", "tree": True, "newPage": True,
                     "header": {"height": 172, "items": header_items},
                     "footer": {"height": 40 + h, "items": footer_items}},
                    {"by": "YearMonth", "label": "MonthText",
                     "footer": {"height": 12, "items": [field_item("MonthText", 40, 1, 200),
                                                        {"total": "Amount", "over": "group", "x": 300, "y": 1,
                                                         "w": 120, "h": 10, "align": "right", "format": "#,##0.00"}]}}],
         "bands": {"detail": {"height": 0, "items": []}, "pageFooter": page_footer(width)}}
    add("Certificate.rpt", t)

    # 116: the loans, what the range collected and what is left.
    inner = ("SELECT s.Empnum, s.Code, s.SequenceNum, s.RefNum, s.DateGranted, s.AmountGranted, s.Amortization,"
             " s.AmountPaid, s.AmountGranted - s.AmountPaid AS Balance,"
             " COALESCE((SELECT SUM(p.Amount) FROM tbhStorePayment p WHERE p.SequenceNum = s.SequenceNum"
             " AND p.Status = 'A' AND p.PayrollDate BETWEEN :DateFrom AND :DateTo), 0) AS Collected"
             " FROM tbpEmployeeStore s WHERE s.ClassType = 'L'")
    sel = on_employee(inner, "a.Code, a.Code AS JournalGroup, COALESCE(b.Description, '') AS Description, a.RefNum,"
                             " a.DateGranted, a.AmountGranted, a.Amortization, a.Collected, a.AmountPaid, a.Balance",
                      "(a.Collected <> 0 OR a.Balance <> 0)", with_code=True)
    cols = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 140), Col("LOAN", "Description", 110),
            Col("REF. NO.", "RefNum", 60), Col("GRANTED ON", "DateGranted", 55, "date"),
            Col("AMOUNT GRANTED", "AmountGranted", 70, "amount"), Col("AMORTIZATION", "Amortization", 65, "amount"),
            Col("COLLECTED", "Collected", 65, "amount"), Col("TOTAL PAID", "AmountPaid", 65, "amount"),
            Col("BALANCE", "Balance", 70, "amount")]
    add("TabularLoan.rpt", listing(cols, sel, EMP_COLUMNS + ["Code", "JournalGroup", "Description", "RefNum",
                                                             "DateGranted:d", "AmountGranted:a", "Amortization:a",
                                                             "Collected:a", "AmountPaid:a", "Balance:a"],
                                   DEPT + ["Code", "RefNum"], page="folio-wide", group="dept", signed=True,
                                   scope=FILE_SCOPE, count=None))

    # 110: leaves taken against the credits.
    inner = ("SELECT v.Empnum, SUM(CASE WHEN c.LeaveKind = 'V' THEN v.Days ELSE 0 END) AS VacationTaken,"
             " SUM(CASE WHEN c.LeaveKind = 'S' THEN v.Days ELSE 0 END) AS SickTaken,"
             " SUM(CASE WHEN COALESCE(c.LeaveKind, '') = '' THEN v.Days ELSE 0 END) AS OtherTaken,"
             " SUM(CASE WHEN v.WithoutPay = 1 THEN v.Days ELSE 0 END) AS WithoutPay"
             " FROM tbpEmployeeLeave v LEFT JOIN tbcLeaveCode c ON c.Code = v.LeaveCode"
             " WHERE " + in_range("v.DateStart") + " GROUP BY v.Empnum")
    sel = on_employee(inner, "e.VacationLeave, a.VacationTaken, e.VacationLeave - a.VacationTaken AS VacationLeft,"
                             " e.SickLeave, a.SickTaken, e.SickLeave - a.SickTaken AS SickLeft, a.OtherTaken,"
                             " a.WithoutPay")
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 160),
            Col("VL CREDIT", "VacationLeave", 55, "amount", total=False),
            Col("VL TAKEN", "VacationTaken", 55, "amount", total=False),
            Col("VL LEFT", "VacationLeft", 55, "amount", total=False),
            Col("SL CREDIT", "SickLeave", 55, "amount", total=False),
            Col("SL TAKEN", "SickTaken", 55, "amount", total=False), Col("SL LEFT", "SickLeft", 55, "amount", total=False),
            Col("OTHER", "OtherTaken", 50, "amount", total=False),
            Col("WITHOUT PAY", "WithoutPay", 55, "amount", total=False)]
    add("EmployeeLeaveLedger.rpt", listing(cols, sel, EMP_COLUMNS + ["VacationLeave:a", "VacationTaken:a",
                                                                     "VacationLeft:a", "SickLeave:a", "SickTaken:a",
                                                                     "SickLeft:a", "OtherTaken:a", "WithoutPay:a"],
                                           DEPT, page="letter-wide", group="dept", totals=False))


def timekeeping(add):
    # 34: the time form, empty day columns to fill in.
    sel = "SELECT " + EMP + ", e.PositionName FROM vwEmployeeInfo e WHERE e.IsActive = 1 AND " + COMPANY
    cols = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 150)] + [
        Col(str(d), None, 26, "blank") for d in range(1, 17)] + [Col("TOTAL", None, 40, "blank")]
    add("TIMEFORM.RPT", listing(cols, sel, EMP_COLUMNS + ["PositionName"], DEPT, page="folio-wide", group="dept",
                                totals=False, detail_height=18))

    def buffer_reports(table, monthly_name, entry_name, fields, columns, cols):
        inner = ("SELECT x.BufferId, x.Empnum, x.PayrollDate, x.MonthText, x.DayText, " + fields + " FROM " + table +
                 " x WHERE x.PayrollDate BETWEEN :DateFrom AND :DateTo")
        sel = on_employee(inner, "a.BufferId, a.PayrollDate, a.MonthText, a.DayText, " +
                          ", ".join("a." + c.split(":")[0] for c in columns))
        all_columns = EMP_COLUMNS + ["BufferId:n", "PayrollDate:d", "MonthText", "DayText"] + columns
        base = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 140), Col("MONTH", "MonthText", 45),
                Col("DAY", "DayText", 40)]
        month_group = {"by": "MonthText", "label": "MonthText", "tree": False}
        add(monthly_name, listing(base + cols, sel, all_columns, A2Z + ["PayrollDate", "MonthText", "BufferId"],
                                  page="letter-wide", count=None))
        add(entry_name, listing(base + cols, sel, all_columns, ["BufferId"], page="letter-wide", count=None))
        return month_group

    buffer_reports("tbpAttendance_Buffer", "AbsencesMonthly.rpt", "AbsencesByEntry.rpt",
                   "x.WOPDays, x.WOPHours, x.WOPMinutes, x.VLWP, x.SLWP, x.VLWOP, x.SLWOP",
                   ["WOPDays:a", "WOPHours:a", "WOPMinutes:a", "VLWP:a", "SLWP:a", "VLWOP:a", "SLWOP:a"],
                   [Col("ABS. DAYS", "WOPDays", 45, "amount"), Col("HOURS", "WOPHours", 40, "amount"),
                    Col("MINUTES", "WOPMinutes", 40, "amount"), Col("VL W/PAY", "VLWP", 45, "amount"),
                    Col("SL W/PAY", "SLWP", 45, "amount"), Col("VL W/O PAY", "VLWOP", 45, "amount"),
                    Col("SL W/O PAY", "SLWOP", 45, "amount")])
    for table, monthly, entry in [("tbpOvertime_Buffer", "OvertimeMonthly.rpt", "OvertimeByEntry.rpt"),
                                  ("tbpNightDiff_Buffer", "NightDiffMonthly.rpt", "NightDiffByEntry.rpt")]:
        buffer_reports(table, monthly, entry,
                       "x.Code, x.TimeStart, x.TimeEnd, x.WPHours, x.WPMinutes, x.Rate, x.Amount",
                       ["Code", "TimeStart", "TimeEnd", "WPHours:a", "WPMinutes:a", "Rate:a", "Amount:a"],
                       [Col("CODE", "Code", 35), Col("FROM", "TimeStart", 40), Col("TO", "TimeEnd", 40),
                        Col("HOURS", "WPHours", 45, "amount"), Col("MINUTES", "WPMinutes", 45, "amount"),
                        Col("RATE", "Rate", 50, "amount", total=False), Col("AMOUNT", "Amount", 65, "amount")])


def listings(add):
    fields = ("e.PositionName, e.TIN, e.GSNumber, e.PHICNumber, e.PagNumber, e.MobileNum, e.HomeNum, e.EmailAdd,"
              " e.DateEmployed, e.EmployeeStatusName")
    sel = "SELECT " + EMP + ", " + fields + " FROM vwEmployeeInfo e WHERE e.IsActive = 1 AND " + COMPANY
    columns = EMP_COLUMNS + ["PositionName", "TIN", "GSNumber", "PHICNumber", "PagNumber", "MobileNum", "HomeNum",
                             "EmailAdd", "DateEmployed:d", "EmployeeStatusName"]
    cols = [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 150), Col("POSITION", "PositionName", 110),
            Col("DEPARTMENT", "DepartmentName", 110), Col("TIN", "TIN", 70), Col("SSS NO.", "GSNumber", 70),
            Col("PHILHEALTH NO.", "PHICNumber", 75), Col("PAG-IBIG NO.", "PagNumber", 75),
            Col("CONTACT NO.", "MobileNum", 75), Col("HIRED", "DateEmployed", 50, "date")]
    add("EmployeeMasterList.rpt", listing(cols, sel, columns, A2Z, page="folio-wide", font=6.5))
    add("EmployeeMasterListDept.rpt", listing(cols[:3] + cols[4:], sel, columns, DEPT, page="folio-wide", font=6.5,
                                              group="dept"))
    # 167: every master field, one row per employee.
    fields = ("e.Lastname, e.Firstname, e.Middlename, e.BirthDate, e.BirthPlace, e.GenderName, e.CivilStatusName,"
              " e.Street, e.Barangay, e.ZIPCodeName, e.MobileNum, e.EmailAdd, e.PositionName, e.SectionName,"
              " e.EmployeeStatusName, e.EmploymentTypeName, e.SalarySchemeName, e.DateEmployed, e.DateResigned,"
              " e.TaxStatus, e.MonthRate, e.DayRate, e.TIN, e.GSNumber, e.PHICNumber, e.PagNumber, e.BankAccount,"
              " CASE WHEN e.IsCash = 1 THEN 'CASH' ELSE 'BANK' END AS PaidBy")
    sel = "SELECT " + EMP + ", " + fields + " FROM vwEmployeeInfo e WHERE " + COMPANY
    columns = EMP_COLUMNS + ["Lastname", "Firstname", "Middlename", "BirthDate:d", "BirthPlace", "GenderName",
                             "CivilStatusName", "Street", "Barangay", "ZIPCodeName", "MobileNum", "EmailAdd",
                             "PositionName", "SectionName", "EmployeeStatusName", "EmploymentTypeName",
                             "SalarySchemeName", "DateEmployed:d", "DateResigned:d", "TaxStatus", "MonthRate:a",
                             "DayRate:a", "TIN", "GSNumber", "PHICNumber", "PagNumber", "BankAccount", "PaidBy"]
    # On two lines of each employee (no text below 6 points): the dates, codes, rates and numbers on the
    # first, the names and descriptions (which may wrap) on the second.
    cols = [Col("EMP. NO.", "Empnum", 34), Col("BIRTH DATE", "BirthDate", 40, "date"),
            Col("HIRED", "DateEmployed", 40, "date"), Col("RESIGNED", "DateResigned", 40, "date"),
            Col("TAX", "TaxStatus", 22), Col("MONTHLY RATE", "MonthRate", 48, "amount", total=False),
            Col("DAILY RATE", "DayRate", 40, "amount", total=False), Col("TIN", "TIN", 50),
            Col("SSS NO.", "GSNumber", 50), Col("PHILHEALTH", "PHICNumber", 52), Col("PAG-IBIG", "PagNumber", 52),
            Col("ACCOUNT NO.", "BankAccount", 50)]
    second = [Col("LAST NAME", "Lastname", 55), Col("FIRST NAME", "Firstname", 55), Col("MIDDLE NAME", "Middlename", 45),
              Col("GENDER", "GenderName", 30), Col("CIVIL STATUS", "CivilStatusName", 35),
              Col("ADDRESS", "Street", 70), Col("DEPARTMENT", "DepartmentName", 60), Col("POSITION", "PositionName", 60),
              Col("STATUS", "EmployeeStatusName", 40), Col("PAY", "SalarySchemeName", 30), Col("PAID BY", "PaidBy", 26)]
    add("EmployeeDataLayout.rpt", listing(cols, sel, columns, A2Z, page="legal-wide", font=6.5, second=second))
    # 73: five years of service or more at the report date.
    hired = "CAST(e.DateEmployed AS TEXT)"
    years = ("(" + year_of("DateTo") + " - CAST(SUBSTR(" + hired + ", 1, 4) AS INTEGER) - CASE WHEN SUBSTR(" + hired +
             ", 6, 5) > SUBSTR(CAST(:DateTo AS TEXT), 6, 5) THEN 1 ELSE 0 END)")
    sel = ("SELECT " + EMP + ", e.PositionName, e.DateEmployed, " + years + " AS YearsOfService FROM vwEmployeeInfo e"
           " WHERE e.IsActive = 1 AND e.DateEmployed IS NOT NULL AND " + COMPANY + " AND " + years + " >= 5")
    cols = [Col("EMP. NO.", "Empnum", 60), Col("EMPLOYEE NAME", "EmployeeName", 200), Col("POSITION", "PositionName", 150),
            Col("DATE HIRED", "DateEmployed", 70, "date"), Col("YEARS", "YearsOfService", 50, "number", total=False)]
    add("EmployeeList5YearsUp.rpt", listing(cols, sel, EMP_COLUMNS + ["PositionName", "DateEmployed:d",
                                                                      "YearsOfService:n"], DEPT, group="dept"))


def government(add):
    months = ("c.PayYear * 100 + c.PayMonth BETWEEN " + ym("DateFrom") + " AND " + ym("DateTo"))
    company = "(CAST(:CompanyCode AS TEXT) = '' OR c.CompanyCode = :CompanyCode)"
    inner = ("SELECT c.Empnum, MAX(c.SSSBase) AS SSSBase, SUM(c.SSSPersonal + c.SSSPersonalMPF) AS SssEe,"
             " SUM(c.SSSEmployer + c.SSSEmployerMPF) AS SssEr, SUM(c.ECC) AS Ecc, SUM(c.SSSPersonalMPF) AS MpfEe,"
             " SUM(c.SSSEmployerMPF) AS MpfEr, MAX(c.PhicBase) AS PhicBase, SUM(c.MedPersonal) AS MedEe,"
             " SUM(c.MedEmployer) AS MedEr, MAX(c.PagBase) AS PagBase, SUM(c.PagPersonal) AS PagEe,"
             " SUM(c.PagEmployer) AS PagEr, SUM(c.GrossComp) AS GrossComp, SUM(c.TaxableComp) AS TaxableComp,"
             " SUM(c.TaxWithheld) AS TaxWithheld, SUM(c.TaxRefunded) AS TaxRefunded, SUM(c.SSSLoan) AS SssLoan,"
             " SUM(c.PagMPL) AS PagMpl, SUM(c.PagHousing) AS PagHousing"
             " FROM vwContributionMonth c WHERE " + months + " AND " + company + " GROUP BY c.Empnum")
    fields = ("a.SSSBase, a.SssEe, a.SssEr, a.Ecc, a.MpfEe, a.MpfEr, a.SssEe + a.SssEr + a.Ecc AS SssTotal, a.PhicBase,"
              " a.MedEe, a.MedEr, a.MedEe + a.MedEr AS MedTotal, a.PagBase, a.PagEe, a.PagEr, a.PagEe + a.PagEr AS PagTotal,"
              " a.GrossComp, a.TaxableComp, a.TaxWithheld, a.TaxRefunded, a.TaxWithheld - a.TaxRefunded AS TaxNet,"
              " a.SssLoan, a.PagMpl, a.PagHousing, e.GSNumber, e.PHICNumber, e.PagNumber, e.TIN, e.Lastname,"
              " e.Firstname, e.Middlename, e.BirthDate, e.DateEmployed")
    columns = EMP_COLUMNS + ["SSSBase:a", "SssEe:a", "SssEr:a", "Ecc:a", "MpfEe:a", "MpfEr:a", "SssTotal:a",
                             "PhicBase:a", "MedEe:a", "MedEr:a", "MedTotal:a", "PagBase:a", "PagEe:a", "PagEr:a",
                             "PagTotal:a", "GrossComp:a", "TaxableComp:a", "TaxWithheld:a", "TaxRefunded:a", "TaxNet:a",
                             "SssLoan:a", "PagMpl:a", "PagHousing:a", "GSNumber", "PHICNumber", "PagNumber", "TIN",
                             "Lastname", "Firstname", "Middlename", "BirthDate:d", "DateEmployed:d"]

    def sel(where):
        return on_employee(inner, fields, where)

    emp_cols = [Col("EMPLOYEE NAME", "EmployeeName", 170)]
    employer = [employer_line(True)]
    # SSS.
    sss = [Col("SSS NO.", "GSNumber", 75)] + emp_cols + [
        Col("SALARY CREDIT", "SSSBase", 70, "amount", total=False), Col("EE SHARE", "SssEe", 65, "amount"),
        Col("ER SHARE", "SssEr", 65, "amount"), Col("EC", "Ecc", 45, "amount"), Col("TOTAL", "SssTotal", 70, "amount")]
    def trio(cols, where, names, first_amount, select=sel, fields_of=columns):
        """A contribution's report by name, by department, and its totals alone."""
        alphabetical, departmental, summary = names
        add(alphabetical, listing(cols, select(where), fields_of, A2Z, page="letter-wide", signed=True,
                                  header_lines=employer))
        add(departmental, listing(cols, select(where), fields_of, DEPT, page="letter-wide", group="dept", signed=True,
                                  header_lines=employer))
        if summary:
            label = Col("", None, sum(c.width for c in cols[:first_amount]))
            add(summary, listing([label] + cols[first_amount:], select(where), fields_of, A2Z, page="letter-wide",
                                 summary=True, signed=True, header_lines=employer))

    trio(sss, "(a.SssEe <> 0 OR a.SssEr <> 0 OR a.Ecc <> 0)",
         ("SSSMONTHLYREPORT.RPT", "SSSMONTHLYREPORTDEPARTMENTAL.RPT", "SSSMONTHLYSUMMARYREPORT.RPT"), 3)
    loan = [Col("SSS NO.", "GSNumber", 80)] + emp_cols + [Col("LOAN AMORTIZATION", "SssLoan", 100, "amount")]
    add("SSSMonthlyLoanReport.rpt", listing(loan, sel("a.SssLoan <> 0"), columns, A2Z, signed=True,
                                            header_lines=employer))
    add("SSSMONTHLYLOANREPORTDEPARTMENTAL.rpt", listing(loan, sel("a.SssLoan <> 0"), columns, DEPT, group="dept",
                                                        signed=True, header_lines=employer))
    # The quarterly R-3: the quarter's three months per member with SS in one of them, as the R-3 file
    # lists them (EC alone makes no record there).
    q = "CAST(NULLIF(:P4, '') AS INTEGER)"
    qinner = ("SELECT c.Empnum" + "".join(
        ", SUM(CASE WHEN c.PayMonth = %s * 3 - %d THEN c.SSSPersonal + c.SSSPersonalMPF + c.SSSEmployer"
        " + c.SSSEmployerMPF ELSE 0 END) AS Ss%d, SUM(CASE WHEN c.PayMonth = %s * 3 - %d THEN c.ECC ELSE 0 END) AS Ec%d"
        % (q, 3 - m, m, q, 3 - m, m) for m in (1, 2, 3)) +
        " FROM vwContributionMonth c WHERE c.PayYear = " + year_of("DateFrom") + " AND c.PayMonth BETWEEN " + q +
        " * 3 - 2 AND " + q + " * 3 AND " + company + " GROUP BY c.Empnum")
    qsel = on_employee(qinner, "e.GSNumber, e.DateEmployed, a.Ss1, a.Ss2, a.Ss3, a.Ec1, a.Ec2, a.Ec3,"
                               " a.Ss1 + a.Ss2 + a.Ss3 + a.Ec1 + a.Ec2 + a.Ec3 AS Total, "
                               + year_of("DateFrom") + " AS QuarterYear",
                       "(a.Ss1 <> 0 OR a.Ss2 <> 0 OR a.Ss3 <> 0)")
    qcols = [Col("SSS NO.", "GSNumber", 70)] + emp_cols + [
        Col("1ST MONTH", "Ss1", 60, "amount"), Col("2ND MONTH", "Ss2", 60, "amount"), Col("3RD MONTH", "Ss3", 60, "amount"),
        Col("EC 1", "Ec1", 40, "amount"), Col("EC 2", "Ec2", 40, "amount"), Col("EC 3", "Ec3", 40, "amount"),
        Col("TOTAL", "Total", 65, "amount"), Col("DATE HIRED", "DateEmployed", 55, "date")]
    quarter_line = [text_item("Quarter:", 0, 0, 40), {"param": 4, "x": 40, "y": 0, "w": 20, "h": 10},
                    text_item("Year:", 70, 0, 25), field_item("QuarterYear", 95, 0, 40, format="0")]
    t = listing(qcols, qsel, EMP_COLUMNS + ["GSNumber", "DateEmployed:d", "Ss1:a", "Ss2:a",
                                                                      "Ss3:a", "Ec1:a", "Ec2:a", "Ec3:a", "Total:a",
                                                                      "QuarterYear:n"],
                                          A2Z, page="letter-wide", signed=True, header_lines=[employer_line(), quarter_line])
    # The period text is the quarter's number alone: the quarter line says it.
    t["bands"]["pageHeader"]["items"] = [it for it in t["bands"]["pageHeader"]["items"] if it.get("param") != 4
                                         or it.get("y") != 37]
    add("SSSQUARTERLYREPORT.RPT", t)
    # PhilHealth. The basic salary is the salary the premium was computed on, as the RF-1 files read it
    # (PhicSalary, beside the shares here); over several months, the highest.
    basic = ("SELECT c.Empnum, MAX(c.PhicSalary) AS BasicPay FROM vwContributionMonth c WHERE " + months + " AND " +
             company + " GROUP BY c.Empnum")
    med_inner = ("SELECT i.*, COALESCE(p.BasicPay, 0) AS BasicPay FROM (" + inner + ") i LEFT JOIN (" + basic +
                 ") p ON p.Empnum = i.Empnum")

    def med_sel(where):
        return on_employee(med_inner, fields + ", a.BasicPay", where)

    med = [Col("PHILHEALTH NO.", "PHICNumber", 85)] + emp_cols + [
        Col("BASIC SALARY", "BasicPay", 75, "amount", total=False), Col("EE SHARE", "MedEe", 70, "amount"),
        Col("ER SHARE", "MedEr", 70, "amount"), Col("TOTAL", "MedTotal", 75, "amount")]
    trio(med, "(a.MedEe <> 0 OR a.MedEr <> 0)",
         ("MEDICAREMONTHLYREPORT.RPT", "MEDICAREMONTHLYREPORTDEPARTMENTAL.RPT", "MedicareMonthlyReport_Summary.rpt"), 3,
         med_sel, columns + ["BasicPay:a"])
    # Pag-IBIG.
    pag = [Col("PAG-IBIG NO.", "PagNumber", 80)] + emp_cols + [Col("TIN", "TIN", 70),
                                                               Col("FUND SALARY", "PagBase", 70, "amount", total=False),
                                                               Col("EE SHARE", "PagEe", 60, "amount"),
                                                               Col("ER SHARE", "PagEr", 60, "amount"),
                                                               Col("TOTAL", "PagTotal", 65, "amount")]
    w = "(a.PagEe <> 0 OR a.PagEr <> 0)"
    trio(pag, w, ("PAGIBIGMONTHLYREPORT.RPT", "PAGIBIGMONTHLYREPORTDEPARTMENTAL.RPT", "PagibigMonthlyReport_Summary.rpt"),
         4)
    new = [Col("MID NO.", "PagNumber", 75), Col("LAST NAME", "Lastname", 90), Col("FIRST NAME", "Firstname", 90),
           Col("MIDDLE NAME", "Middlename", 80), Col("BIRTH DATE", "BirthDate", 55, "date"),
           Col("EE SHARE", "PagEe", 60, "amount"), Col("ER SHARE", "PagEr", 60, "amount"),
           Col("TOTAL", "PagTotal", 65, "amount")]
    add("PAGIBIGNEWFORMAT.RPT", listing(new, sel(w), columns, A2Z, page="letter-wide", signed=True,
                                        header_lines=employer))
    mpl = [Col("PAG-IBIG NO.", "PagNumber", 80)] + emp_cols + [Col("MPL AMORTIZATION", "PagMpl", 100, "amount")]
    add("PAGIBIGMONTHLYLOANREPORTDEPARTMENTAL.rpt", listing(mpl, sel("a.PagMpl <> 0"), columns, DEPT, group="dept",
                                                            signed=True, header_lines=employer))
    # QKT00014: what the hospital remits to Pag-IBIG for the month, per member: the fund shares and the
    # multi-purpose and housing loan amortisations.
    remit = ("(a.PagEe <> 0 OR a.PagEr <> 0 OR a.PagMpl <> 0 OR a.PagHousing <> 0)")
    qsel = ("SELECT q.*, q.PagEe + q.PagEr + q.PagMpl + q.PagHousing AS PagRemittance FROM (" + sel(remit) + ") q")
    qkt = [Col("PAG-IBIG NO.", "PagNumber", 75)] + emp_cols + [
        Col("EE SHARE", "PagEe", 60, "amount"), Col("ER SHARE", "PagEr", 60, "amount"),
        Col("MPL AMORTIZATION", "PagMpl", 70, "amount"), Col("HOUSING AMORTIZATION", "PagHousing", 70, "amount"),
        Col("TOTAL", "PagRemittance", 70, "amount")]
    add("QKT00014.RPT", listing(qkt, qsel, columns + ["PagRemittance:a"], A2Z, page="letter-wide", signed=True,
                                header_lines=employer))
    # Withholding tax: the company copy (switch "1") with the department, the BIR copy ("2") with the TIN.
    switch = "CASE WHEN CAST(:CompanyCode AS TEXT) = '' THEN :P30 ELSE :P29 END"
    tsel = ("SELECT t.*, CASE WHEN " + switch + " = '2' THEN 'BIR COPY' ELSE 'COMPANY COPY' END AS CopyName,"
            " CASE WHEN " + switch + " = '2' THEN '1' ELSE '' END AS BirCopy,"
            " CASE WHEN " + switch + " = '2' THEN '' ELSE '1' END AS CompanyCopy FROM (" +
            sel("(a.GrossComp <> 0 OR a.TaxWithheld <> 0 OR a.TaxRefunded <> 0)") + ") t")
    tcolumns = columns + ["CopyName", "BirCopy", "CompanyCopy"]
    amounts = [Col("COMPENSATION", "GrossComp", 80, "amount"), Col("TAXABLE", "TaxableComp", 80, "amount"),
               Col("TAX WITHHELD", "TaxWithheld", 75, "amount"), Col("REFUNDED", "TaxRefunded", 65, "amount"),
               Col("NET REMITTED", "TaxNet", 75, "amount")]
    company_cols = [Col("EMP. NO.", "Empnum", 50)] + emp_cols + [Col("DEPARTMENT", "DepartmentName", 100)] + amounts
    bir_cols = [Col("TIN", "TIN", 75), Col("EMPLOYEE NAME", "EmployeeName", 145), Col("", None, 100)] + amounts
    copy_line = [field_item("CopyName", 0, 0, 200, font={"bold": True})]

    def tax_template(order, group):
        a = listing(company_cols, tsel, tcolumns, order, page="letter-wide", group=group, signed=True,
                    header_lines=[employer_line(True), copy_line])
        b = listing(bir_cols, tsel, tcolumns, order, page="letter-wide", group=group, signed=True,
                    header_lines=[employer_line(True), copy_line])
        # Only the first three columns differ; the amounts stand at the same places.
        def tag(items, flag, keep):
            out = []
            for it in items:
                if keep(it):
                    it = dict(it)
                    it["visibleWhen"] = {"field": flag}
                    out.append(it)
            return out
        first = lambda it: ("text" in it or "field" in it) and it.get("x", 0) < 320 and it.get("y", 0) >= 70
        ha = a["bands"]["pageHeader"]["items"]
        hb = b["bands"]["pageHeader"]["items"]
        a["bands"]["pageHeader"]["items"] = [it for it in ha if not first(it)] + tag(ha, "CompanyCopy", first) + \
            tag(hb, "BirCopy", first)
        da = a["bands"]["detail"]["items"]
        db = b["bands"]["detail"]["items"]
        a["bands"]["detail"]["items"] = [it for it in da if it.get("x", 0) >= 320] + \
            tag(da, "CompanyCopy", lambda it: it.get("x", 0) < 320) + tag(db, "BirCopy", lambda it: it.get("x", 0) < 320)
        return a
    add("TAXMONTHLYREPORT.RPT", tax_template(A2Z, None))
    add("TAXMONTHLYREPORTDEPARTMENTAL.RPT", tax_template(DEPT, "dept"))
    add("TaxMonthlyReport_Summary.rpt", listing([Col("", None, 320)] + amounts, tsel, tcolumns, A2Z,
                                                page="letter-wide", summary=True, signed=True,
                                                header_lines=[employer_line(True), copy_line]))

    # PERAA: the contribution (employee and employer share) and the loan, from the year data of the month.
    def peraa(condition):
        inner = ("SELECT l.Empnum, SUM(CASE WHEN r.Role = 'PERAA_EE' THEN l.Amount ELSE 0 END) AS PeraaEe,"
                 " SUM(CASE WHEN r.Role = 'PERAA_ER' THEN l.Amount ELSE 0 END) AS PeraaEr,"
                 " SUM(CASE WHEN r.Role = 'PERAA_LOAN' THEN l.Amount ELSE 0 END) AS PeraaLoan"
                 " FROM vwPayrollLinesYear l JOIN tbcPayCodeRole r ON r.Code = l.Code"
                 " WHERE r.Role IN ('PERAA_EE', 'PERAA_ER', 'PERAA_LOAN') AND l.PeriodDate BETWEEN :MonthFrom AND :MonthTo"
                 " GROUP BY l.Empnum")
        return on_employee(inner, "e.PeraaNumber, a.PeraaEe, a.PeraaEr, a.PeraaEe + a.PeraaEr AS PeraaTotal, a.PeraaLoan",
                           condition)
    pcolumns = EMP_COLUMNS + ["PeraaNumber", "PeraaEe:a", "PeraaEr:a", "PeraaTotal:a", "PeraaLoan:a"]
    pcols = [Col("PERAA NO.", "PeraaNumber", 80)] + emp_cols + [Col("EE SHARE", "PeraaEe", 70, "amount"),
                                                                Col("ER SHARE", "PeraaEr", 70, "amount"),
                                                                Col("TOTAL", "PeraaTotal", 75, "amount")]
    add("PERAAMonthlyReport.rpt", listing(pcols, peraa("(a.PeraaEe <> 0 OR a.PeraaEr <> 0)"), pcolumns, A2Z,
                                          signed=True))
    lcols = [Col("PERAA NO.", "PeraaNumber", 80)] + emp_cols + [Col("LOAN AMORTIZATION", "PeraaLoan", 100, "amount")]
    add("PERAALoanMonthlyReport.rpt", listing(lcols, peraa("a.PeraaLoan <> 0"), pcolumns, A2Z, signed=True))
    add("PERAALoanMonthlyReportDepartmental.rpt", listing(lcols, peraa("a.PeraaLoan <> 0"), pcolumns, DEPT,
                                                          group="dept", signed=True))


def annual_select(year, extra_where="", mwe_rates=False):
    """Per employee of the tax year: the present employer's figures (computed kind, items 1-5), the
    present employer's withholding (actual kind, items 9-11) and the previous employer's (adjustment kind);
    the tax due and the total withheld as the year end settles them (vwAnnualTaxSettled: the tax due with
    the clerk's tax-due adjustment, as the annual adjustment window shows it and the run withholds it; the
    withheld as adjusted, which the 1604-C file carries too, is this employer's Jan-Nov and December
    withholding less the refunds plus the previous employer's: every form that prints it prints the
    columns it adds up from)."""
    def k(kind, item):
        return "SUM(CASE WHEN t.Kind = %d THEN t.%s ELSE 0 END)" % (kind, item)
    # Items 1-5 as the forms carry them (vwAnnualTaxOnForms): this employer's with the clerk's downward
    # corrections, the previous employer's the clerk's upward adjustments, never negative.
    def f(column):
        return "COALESCE(MAX(f.%s), 0)" % column
    inner = ("SELECT t.Empnum, " + ", ".join([
        f("NonTax13th") + " AS NonTax13th", f("Taxable13th") + " AS Taxable13th",
        f("Contributions") + " AS Contributions", f("TaxableBasic") + " AS TaxableBasic",
        f("NonTaxOther") + " AS NonTaxOther", "MAX(s.TaxDue) AS TaxDue",
        k(1, "TaxJanNov") + " AS WithheldJanNov", k(1, "PaidForDec") + " AS WithheldDec", k(1, "Refund") + " AS Refund",
        f("PrevNonTax13th + f.PrevContributions + f.PrevNonTaxOther") + " AS PrevNonTax",
        f("PrevTaxable13th + f.PrevTaxableBasic") + " AS PrevTaxable",
        "MAX(s.PrevWithheld) AS PrevWithheld", "MAX(s.Withheld) AS WithheldSettled"]) +
        " FROM tbpAnnualTax t JOIN vwAnnualTaxSettled s ON s.Empnum = t.Empnum AND s.TaxYear = t.TaxYear"
        " LEFT JOIN vwAnnualTaxOnForms f ON f.Empnum = t.Empnum AND f.TaxYear = t.TaxYear"
        " WHERE t.TaxYear = " + year + " GROUP BY t.Empnum")
    resigned = "CAST(e.DateResigned AS TEXT)"
    hired = "CAST(e.DateEmployed AS TEXT)"
    year_text = "CAST(" + year + " AS TEXT)"
    # The part of the year the employee worked here, "MM/dd" (and with its year, "MM/dd/yyyy", as the
    # alphalist file gives it): from the hiring date in the year, else January 1; to the resignation in
    # the year, else December 31.
    period_from = ("CASE WHEN SUBSTR(" + hired + ", 1, 4) = " + year_text + " THEN SUBSTR(" + hired + ", 6, 2) || '/' || SUBSTR("
                   + hired + ", 9, 2) ELSE '01/01' END")
    period_to = ("CASE WHEN SUBSTR(" + resigned + ", 1, 4) = " + year_text + " THEN SUBSTR(" + resigned + ", 6, 2) || '/' || SUBSTR("
                 + resigned + ", 9, 2) ELSE '12/31' END")
    # Substituted filing, as the alphalist file marks it: a whole year with this employer alone, the tax
    # due withheld in full (as adjusted), to the centavo. The 1604-C file decides it the same way
    # (sp_Report_1604_CF_Diskette, alphalistFile in src/database/procedures/remittance_files.cpp): keep
    # the two alike.
    substituted = ("CASE WHEN " + period_from + " = '01/01' AND " + period_to + " = '12/31'"
                   " AND ROUND(a.PrevNonTax + a.PrevTaxable, 2) = 0"
                   " AND ROUND(a.TaxDue - a.WithheldSettled, 2) = 0 THEN 'Y' ELSE 'N' END")
    period = (period_from + " AS PeriodFrom, " + period_to + " AS PeriodTo, " + period_from + " || '/' || " + year_text +
              " AS EmployedFrom, " + period_to + " || '/' || " + year_text + " AS EmployedTo, " + substituted +
              " AS SubstitutedFiling, CASE WHEN e.TaxStatus = 'MWE' THEN 'YES' ELSE 'NO' END AS IsMwe,")
    if mwe_rates:
        # The statutory minimum wage rates (the 2316's items 9 and 10) print for a minimum wage earner only.
        period += " CASE WHEN e.TaxStatus = 'MWE' THEN '1' ELSE '' END AS MweRates,"
    # The registered address as the employer's prints: street, barangay, and the town and province of the
    # ZIP code (the ZIP code list's description and its province, as clsCompanySetup.GetCompanyAddress).
    address = ("e.Street || CASE WHEN e.Barangay <> '' THEN ', ' || e.Barangay ELSE '' END"
               " || CASE WHEN e.ZIPCodeName <> '' THEN ', ' || e.ZIPCodeName ELSE '' END"
               " || CASE WHEN e.Province <> '' THEN ', ' || e.Province ELSE '' END AS Address")
    fields = ("e.TIN, e.Lastname, e.Firstname, e.Middlename, e.Street, e.Barangay, e.ZIPCode, " + address + ", e.BirthDate,"
              " e.MobileNum, e.DateEmployed, e.DateResigned, e.MonthRate, e.DayRate, e.TaxStatus, e.PositionName,"
              " " + period + " CASE WHEN e.TaxStatus = 'MWE' THEN '2' ELSE '1' END AS Schedule,"
              " CASE WHEN e.TaxStatus = 'MWE' THEN 'SCHEDULE 2 - MINIMUM WAGE EARNERS'"
              " ELSE 'SCHEDULE 1 - EMPLOYEES OTHER THAN MINIMUM WAGE EARNERS' END AS ScheduleName,"
              " CASE WHEN e.DateResigned IS NOT NULL AND CAST(SUBSTR(" + resigned + ", 1, 4) AS INTEGER) = " + year +
              " AND SUBSTR(" + resigned + ", 6, 5) <> '12-31' THEN 1 ELSE 0 END AS Separated, " + year + " AS TaxYear,"
              " a.NonTax13th, a.NonTaxOther, a.Contributions,"
              " a.NonTax13th + a.NonTaxOther + a.Contributions AS NonTaxTotal, a.TaxableBasic, a.Taxable13th,"
              " a.TaxableBasic + a.Taxable13th AS TaxableTotal,"
              " a.NonTax13th + a.NonTaxOther + a.Contributions + a.TaxableBasic + a.Taxable13th AS GrossComp,"
              " a.PrevNonTax, a.PrevTaxable, a.TaxableBasic + a.Taxable13th + a.PrevTaxable AS GrossTaxable,"
              " a.TaxDue, a.WithheldJanNov, a.WithheldDec, a.Refund,"
              " a.WithheldSettled - a.PrevWithheld AS WithheldPresent, a.PrevWithheld,"
              " a.WithheldSettled AS WithheldTotal")
    sel = on_employee(inner, fields)
    if extra_where:
        sel = "SELECT y.* FROM (" + sel + ") y WHERE " + extra_where
    columns = EMP_COLUMNS + ["TIN", "Lastname", "Firstname", "Middlename", "Street", "Barangay", "ZIPCode",
                             "Address", "BirthDate:d", "MobileNum", "DateEmployed:d", "DateResigned:d", "MonthRate:a", "DayRate:a",
                             "TaxStatus", "PositionName", "PeriodFrom", "PeriodTo", "EmployedFrom", "EmployedTo",
                             "SubstitutedFiling", "IsMwe"] + (["MweRates"] if mwe_rates else []) + ["Schedule", "ScheduleName", "Separated:n", "TaxYear:n",
                             "NonTax13th:a", "NonTaxOther:a", "Contributions:a", "NonTaxTotal:a", "TaxableBasic:a",
                             "Taxable13th:a", "TaxableTotal:a", "GrossComp:a", "PrevNonTax:a", "PrevTaxable:a",
                             "GrossTaxable:a", "TaxDue:a", "WithheldJanNov:a", "WithheldDec:a", "Refund:a",
                             "WithheldPresent:a", "PrevWithheld:a", "WithheldTotal:a"]
    return sel, columns


def form_2316(year_item, employer_tin_item):
    """The BIR Form 2316 (Certificate of Compensation Payment / Tax Withheld) in its current numbering. Each
    label and value has its room: a label wraps beside its value, a name or an address has its own lines
    under its label, and the rows below move down by what the wrapped ones take."""
    size = 7
    step = 9  # the height of a line of text

    def label_lines(text, w, bold=False):
        return wrap_text(text, w - 2, size, bold)

    def lines_of(items, x, y, w, text, bold=False, **kw):
        """A label in as many lines as its box needs; the height it takes."""
        lines = label_lines(text, w, bold)
        for i, line in enumerate(lines):
            items.append(text_item(line, x, y + step * i, w, font={"bold": True} if bold else {}, **kw))
        return step * len(lines)

    def row(items, no, label, fld, x, y, w):
        """An item of Part IV: its number, its label (wrapping) and its amount; the height it takes."""
        items.append(text_item(no, x, y, 20, font={"bold": True}))
        h = lines_of(items, x + 20, y, w - 20 - 96, label)
        items.append(field_item(fld, x + w - 94, y, 92, align="right", format="#,##0.00"))
        return max(h, step) + 4

    def below(items, label, value, x, y, w):
        """A label with its value (a name, an address) on the lines under it; the height they take."""
        h = lines_of(items, x, y, w, label)
        items.append(dict(value, x=x + 8, y=y + h, w=w - 8, h=10, grow=True))
        return h + 2 * step + 4

    items = [
        text_item("BIR Form No. 2316", 0, 0, 120, font={"bold": True}),
        text_item("Certificate of Compensation Payment / Tax Withheld", 120, 0, 300, 12, align="center",
                  font={"size": 9.5, "bold": True}),
        text_item("For Compensation Payment With or Without Tax Withheld", 120, 12, 300, align="center"),
        text_item("1 For the Year", 430, 0, 60), dict(year_item, x=490, y=0, w=50),
        text_item("2 For the Period From (MM/DD)", 0, 26, 120), field_item("PeriodFrom", 120, 26, 40),
        text_item("To (MM/DD)", 165, 26, 45), field_item("PeriodTo", 212, 26, 40),
        line_item(0, 38, 540),
        text_item("Part I - Employee Information", 0, 41, 260, font={"bold": True}),
        text_item("3 TIN", 0, 53, 40), field_item("TIN", 40, 53, 120),
    ]
    y = 65
    y += below(items, "4 Employee's Name", field_item("EmployeeName", 0, 0, 0, font={"bold": True}), 0, y, 270)
    y += below(items, "6 Registered Address", field_item("Address", 0, 0, 0), 0, y, 270)
    items += [text_item("6A ZIP", 0, y, 40), field_item("ZIPCode", 40, y, 60)]
    y += step + 3
    items += [text_item("7 Date of Birth", 0, y, 60), field_item("BirthDate", 60, y, 70, format="MM/dd/yyyy"),
              text_item("8 Contact Number", 135, y, caption_width("8 Contact Number")),
              field_item("MobileNum", 135 + caption_width("8 Contact Number"), y, 135 - caption_width("8 Contact Number"))]
    y += step + 3
    for label, fld in (("9 Statutory Minimum Wage rate per day", "DayRate"),
                       ("10 Statutory Minimum Wage rate per month", "MonthRate")):
        h = lines_of(items, 0, y, 176, label)
        items.append(field_item(fld, 178, y, 90, align="right", format="#,##0.00", visibleWhen={"field": "MweRates"}))
        y += h + 3
    items += [text_item("11 Minimum Wage Earner (MWE):", 0, y, 130), field_item("IsMwe", 140, y, 60)]
    left_end = y + step + 3

    y = 41
    y += lines_of(items, 280, y, 260, "Part II - Employer Information (Present)", bold=True) + 3
    items += [text_item("12 TIN", 280, y, 40), dict(employer_tin_item, x=320, y=y, w=150)]
    y += step + 3
    y += below(items, "13 Employer's Name", {"document": "CompanyName"}, 280, y, 260)
    y += below(items, "14 Registered Address", {"document": "CompanyAddress"}, 280, y, 260)
    y += lines_of(items, 280, y, 260, "15 Type of Employer: Main Employer") + 3
    y += lines_of(items, 280, y, 260, "Part III - Employer Information (Previous)", bold=True) + 3
    # Items 16-18 name the previous employer (the program keeps no such record: they are filled in by
    # hand); his taxable compensation is item 22 of Part IV-A.
    for label in ("16 TIN", "17 Employer's Name", "18 Registered Address"):
        items += [text_item(label, 280, y, 100), line_item(380, y + step, 160)]
        y += step + 3
    top = max(left_end, y) + 4

    items.append(line_item(0, top, 540))
    y = top + 3
    items.append(text_item("Part IV-A - Summary", 0, y, 260, font={"bold": True}))
    right_top = y + lines_of(items, 280, y, 260,
                             "Part IV-B - Details of Compensation Income and Tax Withheld from Present Employer",
                             bold=True) + 4
    left = [("19", "Gross Compensation Income from Present Employer", "GrossComp"),
            ("20", "Less: Total Non-Taxable/Exempt Compensation", "NonTaxTotal"),
            ("21", "Taxable Compensation Income from Present Employer", "TaxableTotal"),
            ("22", "Add: Taxable Compensation from Previous Employer", "PrevTaxable"),
            ("23", "Gross Taxable Compensation Income", "GrossTaxable"),
            ("24", "Tax Due", "TaxDue"),
            ("25A", "Taxes Withheld - Present Employer", "WithheldPresent"),
            ("25B", "Taxes Withheld - Previous Employer", "PrevWithheld"),
            ("26", "Total Taxes Withheld as Adjusted", "WithheldTotal"),
            ("28", "Total Taxes Withheld", "WithheldTotal")]
    y = right_top
    for no, label, f in left:
        y += row(items, no, label, f, 0, y, 270)
    left_end = y
    right = [("A", "NON-TAXABLE/EXEMPT COMPENSATION INCOME", None),
             ("34", "13th Month Pay and Other Benefits", "NonTax13th"),
             ("36", "SSS, GSIS, PHIC, Pag-IBIG Contributions and Union Dues", "Contributions"),
             ("37", "Salaries and Other Forms of Compensation", "NonTaxOther"),
             ("38", "Total Non-Taxable/Exempt Compensation Income", "NonTaxTotal"),
             ("B", "TAXABLE COMPENSATION INCOME REGULAR", None),
             ("39", "Basic Salary (net of contributions)", "TaxableBasic"),
             ("48", "Taxable 13th Month Pay and Other Benefits", "Taxable13th"),
             ("52", "Total Taxable Compensation Income", "TaxableTotal")]
    y = right_top
    for no, label, f in right:
        if f is None:
            y += lines_of(items, 280, y, 260, no + "  " + label, bold=True) + 4
        else:
            y += row(items, no, label, f, 280, y, 260)
    y = max(y, left_end) + 10
    items += [
        line_item(0, y, 540),
        text_item("I/We declare, under the penalties of perjury, that this certificate has been made in good faith, "
                  "verified by me/us, and to the best of my/our knowledge and belief, is true and correct, pursuant "
                  "to the provisions of the National Internal Revenue Code, as amended, and the regulations issued "
                  "under authority thereof.", 0, y + 4, 540, 30, grow=True),
        line_item(0, y + 70, 240), text_item("53 Present Employer / Authorized Agent Signature over Printed Name",
                                             0, y + 72, 260),
        line_item(300, y + 70, 240), text_item("54 Employee Signature over Printed Name", 300, y + 72, 240),
        field_item("EmployeeName", 300, y + 50, 240, align="center"),
    ]
    return items, y + 90


def annual(add):
    year = year_of("DateTo")
    sel, columns = annual_select(year, mwe_rates=True)
    tin = {"param": 9, "h": 10}
    yr = {"field": "TaxYear", "h": 10, "format": "0"}
    body, h = form_2316(yr, tin)
    setup, width = page_setup("letter", 7)
    t = {"format": 1, "page": setup, "parameters": __import__("templatekit").PARAMETERS,
         "source": {"select": sel, "columns": columns_of(columns), "scope": SCOPE, "orderBy": A2Z},
         "groups": [{"by": "Empnum", "label": "EmployeeName", "tree": True, "newPage": True}],
         "bands": {"detail": {"height": h, "items": body}, "pageFooter": page_footer(width)}}
    add("W2FORM.RPT", t)

    # 52: the joint declaration for substituted filing.
    text = ("We declare, under the penalties of perjury, that this certificate has been made in good faith, verified "
            "by us, and to the best of our knowledge and belief, is true and correct, pursuant to the provisions of the "
            "National Internal Revenue Code, as amended, and the regulations issued under authority thereof; that the "
            "information contained herein completely reflects all income earned by the employee from the present "
            "employer during the year; that the amount of tax due has been withheld in full; and that the employee "
            "qualifies for substituted filing of the annual income tax return, so that this certificate, filed by the "
            "employer with the Bureau of Internal Revenue, takes the place of the employee's return.")
    items = [text_item("JOINT CERTIFICATE OF EMPLOYER AND EMPLOYEE", 0, 0, 540, 14, align="center",
                       font={"size": 11, "bold": True}),
             text_item("For substituted filing of the annual income tax return, year", 0, 18, 300),
             field_item("TaxYear", 300, 18, 40, format="0", font={"bold": True}),
             text_item("Employee:", 0, 36, 60), field_item("EmployeeName", 60, 36, 480, font={"bold": True}),
             text_item("TIN:", 0, 48, 60), field_item("TIN", 60, 48, 120),
             text_item("Employer:", 0, 60, 60), {"document": "CompanyName", "x": 60, "y": 60, "w": 480, "h": 10},
             text_item("TIN:", 0, 72, 60), {"param": 9, "x": 60, "y": 72, "w": 120, "h": 10}]
    y = 90
    for label, f in [("Gross compensation income", "GrossComp"), ("Non-taxable/exempt compensation", "NonTaxTotal"),
                     ("Taxable compensation income", "TaxableTotal"), ("Tax due", "TaxDue"),
                     ("Taxes withheld", "WithheldTotal")]:
        items += [text_item(label, 40, y, 250), field_item(f, 300, y, 100, align="right", format="#,##0.00")]
        y += 12
    items += [text_item(text, 0, y + 10, 540, 60, grow=True),
              line_item(0, y + 110, 240), text_item("Employer / Authorized Agent", 0, y + 112, 240, align="center"),
              {"param": 21, "x": 0, "y": y + 98, "w": 240, "h": 10, "align": "center", "visibleWhen": {"param": 21}},
              line_item(300, y + 110, 240), field_item("EmployeeName", 300, y + 88, 240, align="center"),
              text_item("Employee", 300, y + 112, 240, align="center")]
    t = copy.deepcopy(t)
    # Only an employee who qualifies for substituted filing.
    qualified, qualified_columns = annual_select(year, "y.SubstitutedFiling = 'Y'")
    t["source"] = {"select": qualified, "columns": columns_of(qualified_columns), "scope": SCOPE, "orderBy": A2Z}
    t["bands"]["detail"] = {"height": y + 130, "items": items}
    add("JOINTCERTIFICATE.RPT", t)

    # The alphalists: fifteen amounts beside the employee, on two lines of each employee (no text below 6
    # points): the employee's numbers and period with the non-taxable amounts on the first, the names (which
    # may wrap) with the taxable amounts and the tax on the second.
    def alpha(first, second, where):
        s, c = annual_select(year, where)
        group = {"by": "Schedule", "label": "ScheduleName", "caption": "ScheduleName", "footer": "SCHEDULE TOTAL"}
        return listing(first, s, c, ["Schedule"] + A2Z, page="legal-wide", font=6.5, group=group, signed=True,
                       header_lines=[employer_line()], second=second)
    non_taxable = [Col("GROSS COMP.", "GrossComp", 58, "amount"), Col("13TH MONTH (NT)", "NonTax13th", 52, "amount"),
                   Col("OTHER NT", "NonTaxOther", 50, "amount"), Col("CONTRIB. (NT)", "Contributions", 50, "amount"),
                   Col("TOTAL NT", "NonTaxTotal", 55, "amount")]
    taxable = [Col("BASIC (TAXABLE)", "TaxableBasic", 58, "amount"), Col("13TH MONTH (T)", "Taxable13th", 50, "amount"),
               Col("TOTAL TAXABLE", "TaxableTotal", 58, "amount"), Col("PREV. TAXABLE", "PrevTaxable", 50, "amount"),
               Col("TAX DUE", "TaxDue", 52, "amount"), Col("WHELD JAN-NOV", "WithheldJanNov", 52, "amount"),
               Col("WHELD DEC", "WithheldDec", 48, "amount"), Col("REFUNDED", "Refund", 45, "amount"),
               Col("PREV. WHELD", "PrevWithheld", 48, "amount"), Col("WHELD ADJUSTED", "WithheldTotal", 55, "amount")]
    company = alpha([Col("EMP. NO.", "Empnum", 60), Col("TIN", "TIN", 80), Col("", None, 150)] + non_taxable,
                    [Col("EMPLOYEE NAME", "EmployeeName", 150), Col("DEPARTMENT", "DepartmentName", 120)] + taxable, "")
    add("ALPHALIST.RPT", company)
    bir_first = [Col("TIN", "TIN", 80), Col("FROM", "EmployedFrom", 55), Col("TO", "EmployedTo", 55),
                 Col("", None, 100)] + non_taxable
    bir_second = [Col("LAST NAME", "Lastname", 75), Col("FIRST NAME", "Firstname", 75),
                  Col("MIDDLE NAME", "Middlename", 70)] + taxable
    add("ALPHALIST_BIR.RPT", alpha(bir_first, bir_second, ""))
    add("ALPHALIST_BIR_PART1.RPT", alpha(bir_first, bir_second, "y.Schedule = '1'"))
    add("ALPHALIST_BIR_PART2.RPT", alpha(bir_first, bir_second, "y.Schedule = '2'"))


def manual_forms(add):
    """The manual tax forms: three parameters (employer TIN, year, schedule)."""
    params = ["EmployerTIN", "TaxYear", "Schedule"]
    year = "CAST(NULLIF(:P2, '') AS INTEGER)"
    sel, columns = annual_select(year, mwe_rates=True)
    body, h = form_2316({"param": 2, "h": 10}, {"param": 1, "h": 10})
    setup, width = page_setup("letter", 7)
    add("W2Form_Manual.rpt", {
        "format": 1, "page": setup, "parameters": params,
        "source": {"select": sel, "columns": columns_of(columns), "scope": {}, "orderBy": A2Z},
        "groups": [{"by": "Empnum", "label": "EmployeeName", "tree": True, "newPage": True}],
        "bands": {"detail": {"height": h, "items": body}, "pageFooter": page_footer(width)}})
    # The 1604-CF schedules: 7.1 separated before December 31, 7.3 regular, 7.5 minimum wage earners.
    where = ("((:P3 = '7.1' AND y.Separated = 1) OR (:P3 = '7.3' AND y.Separated = 0 AND y.Schedule = '1')"
             " OR (:P3 = '7.5' AND y.Schedule = '2'))")
    sel, columns = annual_select(year, where)
    cols = [Col("TIN", "TIN", 55), Col("LAST NAME", "Lastname", 60), Col("FIRST NAME", "Firstname", 60),
            Col("MIDDLE NAME", "Middlename", 45), Col("FROM", "EmployedFrom", 38),
            Col("TO", "EmployedTo", 38), Col("GROSS COMP.", "GrossComp", 60, "amount"),
            Col("TOTAL NT", "NonTaxTotal", 58, "amount"), Col("TOTAL TAXABLE", "TaxableTotal", 60, "amount"),
            Col("PREV. TAXABLE", "PrevTaxable", 55, "amount"), Col("TAX DUE", "TaxDue", 55, "amount"),
            Col("WHELD JAN-NOV", "WithheldJanNov", 55, "amount"), Col("WHELD DEC", "WithheldDec", 52, "amount"),
            Col("REFUNDED", "Refund", 50, "amount"), Col("PREV. WHELD", "PrevWithheld", 52, "amount"),
            Col("WHELD ADJUSTED", "WithheldTotal", 58, "amount")]
    t = listing(cols, sel, columns, A2Z, page="legal-wide", font=6.5, signed=False)
    t["parameters"] = params
    t["source"]["scope"] = {}
    head = [
        {"document": "CompanyName", "x": 0, "y": 0, "w": 960, "h": 13, "align": "center", "font": {"size": 10, "bold": True}},
        {"document": "CompanyAddress", "x": 0, "y": 13, "w": 960, "h": 10, "align": "center"},
        text_item("ALPHALIST OF EMPLOYEES - SCHEDULE", 0, 25, 960, 11, align="center", font={"size": 8.5, "bold": True}),
        text_item("Schedule", 380, 37, 50, align="right"), {"param": 3, "x": 434, "y": 37, "w": 40, "h": 10},
        text_item("Year", 480, 37, 30, align="right"), {"param": 2, "x": 514, "y": 37, "w": 40, "h": 10},
        text_item("Employer TIN:", 0, 49, 60), {"param": 1, "x": 60, "y": 49, "w": 120, "h": 10}]
    rest = [it for it in t["bands"]["pageHeader"]["items"] if "document" not in it and "param" not in it]
    t["bands"]["pageHeader"]["items"] = head + rest
    add("AlphaList_Report.rpt", t)


def standalone(add):
    # The loan ledger: parameters EmpNum, Code, EmpName, RefNum (the entry's sequence number); its lines
    # as the ledger window lists them (vwStoreLedger), the opening row dated as the window dates it.
    sel = ("SELECT l.SequenceNum, l.RefNum, l.AmountGranted, l.RowKind, l.PayrollDate, l.Description, l.Posted,"
           " l.Amount, l.Remarks, l.Balance FROM vwStoreLedger l WHERE l.Empnum = :P1 AND l.Code = :P2"
           " AND (:P4 = '' OR CAST(l.SequenceNum AS TEXT) = :P4)")
    cols = [Col("PAYROLL DATE", "PayrollDate", 70, "date"), Col("DESCRIPTION", "Description", 170),
            Col("POSTED", "Posted", 40), Col("AMOUNT PAID", "Amount", 90, "amount"),
            Col("BALANCE", "Balance", 90, "amount", total=False), Col("REMARKS", "Remarks", 80)]
    t = listing(cols, sel, ["SequenceNum:n", "RefNum", "AmountGranted:a", "RowKind:n", "PayrollDate:d", "Description",
                            "Posted", "Amount:a", "Remarks", "Balance:a"],
                ["SequenceNum", "RowKind", "PayrollDate"], scope={}, count=None, report_total_label="TOTAL PAID")
    t["parameters"] = ["EmpNum", "Code", "EmpName", "RefNum"]
    _, width = page_setup("letter", 7)
    head = [{"document": "CompanyName", "x": 0, "y": 0, "w": width, "h": 13, "align": "center",
             "font": {"size": 10, "bold": True}},
            {"document": "CompanyAddress", "x": 0, "y": 13, "w": width, "h": 10, "align": "center"},
            text_item("LOAN LEDGER", 0, 25, width, 11, align="center", font={"size": 8.5, "bold": True}),
            text_item("Employee:", 0, 37, 50), {"param": 1, "x": 50, "y": 37, "w": 60, "h": 10},
            {"param": 3, "x": 110, "y": 37, "w": width - 110, "h": 10, "font": {"bold": True}},
            text_item("Loan code:", 0, 49, 50), {"param": 2, "x": 50, "y": 49, "w": 60, "h": 10}]
    rest = [it for it in t["bands"]["pageHeader"]["items"] if "document" not in it and "param" not in it]
    for it in rest:
        it["y"] += 12  # below the line of the loan code
    t["bands"]["pageHeader"]["items"] = head + rest
    t["bands"]["pageHeader"]["height"] += 12
    t["groups"] = [{"by": "SequenceNum", "label": "RefNum", "tree": False,
                    "header": {"height": 14, "items": [
                        text_item("Ref. No.:", 0, 2, 45), field_item("RefNum", 45, 2, 120, font={"bold": True}),
                        text_item("Amount granted:", 200, 2, 80),
                        field_item("AmountGranted", 280, 2, 90, align="right", format="#,##0.00",
                                   font={"bold": True})]}}]
    add("LoanLedger.RPT", t)

    # The salary deductions of one payroll date (parameter 1, "MM/dd/yyyy") that the upload window lists:
    # the posted, not yet uploaded deductions per employee and patient account.
    iso = "SUBSTR(:P1, 7, 4) || '-' || SUBSTR(:P1, 1, 2) || '-' || SUBSTR(:P1, 4, 2)"
    inner = ("SELECT p.Empnum, p.HospNum, p.IDNum, '' AS RefNum, MAX(p.PatientName) AS PatientName, p.AccountNum,"
             " SUM(p.Receivable) AS Receivable, SUM(p.Amount) AS AmountToDeduct FROM tbpSalaryDeductionPost p"
             " WHERE p.Status = 1 AND p.PostedToLedger = 0 AND CAST(p.PayrollDate AS TEXT) = " + iso +
             " GROUP BY p.Empnum, p.HospNum, p.IDNum, p.AccountNum")
    sel = "SELECT " + EMP + ", a.HospNum, a.IDNum, a.RefNum, a.PatientName, a.AccountNum, a.Receivable, a.AmountToDeduct" \
        " FROM (" + inner + ") a JOIN vwEmployeeInfo e ON e.Empnum = a.Empnum"
    cols = [Col("EMP. NO.", "Empnum", 50), Col("EMPLOYEE NAME", "EmployeeName", 150), Col("HOSP. NO.", "HospNum", 55),
            Col("PATIENT", "PatientName", 140), Col("ACCOUNT NO.", "AccountNum", 70),
            Col("RECEIVABLE", "Receivable", 75, "amount"), Col("TO DEDUCT", "AmountToDeduct", 75, "amount")]
    t = listing(cols, sel, EMP_COLUMNS + ["HospNum", "IDNum", "RefNum", "PatientName", "AccountNum", "Receivable:a",
                                          "AmountToDeduct:a"], A2Z + ["HospNum", "RefNum"], page="letter-wide",
                scope={}, count=None)
    t["parameters"] = ["PayrollDate"]
    _, width = page_setup("letter-wide", 7)
    head = [{"document": "CompanyName", "x": 0, "y": 0, "w": width, "h": 13, "align": "center",
             "font": {"size": 10, "bold": True}},
            {"document": "CompanyAddress", "x": 0, "y": 13, "w": width, "h": 10, "align": "center"},
            text_item("SALARY DEDUCTIONS", 0, 25, width, 11, align="center", font={"size": 8.5, "bold": True}),
            text_item("Payroll date:", width / 2 - 60, 37, 60), {"param": 1, "x": width / 2, "y": 37, "w": 80, "h": 10}]
    rest = [it for it in t["bands"]["pageHeader"]["items"] if "document" not in it and "param" not in it]
    t["bands"]["pageHeader"]["items"] = head + rest
    add("SalaryDeduction.rpt", t)


def build(add):
    monthly_by_file(add)
    timekeeping(add)
    listings(add)
    government(add)
    annual(add)
    manual_forms(add)
    standalone(add)
