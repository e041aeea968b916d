-- Adjustments after processing: the cash-paid lines of manual entry (month and year) and the
-- adjustments recorded on processed lines.

-- Cash-paid lines of manual entry: the columns and keys of tbpDataMonth / tbpDataYear; ORNum holds the
-- O.R. number typed and IsCash is 1.
CREATE TABLE tbpDataMonth_Cash (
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
    ORNum TEXT NOT NULL DEFAULT '',
    IsCash INTEGER NOT NULL DEFAULT 1 CHECK (IsCash IN (0, 1)),
    ReportGroupCode TEXT NOT NULL DEFAULT '' CHECK (ReportGroupCode = UPPER(TRIM(ReportGroupCode))),
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (PayrollDate, Empnum, Code, DepartmentCode)
);

CREATE INDEX ix_tbpDataMonth_Cash_Empnum_PayrollDate ON tbpDataMonth_Cash (Empnum, PayrollDate);

CREATE INDEX ix_tbpDataMonth_Cash_PayrollDate_Code ON tbpDataMonth_Cash (PayrollDate, Code);

CREATE INDEX ix_tbpDataMonth_Cash_CompanyCode_PeriodDate ON tbpDataMonth_Cash (CompanyCode, PeriodDate);

CREATE TABLE tbpDataYear_Cash (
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
    ORNum TEXT NOT NULL DEFAULT '',
    IsCash INTEGER NOT NULL DEFAULT 1 CHECK (IsCash IN (0, 1)),
    ReportGroupCode TEXT NOT NULL DEFAULT '' CHECK (ReportGroupCode = UPPER(TRIM(ReportGroupCode))),
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (PayrollDate, Empnum, Code, DepartmentCode)
);

CREATE INDEX ix_tbpDataYear_Cash_Empnum_PayrollDate ON tbpDataYear_Cash (Empnum, PayrollDate);

CREATE INDEX ix_tbpDataYear_Cash_PayrollDate_Code ON tbpDataYear_Cash (PayrollDate, Code);

CREATE INDEX ix_tbpDataYear_Cash_CompanyCode_PeriodDate ON tbpDataYear_Cash (CompanyCode, PeriodDate);

-- Adjustments typed on processed lines (signed change of the line's amount); a re-run re-applies the
-- active ones when asked and sets Active 0 on those it does not.
CREATE TABLE tbpPayrollAdjustment (
    AdjustmentId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Adjustment NUMERIC(18,4) NOT NULL DEFAULT 0,
    Active INTEGER NOT NULL DEFAULT 1 CHECK (Active IN (0, 1)),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbpPayrollAdjustment_PayrollDate_Empnum_Code ON tbpPayrollAdjustment (PayrollDate, Empnum, Code);
