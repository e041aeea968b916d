"""The entry reports of the time-keeping sheets: the rows stored in a buffer under the sheet's two dates,
as the sheet shows them (the rows of the sheets, the one-employee forms and the import; never data
entry's). The sheet passes the company name and address, the title (P3), the applicable and input dates
as texts (P4, P5) and the same two dates again as P15 and P16, which the select reads as :DateFrom and
:DateTo; an empty date takes every date, as the sheet's load does."""

from templatekit import A2Z, EMP_COLUMNS, Col, listing, on_employee, page_setup, text_item

SOURCES = "x.Source IN ('F', 'S', 'I')"
DATES = ("(:P15 = '' OR x.ApplicablePayrollDate = :DateFrom) AND (:P16 = '' OR x.PayrollDate = :DateTo)")
ORDER = A2Z + ["BufferId"]


def entry_report(table, fields, columns, cols, page="letter-wide", group=None, order=ORDER, with_code=False,
                 extra=""):
    inner = ("SELECT x.BufferId, x.Empnum, x.ApplicablePayrollDate, x.PayrollDate, " + ", ".join(
        "x." + c.split(":")[0] for c in fields) + " FROM " + table + " x WHERE " + SOURCES + " AND " + DATES)
    sel = on_employee(inner, "a.BufferId, a.ApplicablePayrollDate, a.PayrollDate, " + ", ".join(
        "a." + c.split(":")[0] for c in fields) + extra, with_code=with_code)
    all_columns = EMP_COLUMNS + ["BufferId:n", "ApplicablePayrollDate:d", "PayrollDate:d"] + columns
    t = listing(cols, sel, all_columns, order, page=page, group=group, count="BufferId",
                group_footer_label="CODE TOTAL")
    # The period line of the listing becomes the sheet's two dates.
    header = t["bands"]["pageHeader"]
    width = page_setup(page, 7)[1]
    y = next(i["y"] for i in header["items"] if i.get("param") == 4)
    header["items"] = [i for i in header["items"] if i.get("param") != 4]
    mid = width // 2
    header["items"] += [
        text_item("Applicable Payroll Date:", mid - 200, y, 120, align="right"),
        {"param": 4, "x": mid - 76, "y": y, "w": 60, "h": 10},
        text_item("Input Payroll Date:", mid + 10, y, 100, align="right"),
        {"param": 5, "x": mid + 114, "y": y, "w": 60, "h": 10},
    ]
    return t


def base_cols():
    return [Col("EMP. NO.", "Empnum", 45), Col("EMPLOYEE NAME", "EmployeeName", 130)]


def build(add):
    fields = ["MonthText", "DayText", "WOPDays:a", "WOPHours:a", "WOPMinutes:a", "VLWOP:a", "SLWOP:a", "WPDays:a",
              "WPHours:a", "WPMinutes:a", "VLWP:a", "SLWP:a", "BasicAmount:a", "AllowanceAmount:a"]
    cols = base_cols() + [
        Col("MONTH", "MonthText", 32), Col("DAY", "DayText", 28),
        Col("W/O PAY DAYS", "WOPDays", 40, "amount"), Col("HRS", "WOPHours", 32, "amount"),
        Col("MINS", "WOPMinutes", 32, "amount"), Col("VL W/O PAY", "VLWOP", 38, "amount"),
        Col("SL W/O PAY", "SLWOP", 38, "amount"), Col("W/ PAY DAYS", "WPDays", 40, "amount"),
        Col("HRS", "WPHours", 32, "amount"), Col("MINS", "WPMinutes", 32, "amount"),
        Col("VL W/ PAY", "VLWP", 38, "amount"), Col("SL W/ PAY", "SLWP", 38, "amount"),
        Col("BASIC", "BasicAmount", 55, "amount"), Col("ALLOWANCE", "AllowanceAmount", 55, "amount")]
    add("BufferAbsencesByEntry.RPT", entry_report("tbpAttendance_Buffer", fields, fields, cols, page="legal-wide"))

    fields = ["MonthText", "DayText", "TimeStart", "TimeEnd", "WPHours:a", "WPMinutes:a", "WOPHours:a",
              "WOPMinutes:a", "Code", "OTType", "Rate:a", "Amount:a"]
    cols = base_cols() + [
        Col("MONTH", "MonthText", 32), Col("DAY", "DayText", 28), Col("START", "TimeStart", 35),
        Col("END", "TimeEnd", 35), Col("CODE", "Code", 30), Col("TYPE", "OTType", 28),
        Col("HRS WP", "WPHours", 40, "amount"), Col("MINS WP", "WPMinutes", 40, "amount"),
        Col("HRS WOP", "WOPHours", 45, "amount"), Col("MINS WOP", "WOPMinutes", 45, "amount"),
        Col("RATE", "Rate", 55, "amount", total=False), Col("AMOUNT", "Amount", 60, "amount")]
    add("BufferOvertimeByEntry.RPT", entry_report("tbpOvertime_Buffer", fields, fields, cols))
    add("BufferNightDiffByEntry.RPT", entry_report("tbpNightDiff_Buffer", fields, fields, cols))

    # Both work-pay sheets print through one template: the code is not passed, so each code is a group.
    fields = ["Code", "Rate:a", "AmountDay:a", "AmountHour:a", "AmountMinutes:a", "Amount:a"]
    cols = base_cols() + [
        Col("PAYROLL DATE", "ApplicablePayrollDate", 55, "date"), Col("ENTRY DATE", "PayrollDate", 55, "date"),
        Col("RATE", "Rate", 55, "amount", total=False), Col("DAYS", "AmountDay", 45, "amount"),
        Col("HOURS", "AmountHour", 45, "amount"), Col("MINUTES", "AmountMinutes", 45, "amount"),
        Col("AMOUNT", "Amount", 65, "amount")]
    group = {"by": "Code", "label": "CodeCaption", "caption": "CodeCaption"}
    add("BufferWorkPayByEntry.RPT",
        entry_report("tbpWorkpay_Buffer", fields, fields + ["CodeCaption"], cols, group=group,
                     order=["Code"] + ORDER, with_code=True,
                     extra=", a.Code || ' - ' || COALESCE(b.Description, '') AS CodeCaption"))
