"""The PhilHealth remittance reports that the quarterly and monthly PhilHealth windows print: the RF-1
report, the M-5 summary and the transmittal letter of a quarter and of a month.

Each of them reads the members that remittance.phicReportRows writes under this program's work key (one
row per member and month, the same reading as the RF-1 files), so the printed reports list what the
files are made of, remarks ("NH", "SP", "NE") included.

The windows' values: P4 the quarter ("" on the monthly reports), P9 the TIN, P31 the employer's
PhilHealth number, P15 the start date (its year, and its month on the monthly reports), P21 and P22 the
first two signatories. Quarterly: P24 the ID type ("2" the SSS number), P25..P27 the O.R. numbers and
P28..P30 the remittance dates of the three months. Monthly: P25 the O.R. number and P28 the remittance
date; a monthly report opened from the report dialog (P28 then holds the remittance mode, P25 a
signatory) takes the month's "302" receipt instead.
"""

from templatekit import (A2Z, COMPANY, EMPLOYER_PHILHEALTH, PARAMETERS, Col, caption_width, cells, columns_of, field_item,
                         line_item, listing, page_footer, page_setup, positions, text_item, year_of, ym)

PROCEDURE = "remittance.phicReportRows"
# A gap between an amount (right-aligned) and the text column after it.
SPACE = Col("", None, 10)
MONTH_NAMES = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
               "November", "December"]
QUARTER = "CAST(NULLIF(CAST(:P4 AS TEXT), '') AS INTEGER)"
# The first month of the period: the quarter's, else the month of the start date.
FIRST_MONTH = "COALESCE(%s * 3 - 2, CAST(SUBSTR(CAST(:DateFrom AS TEXT), 6, 2) AS INTEGER))" % QUARTER
# A remittance date handed over by the monthly window ("MM/dd/yyyy"); anything else is not one.
P28_IS_DATE = ("(LENGTH(CAST(:P28 AS TEXT)) = 10 AND SUBSTR(CAST(:P28 AS TEXT), 3, 1) = '/'"
               " AND SUBSTR(CAST(:P28 AS TEXT), 6, 1) = '/')")


def month_name(expr):
    return ("CASE " + expr + " " + " ".join("WHEN %d THEN '%s'" % (i + 1, n) for i, n in enumerate(MONTH_NAMES))
            + " ELSE '' END")


def mdy(column):
    t = "CAST(%s AS TEXT)" % column
    return "SUBSTR(%s, 6, 2) || '/' || SUBSTR(%s, 9, 2) || '/' || SUBSTR(%s, 1, 4)" % (t, t, t)


def receipt(column):
    """The month's "302" receipt of the company (the month of the start date)."""
    ym_of = ("CAST(SUBSTR(CAST(r.ReportDate AS TEXT), 1, 4) AS INTEGER) * 100"
             " + CAST(SUBSTR(CAST(r.ReportDate AS TEXT), 6, 2) AS INTEGER)")
    return ("(SELECT MAX(%s) FROM tbpRemittance r WHERE r.Code = '302' AND r.CompanyCode = :CompanyCode AND %s = %s)"
            % (column, ym_of, ym("DateFrom")))


def month_receipt(quarterly):
    """The O.R. number and the remittance date of the month k.MonthNo as the window hands them over."""
    if quarterly:
        return ("CASE k.MonthNo WHEN 1 THEN CAST(:P25 AS TEXT) WHEN 2 THEN CAST(:P26 AS TEXT)"
                " ELSE CAST(:P27 AS TEXT) END",
                "CASE k.MonthNo WHEN 1 THEN CAST(:P28 AS TEXT) WHEN 2 THEN CAST(:P29 AS TEXT)"
                " ELSE CAST(:P30 AS TEXT) END")
    return ("CASE WHEN %s THEN CAST(:P25 AS TEXT) ELSE COALESCE(%s, '') END" % (P28_IS_DATE, receipt("r.ORNum")),
            "CASE WHEN %s THEN CAST(:P28 AS TEXT) ELSE COALESCE(%s, '') END"
            % (P28_IS_DATE, receipt(mdy("r.RemittanceDate"))))


def member_select(quarterly):
    """One row per member: the months' basic pay, shares and remarks side by side."""
    months = (1, 2, 3) if quarterly else (1,)
    parts = []
    for m in months:
        parts += ["SUM(CASE WHEN w.Days = %d THEN w.Rate ELSE 0 END) AS Basic%d" % (m, m),
                  "SUM(CASE WHEN w.Days = %d THEN w.Amount ELSE 0 END) AS Ee%d" % (m, m),
                  "SUM(CASE WHEN w.Days = %d THEN w.YearToDate ELSE 0 END) AS Er%d" % (m, m),
                  "MAX(CASE WHEN w.Days = %d THEN w.Description ELSE '' END) AS Remarks%d" % (m, m)]
    inner = ("SELECT w.Empnum, MIN(w.SortKey) AS MemberOrder, " + ", ".join(parts)
             + ", SUM(w.Amount) AS EeTotal, SUM(w.YearToDate) AS ErTotal, SUM(w.Amount + w.YearToDate) AS Total"
             " FROM tbpReportWork w WHERE w.WorkKey = :WorkKey AND w.Part = '' GROUP BY w.Empnum")
    member_id = ("CASE WHEN CAST(:P24 AS TEXT) = '2' OR TRIM(COALESCE(e.PHICNumber, '')) = '' THEN e.GSNumber"
                 " ELSE e.PHICNumber END" if quarterly
                 else "CASE WHEN TRIM(COALESCE(e.PHICNumber, '')) = '' THEN e.GSNumber ELSE e.PHICNumber END")
    remarks = " || ".join("CASE WHEN a.Remarks%d <> '' THEN a.Remarks%d || ' ' ELSE '' END" % (m, m) for m in months)
    fields = ", ".join(["a.MemberOrder", member_id + " AS MemberId", "e.Lastname", "e.Firstname", "e.Middlename",
                        "TRIM(" + remarks + ") AS Remarks", "a.EeTotal", "a.ErTotal", "a.Total"]
                       + ["a.Basic%d, a.Ee%d, a.Er%d" % (m, m, m) for m in months])
    sql = ("SELECT e.Empnum, e.EmployeeName, e.SortName, e.DepartmentCode, e.DepartmentName, e.SectionCode,"
           " e.EmployeeStatusCode, e.ReportGroupCode, e.CompanyCode, " + fields
           + " FROM (" + inner + ") a JOIN vwEmployeeInfo e ON e.Empnum = a.Empnum WHERE " + COMPANY)
    columns = ["Empnum", "EmployeeName", "SortName", "DepartmentCode", "DepartmentName", "SectionCode",
               "EmployeeStatusCode", "ReportGroupCode", "CompanyCode", "MemberOrder", "MemberId", "Lastname",
               "Firstname", "Middlename", "Remarks", "EeTotal:a", "ErTotal:a", "Total:a"]
    for m in months:
        columns += ["Basic%d:a" % m, "Ee%d:a" % m, "Er%d:a" % m]
    return sql, columns


def month_select(quarterly):
    """One row per month of the period: its members with a share, its shares and its receipt."""
    count = 3 if quarterly else 1
    months = " UNION ALL ".join("SELECT %d AS MonthNo" % m for m in range(1, count + 1))
    or_number, remitted = month_receipt(quarterly)
    sql = ("SELECT k.MonthNo, " + month_name("k.MonthNo - 1 + " + FIRST_MONTH) + " || ' ' || CAST("
           + year_of("DateFrom") + " AS TEXT) AS MonthName,"
           " COALESCE(SUM(CASE WHEN w.Amount <> 0 OR w.YearToDate <> 0 THEN 1 ELSE 0 END), 0) AS Members,"
           " COALESCE(SUM(w.Amount), 0) AS Personal, COALESCE(SUM(w.YearToDate), 0) AS Employer,"
           " COALESCE(SUM(w.Amount + w.YearToDate), 0) AS Total, "
           + or_number + " AS ORNumber, " + remitted + " AS RemittanceDate"
           " FROM (" + months + ") k LEFT JOIN tbpReportWork w ON w.WorkKey = :WorkKey AND w.Part = ''"
           " AND w.Days = k.MonthNo GROUP BY k.MonthNo")
    return sql, ["MonthNo:n", "MonthName", "Members:n", "Personal:a", "Employer:a", "Total:a", "ORNumber",
                 "RemittanceDate"]


def period_line(quarterly):
    """The quarter ("1st Quarter 2025") or the month ("February 2025") reported, and the employer's numbers."""
    if quarterly:
        period = [text_item("Quarter:", 0, 0, 45), {"param": 4, "x": 45, "y": 0, "w": 15, "h": 10},
                  text_item("Year:", 70, 0, 25), field_item("PeriodYear", 95, 0, 40, format="0")]
    else:
        period = [text_item("Month:", 0, 0, 45), field_item("PeriodName", 45, 0, 120)]
    numbers = []
    x = 200
    for caption, param, w in (("PhilHealth No.:", EMPLOYER_PHILHEALTH, 65), ("TIN:", 9, 25), ("Tel.:", 6, 25)):
        numbers += [text_item(caption, x, 0, w, visibleWhen={"param": param}),
                    {"param": param, "x": x + w, "y": 0, "w": 100, "h": 10, "visibleWhen": {"param": param}}]
        x += w + 110
    return period + numbers


def period_fields():
    return (year_of("DateFrom") + " AS PeriodYear, " + month_name(FIRST_MONTH) + " || ' ' || CAST("
            + year_of("DateFrom") + " AS TEXT) AS PeriodName")


def signature_items(width, y):
    """P21 and P22, each with its caption, only when set."""
    items = []
    slot = width / 3.0
    for i, (caption, p) in enumerate((("Prepared by:", 21), ("Certified correct:", 22))):
        x, w = round(i * slot), round(slot - 16)
        items += [text_item(caption, x, y, w, visibleWhen={"param": p}),
                  dict(line_item(x, y + 23, w), visibleWhen={"param": p}),
                  {"param": p, "x": x, "y": y + 24, "w": w, "h": 10, "align": "center", "font": {"bold": True},
                   "visibleWhen": {"param": p}}]
    return items, 40


def without_period_text(t):
    """The title block's period line (P4) is replaced by the period line of these reports."""
    t["bands"]["pageHeader"]["items"] = [it for it in t["bands"]["pageHeader"]["items"]
                                         if not (it.get("param") == 4 and it.get("y") == 37)]
    return t


def add_signatures(t, width):
    footer = t["bands"]["reportFooter"]
    sig, h = signature_items(width, footer["height"] + 16)
    footer["items"] += sig
    footer["height"] += 16 + h


def rf1_report(quarterly):
    sql, columns = member_select(quarterly)
    sql = sql.replace(" FROM (SELECT w.Empnum", ", " + period_fields() + " FROM (SELECT w.Empnum", 1)
    columns += ["PeriodYear:n", "PeriodName"]
    cols = [Col("MEMBER NO.", "MemberId", 75), Col("LAST NAME", "Lastname", 85), Col("FIRST NAME", "Firstname", 85),
            Col("MIDDLE NAME", "Middlename", 65)]
    if quarterly:
        for m, label in ((1, "1ST MO."), (2, "2ND MO."), (3, "3RD MO.")):
            cols += [Col(label + " PS", "Ee%d" % m, 52, "amount", suppress=True),
                     Col(label + " ES", "Er%d" % m, 52, "amount", suppress=True)]
        page = "legal-wide"
    else:
        cols += [Col("BASIC SALARY", "Basic1", 70, "amount", total=False, suppress=True),
                 Col("EE SHARE", "Ee1", 65, "amount", suppress=True),
                 Col("ER SHARE", "Er1", 65, "amount", suppress=True)]
        page = "letter-wide"
    cols += [Col("TOTAL", "Total", 60, "amount", suppress=True), SPACE, Col("REMARKS", "Remarks", 110 if quarterly else 90)]
    setup, width = page_setup(page, 7)
    t = listing(cols, sql, columns, ["MemberOrder", "Empnum"], page=page, header_lines=[period_line(quarterly)],
                scope={})
    t["source"] = {"procedure": PROCEDURE, **t["source"]}
    # The receipts of the period under the totals.
    footer = t["bands"]["reportFooter"]
    y = footer["height"] + 6
    receipts = []
    months = (1, 2, 3) if quarterly else (1,)
    for m in months:
        caption = ("Month %d" % m) if quarterly else "Month"
        receipts += [text_item(caption + " O.R. No.:", 0, y, 90), {"param": 24 + m, "x": 90, "y": y, "w": 120, "h": 10},
                     text_item("Date Remitted:", 220, y, 70), {"param": 27 + m, "x": 290, "y": y, "w": 80, "h": 10}]
        y += 11
    if not quarterly:
        # From the report dialog the month's receipt takes the place of P25/P28.
        receipts = [text_item("O.R. No.:", 0, footer["height"] + 6, 90),
                    field_item("ORNumber", 90, footer["height"] + 6, 120),
                    text_item("Date Remitted:", 220, footer["height"] + 6, 70),
                    field_item("RemittanceDate", 290, footer["height"] + 6, 80)]
        or_number, remitted = month_receipt(False)
        t["source"]["select"] = t["source"]["select"].replace(
            " FROM (SELECT w.Empnum", ", " + or_number.replace("k.MonthNo", "1") + " AS ORNumber, "
            + remitted.replace("k.MonthNo", "1") + " AS RemittanceDate FROM (SELECT w.Empnum", 1)
        t["source"]["columns"] += columns_of(["ORNumber", "RemittanceDate"])
    footer["items"] += receipts
    footer["height"] = y + 4
    add_signatures(t, width)
    return without_period_text(t)


def m5_summary(quarterly):
    sql, columns = month_select(quarterly)
    sql = sql.replace(" FROM (SELECT 1 AS MonthNo", ", " + period_fields() + " FROM (SELECT 1 AS MonthNo", 1)
    columns += ["PeriodYear:n", "PeriodName"]
    cols = [Col("MONTH", "MonthName", 110), Col("NO. OF MEMBERS", "Members", 70, "number", total=False),
            Col("PERSONAL SHARE", "Personal", 85, "amount"), Col("EMPLOYER SHARE", "Employer", 85, "amount"),
            Col("TOTAL", "Total", 90, "amount"), SPACE, Col("O.R. NUMBER", "ORNumber", 90),
            Col("DATE REMITTED", "RemittanceDate", 70)]
    setup, width = page_setup("letter-wide", 8)
    t = listing(cols, sql, columns, ["MonthNo"], page="letter-wide", font=8, count=None,
                header_lines=[period_line(quarterly), [text_item("M-5 SUMMARY OF PREMIUM REMITTANCES", 0, 0, width,
                                                                 align="center", font={"bold": True})]],
                scope={}, detail_height=14)
    t["source"] = {"procedure": PROCEDURE, **t["source"]}
    add_signatures(t, width)
    return without_period_text(t)


def transmittal(quarterly):
    """A letter to PhilHealth with the period's months, members and premiums."""
    sql, columns = month_select(quarterly)
    sql = sql.replace(" FROM (SELECT 1 AS MonthNo", ", " + period_fields() + " FROM (SELECT 1 AS MonthNo", 1)
    columns += ["PeriodYear:n", "PeriodName"]
    setup, width = page_setup("letter", 9)
    period = ("the quarter" if quarterly else "the month")
    head = [
        {"document": "CompanyName", "x": 0, "y": 0, "w": width, "h": 14, "align": "center", "font": {"size": 11, "bold": True}},
        {"document": "CompanyAddress", "x": 0, "y": 14, "w": width, "h": 11, "align": "center"},
        {"printDate": "MMMM dd, yyyy", "x": 0, "y": 48, "w": 200, "h": 11},
        text_item("PHILIPPINE HEALTH INSURANCE CORPORATION", 0, 74, 300, 11, font={"bold": True}),
        text_item("Premium Collection and Remittance", 0, 85, 300, 11),
        text_item("Gentlemen:", 0, 110, 200, 11),
        text_item("We transmit herewith our Employer's Remittance Report (RF-1) with the premium contributions of our"
                  " employees for " + period + " shown below, with the official receipts of their payment:",
                  0, 128, width, 24, grow=True),
    ]
    if quarterly:
        head += [text_item("Quarter:", 0, 158, 45), {"param": 4, "x": 45, "y": 158, "w": 15, "h": 11},
                 text_item("Year:", 70, 158, 30), field_item("PeriodYear", 100, 158, 40, 11, format="0")]
    else:
        head += [text_item("Month:", 0, 158, 45), field_item("PeriodName", 45, 158, 150, 11)]
    phic = {"param": EMPLOYER_PHILHEALTH}
    caption = caption_width("PhilHealth Employer No.:", 9)
    head += [text_item("PhilHealth Employer No.:", 240, 158, caption, visibleWhen=dict(phic)),
             dict(phic, x=240 + caption, y=158, w=120, h=11, visibleWhen=dict(phic))]
    cols = [Col("MONTH", "MonthName", 100), Col("MEMBERS", "Members", 55, "number", total=False),
            Col("PREMIUM", "Total", 90, "amount"), Col("O.R. NUMBER", "ORNumber", 100),
            Col("DATE REMITTED", "RemittanceDate", 95)]
    xs = cells(cols, positions(cols, 470, 9))
    x = 478
    y = 178
    head.append(line_item(0, y, x - 8))
    for c, (cx, w) in zip(cols, xs):
        head.append(text_item(c.caption, cx, y + 3, w, align=c.align(), font={"bold": True}))
    head.append(line_item(0, y + 16, x - 8))
    detail = []
    for c, (cx, w) in zip(cols, xs):
        it = field_item(c.field, cx, 2, w, align=c.align())
        if c.fmt_of():
            it["format"] = c.fmt_of()
        detail.append(it)
    foot = [line_item(0, 1, x - 8), text_item("TOTAL", 0, 4, 100, font={"bold": True})]
    for c, (cx, w) in zip(cols, xs):
        if c.total:
            foot.append({"total": c.field, "func": "sum", "over": "report", "x": cx, "y": 4, "w": w, "h": 10,
                         "align": "right", "format": c.fmt_of(), "font": {"bold": True}})
    foot += [text_item("Very truly yours,", 0, 40, 200, 11)]
    sig, h = signature_items(width, 70)
    foot += sig
    return {"format": 1, "page": setup, "parameters": PARAMETERS,
            "source": {"procedure": PROCEDURE, "select": sql, "columns": columns_of(columns), "scope": {},
                       "orderBy": ["MonthNo"]},
            "groups": [],
            "bands": {"reportHeader": {"height": y + 20, "items": head}, "detail": {"height": 14, "items": detail},
                      "reportFooter": {"height": 70 + h + 10, "items": foot}, "pageFooter": page_footer(width)}}


def build(add):
    add("MEDICAREQUARTERLYREPORT.RPT", rf1_report(True))
    add("MedicareM5Summary.RPT", m5_summary(True))
    add("MedicareTransmittalLetter.RPT", transmittal(True))
    add("MEDICAREMONTHLYREPORT_NEW.RPT", rf1_report(False))
    add("MedicareM5Summary_Monthly.RPT", m5_summary(False))
    add("MedicareTransmittalLetter_Monthly.RPT", transmittal(False))
