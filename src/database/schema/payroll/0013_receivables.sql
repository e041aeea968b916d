-- Receivables, remittance receipts, special payrolls and special projects. The hospital's own data
-- (patient accounts, official receipts) is imported into local tables; postings made here are handed
-- back by export. A site without the hospital system leaves these tables empty.

-- Employees' patient-account receivables (import). RevenueId 'PY' hospital bill, 'FP' professional fee.
CREATE TABLE tbpHospitalReceivable (
    ReceivableId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    HospNum TEXT NOT NULL DEFAULT '',
    IDNum TEXT NOT NULL DEFAULT '',
    RefNum TEXT NOT NULL DEFAULT '',
    PatientName TEXT NOT NULL DEFAULT '',
    PatientType TEXT NOT NULL DEFAULT '',
    AccountNum TEXT NOT NULL DEFAULT '',
    AdmDate {{DATE}} {{DATECHECK(AdmDate)}},
    DcrDate {{DATE}} {{DATECHECK(DcrDate)}},
    RevenueId TEXT NOT NULL DEFAULT '' CHECK (RevenueId = UPPER(TRIM(RevenueId))),
    PaymentFor TEXT NOT NULL DEFAULT '',
    ItemId TEXT NOT NULL DEFAULT '',
    DoctorName TEXT NOT NULL DEFAULT '',
    Balance NUMERIC(18,4) NOT NULL DEFAULT 0,
    ImportedAt {{TS}} DEFAULT {{NOW}},
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1))
);

CREATE INDEX ix_tbpHospitalReceivable_Empnum ON tbpHospitalReceivable (Empnum);

-- The receivables picker: one row per open receivable.
CREATE VIEW vwReceivables AS
SELECT Empnum AS EmpNum, HospNum, IDNum, RefNum, PatientName, Balance AS Receivables, PatientType,
       AccountNum, DcrDate
FROM tbpHospitalReceivable
WHERE Status = 1 AND Balance > 0;

-- Receivables to deduct from salary on a payroll date; AmountToDeduct is the employee's amount spread
-- over the rows, oldest DcrDate first, each row at most its Receivable.
CREATE TABLE tbhSalaryDeduction (
    DeductionId {{ID}},
    EmpNum TEXT NOT NULL CHECK (EmpNum = UPPER(TRIM(EmpNum)) AND EmpNum <> ''),
    HospNum TEXT NOT NULL DEFAULT '',
    IDNum TEXT NOT NULL DEFAULT '',
    RefNum TEXT NOT NULL DEFAULT '',
    PatientName TEXT NOT NULL DEFAULT '',
    PatientType TEXT NOT NULL DEFAULT '',
    AccountNum TEXT NOT NULL DEFAULT '',
    Receivable NUMERIC(18,4) NOT NULL DEFAULT 0,
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    DcrDate {{DATE}} {{DATECHECK(DcrDate)}},
    AmountToDeduct NUMERIC(18,4) NOT NULL DEFAULT 0,
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (PayrollDate, EmpNum, HospNum, IDNum, RefNum)
);

-- Patient-account deductions of site variant 8, posted to the receivable ledgers after payment.
CREATE TABLE tbpSalaryDeductionPost (
    PostId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    HospNum TEXT NOT NULL DEFAULT '',
    IDNum TEXT NOT NULL DEFAULT '',
    PatientName TEXT NOT NULL DEFAULT '',
    Receivable NUMERIC(18,4) NOT NULL DEFAULT 0,
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    AccountNum TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    RevenueId TEXT NOT NULL DEFAULT '' CHECK (RevenueId = UPPER(TRIM(RevenueId))),
    ItemId TEXT NOT NULL DEFAULT '',
    DoctorName TEXT NOT NULL DEFAULT '',
    PostedToLedger INTEGER NOT NULL DEFAULT 0 CHECK (PostedToLedger IN (0, 1)),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (PayrollDate, Empnum, HospNum, IDNum, AccountNum, ItemId)
);

-- Official receipts of the hospital cashier (import); Class 'Z' is a personnel payment.
CREATE TABLE tbpOfficialReceipt (
    ORNum TEXT NOT NULL PRIMARY KEY,
    Class TEXT NOT NULL DEFAULT '' CHECK (Class = UPPER(TRIM(Class))),
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    ORDate {{DATE}} {{DATECHECK(ORDate)}},
    Payor TEXT NOT NULL DEFAULT ''
);

-- Postings of deducted amounts to the receivable ledgers; Amount comes from tbpSalaryDeductionPost.
CREATE TABLE tbpReceivableLedger (
    LedgerId {{ID}},
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    HospNum TEXT NOT NULL DEFAULT '',
    IDNum TEXT NOT NULL DEFAULT '',
    AccountNum TEXT NOT NULL DEFAULT '',
    ORNum TEXT NOT NULL DEFAULT '',
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    PostedBy TEXT NOT NULL DEFAULT '' CHECK (PostedBy = UPPER(TRIM(PostedBy))),
    PostedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (PayrollDate, HospNum, IDNum, AccountNum, ORNum)
);

-- Remittance receipts per company, remittance code (a pay code, e.g. "302") and reporting month.
-- ORNum is kept as typed.
CREATE TABLE tbpRemittance (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    ReportDate {{DATE}} NOT NULL {{DATECHECK(ReportDate)}},
    ORNum TEXT NOT NULL DEFAULT '',
    RemittanceDate {{DATE}} {{DATECHECK(RemittanceDate)}},
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (CompanyCode, Code, ReportDate)
);

-- Special-project pay sheet: days per project column (Days1-Days50), the deductions, and the
-- gross, deduction and net totals stored by the save.
CREATE TABLE tbpSpecialProjects (
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    DailyRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days1 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days4 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days5 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days6 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days7 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days8 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days9 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days10 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days11 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days12 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days13 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days14 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days15 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days16 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days17 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days18 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days19 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days20 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days21 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days22 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days23 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days24 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days25 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days26 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days27 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days28 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days29 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days30 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days31 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days32 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days33 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days34 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days35 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days36 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days37 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days38 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days39 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days40 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days41 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days42 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days43 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days44 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days45 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days46 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days47 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days48 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days49 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Days50 NUMERIC(18,4) NOT NULL DEFAULT 0,
    NoOfDays NUMERIC(18,4) NOT NULL DEFAULT 0,
    OtherEarnings NUMERIC(18,4) NOT NULL DEFAULT 0,
    HospitalAcct NUMERIC(18,4) NOT NULL DEFAULT 0,
    Canteen NUMERIC(18,4) NOT NULL DEFAULT 0,
    PHILAM NUMERIC(18,4) NOT NULL DEFAULT 0,
    OtherDeductions NUMERIC(18,4) NOT NULL DEFAULT 0,
    GrossPay NUMERIC(18,4) NOT NULL DEFAULT 0,
    TotalDeductions NUMERIC(18,4) NOT NULL DEFAULT 0,
    NetPay NUMERIC(18,4) NOT NULL DEFAULT 0,
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (PayrollDate, Empnum)
);

-- The 50 day columns of the special-project sheet (seeded; the window only updates them).
CREATE TABLE tbpSpecialProjectMaintenance (
    Code INTEGER NOT NULL PRIMARY KEY CHECK (Code BETWEEN 1 AND 50),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 0 CHECK (Status IN (0, 1))
);
