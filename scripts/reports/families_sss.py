"""The reports that go with the SSS files and the longevity bank file: each reads what its file holds, in
the file's order, so that its totals and counts are the file's."""

from templatekit import A2Z, EMP_COLUMNS, SCOPE, Col, caption_width, field_item, listing, on_employee, text_item, year_of

# The files take the employee, status, department and report group of the dialog, not the section.
FILE_SCOPE = {k: v for k, v in SCOPE.items() if k != "section"}


def month_of(date_name):
    return "CAST(SUBSTR(CAST(:%s AS TEXT), 6, 2) AS INTEGER)" % date_name


def ym_of(column):
    text = "CAST(%s AS TEXT)" % column
    return "(CAST(SUBSTR(%s, 1, 4) AS INTEGER) * 100 + CAST(SUBSTR(%s, 6, 2) AS INTEGER))" % (text, text)


def employer_numbers():
    """The employer's SSS number (P19) and TIN (P18), each with its caption only when set."""
    sss, tin = caption_width("Employer SSS No.:"), caption_width("TIN:")
    return [text_item("Employer SSS No.:", 0, 0, sss, visibleWhen={"param": 19}),
            {"param": 19, "x": sss, "y": 0, "w": 90, "h": 10, "visibleWhen": {"param": 19}},
            text_item("TIN:", sss + 100, 0, tin, visibleWhen={"param": 18}),
            {"param": 18, "x": sss + 100 + tin, "y": 0, "w": 90, "h": 10, "visibleWhen": {"param": 18}}]


def drop_period_text(t):
    """The period line of the title block: these reports print their own period."""
    t["bands"]["pageHeader"]["items"] = [it for it in t["bands"]["pageHeader"]["items"]
                                         if not (it.get("param") == 4 and it.get("y") == 37)]


def relabel_count(t, text):
    for band in [t["bands"].get("reportFooter")] + [g.get("footer") for g in t["groups"]]:
        for it in (band or {}).get("items", []):
            if it.get("text") in ("employee(s)", "row(s)"):
                it["text"] = text


def sss_transmittal(add):
    """77: the members of the SSS file of the quarter of the start date (else of the payroll date): each
    month's SS contribution (employee and employer shares with their provident-fund parts) and EC. A
    member without SS in any month of the quarter has no record in the file, and no row here."""
    first = month_of("QuarterFrom")
    year = year_of("QuarterFrom")

    def month(m, expr):
        return "SUM(CASE WHEN c.PayMonth = %s + %d THEN %s ELSE 0 END)" % (first, m, expr)

    ss = "c.SSSPersonal + c.SSSPersonalMPF + c.SSSEmployer + c.SSSEmployerMPF"
    inner = ("SELECT c.Empnum, " + ", ".join("%s AS Ss%d" % (month(m, ss), m + 1) for m in range(3)) + ", "
             + ", ".join("%s AS Ec%d" % (month(m, "c.ECC"), m + 1) for m in range(3))
             + " FROM vwContributionMonth c WHERE c.PayYear = " + year + " AND c.PayMonth BETWEEN " + first
             + " AND " + first + " + 2 GROUP BY c.Empnum")
    sel = on_employee(inner, "e.GSNumber, a.Ss1, a.Ss2, a.Ss3, a.Ec1, a.Ec2, a.Ec3,"
                             " a.Ss1 + a.Ss2 + a.Ss3 AS SsTotal, a.Ec1 + a.Ec2 + a.Ec3 AS EcTotal,"
                             " a.Ss1 + a.Ss2 + a.Ss3 + a.Ec1 + a.Ec2 + a.Ec3 AS Total,"
                             " (" + first + " + 2) / 3 AS QuarterNo, " + year + " AS QuarterYear",
                      "(a.Ss1 <> 0 OR a.Ss2 <> 0 OR a.Ss3 <> 0)")
    columns = EMP_COLUMNS + ["GSNumber", "Ss1:a", "Ss2:a", "Ss3:a", "Ec1:a", "Ec2:a", "Ec3:a", "SsTotal:a", "EcTotal:a",
                             "Total:a", "QuarterNo:n", "QuarterYear:n"]
    cols = [Col("SSS NO.", "GSNumber", 70), Col("EMPLOYEE NAME", "EmployeeName", 170),
            Col("SS 1ST MONTH", "Ss1", 60, "amount"), Col("SS 2ND MONTH", "Ss2", 60, "amount"),
            Col("SS 3RD MONTH", "Ss3", 60, "amount"), Col("EC 1ST MONTH", "Ec1", 50, "amount"),
            Col("EC 2ND MONTH", "Ec2", 50, "amount"), Col("EC 3RD MONTH", "Ec3", 50, "amount"),
            Col("TOTAL", "Total", 65, "amount")]
    quarter_line = [text_item("Quarter:", 0, 0, 40), field_item("QuarterNo", 40, 0, 20, format="0"),
                    text_item("Year:", 70, 0, 25), field_item("QuarterYear", 95, 0, 40, format="0")]
    certify = [text_item("We certify that the file submitted with this transmittal holds the SS and EC contributions "
                         "of the members listed above for the quarter shown.", 0, 0, 740)]
    t = listing(cols, sel, columns, A2Z, page="letter-wide", signed=True, scope=FILE_SCOPE,
                header_lines=[employer_numbers(), quarter_line], report_footer_items=certify,
                report_total_label="TOTAL")
    drop_period_text(t)
    relabel_count(t, "member(s)")
    add("SSSTRANSMITTALREPORT.RPT", t)


def sss_loan_transmittal(add):
    """92: the SSS loan file's collections (the procedure remittance.sssLoanRows writes them into this
    program's work rows, the file's order kept), with the loan type ("S" salary, "C" calamity), the loan's
    date and principal."""
    inner = ("SELECT w.Empnum, w.RowNo AS SequenceNum, w.PayrollDate AS PeriodDate, w.Amount AS AmountPaid,"
             " NULLIF(w.Description, '') AS LoanDate, w.Rate AS Principal, w.Code AS LoanType,"
             " w.SortKey AS FileOrder FROM tbpReportWork w WHERE w.WorkKey = :WorkKey")
    sel = on_employee(inner, "e.GSNumber, a.SequenceNum, a.PeriodDate, a.AmountPaid, a.LoanDate, a.Principal,"
                             " a.LoanType, a.FileOrder")
    columns = EMP_COLUMNS + ["GSNumber", "SequenceNum:n", "PeriodDate:d", "AmountPaid:a", "LoanDate:d", "Principal:a",
                             "LoanType", "FileOrder"]
    cols = [Col("SSS NO.", "GSNumber", 75), Col("EMPLOYEE NAME", "EmployeeName", 170), Col("TYPE", "LoanType", 30),
            Col("LOAN DATE", "LoanDate", 60, "date"), Col("PRINCIPAL", "Principal", 70, "amount", total=False),
            Col("PERIOD", "PeriodDate", 60, "date"), Col("AMOUNT PAID", "AmountPaid", 75, "amount")]
    t = listing(cols, sel, columns, ["FileOrder"], signed=True, scope=FILE_SCOPE, procedure="remittance.sssLoanRows",
                count="SequenceNum", header_lines=[employer_numbers()], report_total_label="TOTAL")
    relabel_count(t, "record(s)")
    add("SSSLoanTransmittal.rpt", t)


def longevity_bank_transmittal(add):
    """162: the longevity pay credited to the bank accounts: per employee paid by bank with a positive
    longevity pay paid by bank in the dates chosen (else the payroll date), as the bank file holds it."""
    inner = ("SELECT l.Empnum, SUM(l.Amount) AS Amount FROM tbpLongevityPay l"
             " WHERE l.PayrollDate BETWEEN :DateFrom AND :DateTo AND l.IsCash = 0 GROUP BY l.Empnum")
    account = ("(SELECT s.BankAccount FROM tbcCompanySetup s WHERE s.Code = COALESCE(NULLIF(CAST(:CompanyCode AS TEXT), ''),"
               " (SELECT MIN(s2.Code) FROM tbcCompanySetup s2)))")
    sel = on_employee(inner, "e.BankAccount, a.Amount, " + account + " AS CompanyAccount",
                      "e.IsCash = 0 AND a.Amount > 0")
    columns = EMP_COLUMNS + ["BankAccount", "Amount:a", "CompanyAccount"]
    cols = [Col("ACCOUNT NO.", "BankAccount", 110), Col("EMP. NO.", "Empnum", 60),
            Col("NAME OF EMPLOYEE", "EmployeeName", 230), Col("AMOUNT", "Amount", 100, "amount")]
    account_line = [text_item("Company account:", 0, 0, 75), field_item("CompanyAccount", 75, 0, 150),
                    text_item("Payroll date(s):", 260, 0, 70, visibleWhen={"param": 15}),
                    {"param": 15, "x": 330, "y": 0, "w": 55, "h": 10, "visibleWhen": {"param": 15}},
                    text_item("to", 385, 0, 12, visibleWhen={"param": 16}),
                    {"param": 16, "x": 397, "y": 0, "w": 55, "h": 10, "visibleWhen": {"param": 16}}]
    t = listing(cols, sel, columns, A2Z, signed=True, scope=FILE_SCOPE, header_lines=[account_line],
                report_total_label="TOTAL")
    drop_period_text(t)
    add("LongevityBankTransmittal.rpt", t)


def build(add):
    sss_transmittal(add)
    sss_loan_transmittal(add)
    longevity_bank_transmittal(add)
