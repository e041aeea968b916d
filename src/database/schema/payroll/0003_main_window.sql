-- Main window and commands: site options, the menu password, the time-keeping period, the menu-key
-- catalogue and the users' rights, the accumulated pay lines of the year history, special payrolls,
-- the projected 13th month, longevity pay and the hand-off of salary deductions.

-- Site options. Property is the option key, stored upper-case; Value is compared whole by its readers.
CREATE TABLE tbcPayrollSetup (
    Property TEXT NOT NULL PRIMARY KEY CHECK (Property = UPPER(TRIM(Property)) AND Property <> ''),
    Value TEXT NOT NULL DEFAULT '',
    Description TEXT NOT NULL DEFAULT ''
);

-- The menu password: one row 'MENUPASSWORD' whose value is an Argon2id string, never the password.
CREATE TABLE tbcsecuritypassword (
    property TEXT NOT NULL PRIMARY KEY CHECK (property = UPPER(TRIM(property)) AND property <> ''),
    value TEXT NOT NULL DEFAULT '',
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- Time-keeping cut-off of the current payroll date, per company. IsUploaded 'Y'/'N'.
CREATE TABLE tbcTimekeepingSettings (
    CompanyCode TEXT NOT NULL PRIMARY KEY CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PayrollDate {{DATE}} {{DATECHECK(PayrollDate)}},
    PeriodStart {{DATE}} {{DATECHECK(PeriodStart)}},
    PeriodEnd {{DATE}} {{DATECHECK(PeriodEnd)}},
    IsUploaded TEXT NOT NULL DEFAULT 'N' CHECK (IsUploaded IN ('Y', 'N')),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- Menu keys of the rights, exactly as written (case-sensitive: "KeyMenuPassSettings" keeps its
-- capital K). Category '1' File, '2' Setup, '3' Activities, '4' Reports, '5' Maintenance.
CREATE TABLE tbcPayrollMenu (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = TRIM(Code) AND Code <> ''),
    Category TEXT NOT NULL CHECK (Category IN ('1', '2', '3', '4', '5')),
    Caption TEXT NOT NULL DEFAULT '',
    SortOrder INTEGER NOT NULL DEFAULT 0
);

-- Menu rights per user: Status '1' allowed, '0' not.
CREATE TABLE tbpPayrollUserSettings (
    UserID TEXT NOT NULL CHECK (UserID = UPPER(TRIM(UserID)) AND UserID <> ''),
    Code TEXT NOT NULL REFERENCES tbcPayrollMenu (Code),
    Status TEXT NOT NULL DEFAULT '0' CHECK (Status IN ('0', '1')),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (UserID, Code)
);

-- Department and report-group scope of each user ('*' = all).
CREATE TABLE tbpPayrollUserRights (
    UserID TEXT NOT NULL CHECK (UserID = UPPER(TRIM(UserID)) AND UserID <> ''),
    DeptCode TEXT NOT NULL DEFAULT '*' CHECK (DeptCode = UPPER(TRIM(DeptCode))),
    ReportGroupCode TEXT NOT NULL DEFAULT '*' CHECK (ReportGroupCode = UPPER(TRIM(ReportGroupCode))),
    Status TEXT NOT NULL DEFAULT '1' CHECK (Status IN ('0', '1')),
    PRIMARY KEY (UserID, DeptCode, ReportGroupCode)
);

-- Payslip files (pay codes) a user may enter per scope. Empnum holds the user code (the original's
-- column name).
CREATE TABLE tbcPayslipFileRights (
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    DepartmentCode TEXT NOT NULL DEFAULT '*' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode))),
    ReportGroupCode TEXT NOT NULL DEFAULT '*' CHECK (ReportGroupCode = UPPER(TRIM(ReportGroupCode))),
    PayslipFile TEXT NOT NULL CHECK (PayslipFile = UPPER(TRIM(PayslipFile)) AND PayslipFile <> ''),
    PRIMARY KEY (Empnum, DepartmentCode, ReportGroupCode, PayslipFile)
);

-- Accumulated pay lines, the year history: the columns and keys of tbpDataMonth. Source adds 'S'
-- (special payroll) and 'L' (longevity pay) posted by the accumulation.
CREATE TABLE tbpDataYear (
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

CREATE INDEX ix_tbpDataYear_Empnum_PayrollDate ON tbpDataYear (Empnum, PayrollDate);

CREATE INDEX ix_tbpDataYear_PayrollDate_Code ON tbpDataYear (PayrollDate, Code);

CREATE INDEX ix_tbpDataYear_CompanyCode_PeriodDate ON tbpDataYear (CompanyCode, PeriodDate);

-- Special payroll amounts (13th month "505", RATA "204", bonuses). Source 'C' computed, 'M' typed.
-- Instalment: 0 single payment, 1 and 2 the two instalments of bonus cycle "SA".
CREATE TABLE tbpSpecialPayroll (
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Source TEXT NOT NULL DEFAULT 'M' CHECK (Source IN ('C', 'M')),
    BasisAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxableAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxWithheld NUMERIC(18,4) NOT NULL DEFAULT 0,
    NetAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Instalment INTEGER NOT NULL DEFAULT 0 CHECK (Instalment IN (0, 1, 2)),
    PostedPeriodDate {{DATE}} {{DATECHECK(PostedPeriodDate)}},
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (Code, PayrollDate, Empnum)
);

CREATE INDEX ix_tbpSpecialPayroll_PayrollDate_Code ON tbpSpecialPayroll (PayrollDate, Code);

-- Projected 13th month per employee, year and half ('F', 'S' or '' for the whole year).
CREATE TABLE tbpProjected13thMonth (
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayYear INTEGER NOT NULL,
    Half TEXT NOT NULL DEFAULT '' CHECK (Half IN ('F', 'S', '')),
    BasicToDate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RemainingMonths NUMERIC(18,4) NOT NULL DEFAULT 0,
    ProjectedBasic NUMERIC(18,4) NOT NULL DEFAULT 0,
    ProjectedAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    ComputedBy TEXT NOT NULL DEFAULT '' CHECK (ComputedBy = UPPER(TRIM(ComputedBy))),
    ComputedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (Empnum, PayYear, Half)
);

-- Longevity pay of a payroll date, written by the longevity run; PostedPeriodDate is set when the
-- accumulation posts the amount into the year data.
CREATE TABLE tbpLongevityPay (
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    LongevityDate {{DATE}} {{DATECHECK(LongevityDate)}},
    ActiveSteps INTEGER NOT NULL DEFAULT 0,
    Percentage NUMERIC(18,4) NOT NULL DEFAULT 0,
    BaseRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    IsCash INTEGER NOT NULL DEFAULT 0 CHECK (IsCash IN (0, 1)),
    PostedPeriodDate {{DATE}} {{DATECHECK(PostedPeriodDate)}},
    ProcessedBy TEXT NOT NULL DEFAULT '' CHECK (ProcessedBy = UPPER(TRIM(ProcessedBy))),
    ProcessedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (PayrollDate, Empnum)
);

-- Salary deductions handed to the hospital's receivables system; a repeated upload replaces its rows.
CREATE TABLE tbhSalaryDeductionUpload (
    UploadId {{ID}},
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    HospNum TEXT NOT NULL DEFAULT '',
    IDNum TEXT NOT NULL DEFAULT '',
    RefNum TEXT NOT NULL DEFAULT '',
    AccountNum TEXT NOT NULL DEFAULT '',
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    UploadedBy TEXT NOT NULL DEFAULT '' CHECK (UploadedBy = UPPER(TRIM(UploadedBy))),
    UploadedAt {{TS}} DEFAULT {{NOW}},
    Acknowledged INTEGER NOT NULL DEFAULT 0 CHECK (Acknowledged IN (0, 1)),
    UNIQUE (PayrollDate, Empnum, AccountNum)
);
