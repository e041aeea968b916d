-- Payroll run: the processed pay lines of the open periods, net pay per employee and date, the
-- absorption order of deductions, projected tax, retro differentials and the collections of
-- standing items.

-- Processed pay lines, one per payroll date, employee, code and department charged. PeriodDate is
-- the company period of the half that paid the line; Source 'R' run, 'T' retro, 'M' manual entry,
-- 'A' adjustment, 'X' recompute-others, 'Y' year-end tax adjustment.
CREATE TABLE tbpDataMonth (
    LineId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    DepartmentCode TEXT NOT NULL DEFAULT '' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode))),
    SectionCode TEXT NOT NULL DEFAULT '' CHECK (SectionCode = UPPER(TRIM(SectionCode))),
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Adjustment NUMERIC(18,4) NOT NULL DEFAULT 0,
    Active INTEGER NOT NULL DEFAULT 1 CHECK (Active IN (0, 1)),
    Days NUMERIC(18,4) NOT NULL DEFAULT 0,
    Hours NUMERIC(18,4) NOT NULL DEFAULT 0,
    Minutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Half TEXT NOT NULL DEFAULT '' CHECK (Half IN ('F', 'S', '')),
    Source TEXT NOT NULL DEFAULT 'R' CHECK (Source IN ('R', 'T', 'M', 'A', 'X', 'Y', 'S', 'L')),
    ORNum TEXT NOT NULL DEFAULT 'AUTO',
    IsCash INTEGER NOT NULL DEFAULT 0 CHECK (IsCash IN (0, 1)),
    ReportGroupCode TEXT NOT NULL DEFAULT '' CHECK (ReportGroupCode = UPPER(TRIM(ReportGroupCode))),
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (PayrollDate, Empnum, Code, DepartmentCode)
);

CREATE INDEX ix_tbpDataMonth_Empnum_PayrollDate ON tbpDataMonth (Empnum, PayrollDate);

CREATE INDEX ix_tbpDataMonth_PayrollDate_Code ON tbpDataMonth (PayrollDate, Code);

CREATE INDEX ix_tbpDataMonth_CompanyCode_PeriodDate ON tbpDataMonth (CompanyCode, PeriodDate);

-- Net pay per employee and payroll date: active earning lines less active deduction lines; report
-- items and employer shares do not count, nor do the cash lines of manual entry. LinkNum carries the
-- employee number (the name under which the processed-data window queries it).
CREATE VIEW vwNetPay AS
SELECT m.Empnum AS LinkNum,
       m.Empnum AS Empnum,
       m.PayrollDate AS PayrollDate,
       SUM(CASE WHEN b.PayType = 'E' THEN m.Amount ELSE 0 END) AS GrossPay,
       SUM(CASE WHEN b.PayType = 'D' THEN m.Amount ELSE 0 END) AS TotalDeductions,
       SUM(CASE WHEN b.PayType = 'E' THEN m.Amount WHEN b.PayType = 'D' THEN -m.Amount ELSE 0 END) AS NetPay
FROM tbpDataMonth m
JOIN tbpBuildPayroll b ON b.Code = m.Code
WHERE m.Active = 1
GROUP BY m.Empnum, m.PayrollDate;

-- The order in which deductions absorb a negative net pay (Position 1 first).
CREATE TABLE tbpNegativeNetpayHierarchy (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Position INTEGER NOT NULL UNIQUE
);

-- The one settings row (key 1) of the projected-tax run. CurrentHalf '1' first, '2' second.
CREATE TABLE tbpProjectedTaxSettings (
    SettingsKey INTEGER NOT NULL PRIMARY KEY CHECK (SettingsKey = 1),
    PeriodsLeft_Monthly NUMERIC(18,4) NOT NULL DEFAULT 0,
    PeriodsLeft_Semi NUMERIC(18,4) NOT NULL DEFAULT 0,
    Payrolldate {{DATE}} {{DATECHECK(Payrolldate)}},
    ReportGroup TEXT NOT NULL DEFAULT '' CHECK (ReportGroup = UPPER(TRIM(ReportGroup))),
    CurrentHalf TEXT NOT NULL DEFAULT '1' CHECK (CurrentHalf IN ('1', '2')),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- Projected-tax results per payroll date and employee.
CREATE TABLE tbpProjectedTax (
    Payrolldate {{DATE}} NOT NULL {{DATECHECK(Payrolldate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    Half TEXT NOT NULL DEFAULT '' CHECK (Half IN ('F', 'S', '')),
    TaxableToDate NUMERIC(18,4) NOT NULL DEFAULT 0,
    ProjectedTaxable NUMERIC(18,4) NOT NULL DEFAULT 0,
    AnnualTaxDue NUMERIC(18,4) NOT NULL DEFAULT 0,
    WithheldToDate NUMERIC(18,4) NOT NULL DEFAULT 0,
    PeriodsLeft NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxPerPeriod NUMERIC(18,4) NOT NULL DEFAULT 0,
    ProcessedBy TEXT NOT NULL DEFAULT '' CHECK (ProcessedBy = UPPER(TRIM(ProcessedBy))),
    ProcessedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (Payrolldate, Empnum)
);

-- Retro differentials: Kind 'R' rate retro, 'C' CBA retro; one row per past period (and code)
-- recomputed, paid on RetroApply.
CREATE TABLE tbpRetroDetail (
    RetroId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    RetroApply {{DATE}} NOT NULL {{DATECHECK(RetroApply)}},
    Kind TEXT NOT NULL CHECK (Kind IN ('R', 'C')),
    PeriodDate {{DATE}} {{DATECHECK(PeriodDate)}},
    Code TEXT NOT NULL DEFAULT '' CHECK (Code = UPPER(TRIM(Code))),
    OldRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    NewRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    OldAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    NewAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Difference NUMERIC(18,4) NOT NULL DEFAULT 0,
    ProcessedBy TEXT NOT NULL DEFAULT '' CHECK (ProcessedBy = UPPER(TRIM(ProcessedBy))),
    ProcessedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbpRetroDetail_RetroApply_Empnum ON tbpRetroDetail (RetroApply, Empnum);

-- Collections of standing items per payroll date: Status 'P' processed (replaced by a re-run),
-- 'A' accumulated (posted); Source 'R' run, 'M' manual. No cascade: the history stays, and a store
-- entry with collections cannot be deleted.
CREATE TABLE tbhStorePayment (
    SequenceNum {{IDREF}} NOT NULL REFERENCES tbpEmployeeStore (SequenceNum),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Status TEXT NOT NULL DEFAULT 'P' CHECK (Status IN ('P', 'A')),
    Source TEXT NOT NULL DEFAULT 'R' CHECK (Source IN ('R', 'M')),
    PRIMARY KEY (SequenceNum, PayrollDate)
);

CREATE INDEX ix_tbhStorePayment_Empnum_Code ON tbhStorePayment (Empnum, Code);

CREATE INDEX ix_tbhStorePayment_PeriodDate ON tbhStorePayment (PeriodDate);
