-- Session and settings: the company profile with its period state, the government tables written
-- by the profile's row writers (SSS, PhilHealth, withholding and annual tax), the annual tax figures,
-- the 24 look-up code tables, and the period and year-end history.
--
-- Conventions of every payroll migration: codes and keys are stored upper-case and trimmed (checked
-- here, normalised by the database layer); text is NOT NULL DEFAULT '' unless NULL means something;
-- amounts are NUMERIC(18,4) NOT NULL DEFAULT 0; flags are INTEGER 0/1; a NULL date means "no date".

-- Company profile, one row per company. Columns follow the save order of sp_SaveCompanyProfile.
CREATE TABLE tbcCompanySetup (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code))),
    CompanyName TEXT NOT NULL DEFAULT '',
    SalTableDate {{DATE}} {{DATECHECK(SalTableDate)}},
    TaxTableDate {{DATE}} {{DATECHECK(TaxTableDate)}},
    OICPersonnel TEXT NOT NULL DEFAULT '',
    PayrollDate {{DATE}} {{DATECHECK(PayrollDate)}},
    PreviousDate {{DATE}} {{DATECHECK(PreviousDate)}},
    AnnualYear {{DATE}} {{DATECHECK(AnnualYear)}},
    AttendanceDate {{DATE}} {{DATECHECK(AttendanceDate)}},
    Street TEXT NOT NULL DEFAULT '',
    Barangay TEXT NOT NULL DEFAULT '',
    ZIPCode TEXT NOT NULL DEFAULT '' CHECK (ZIPCode = UPPER(TRIM(ZIPCode))),
    Country TEXT NOT NULL DEFAULT '',
    PayrollMaster TEXT NOT NULL DEFAULT '',
    Administrator TEXT NOT NULL DEFAULT '',
    TIN TEXT NOT NULL DEFAULT '',
    GSIS TEXT NOT NULL DEFAULT '',
    Pagibig TEXT NOT NULL DEFAULT '',
    BankAccount TEXT NOT NULL DEFAULT '',
    TaxCycle TEXT NOT NULL DEFAULT '' CHECK (TaxCycle = UPPER(TRIM(TaxCycle))),
    GSISCycle TEXT NOT NULL DEFAULT '' CHECK (GSISCycle = UPPER(TRIM(GSISCycle))),
    PagibigCycle TEXT NOT NULL DEFAULT '' CHECK (PagibigCycle = UPPER(TRIM(PagibigCycle))),
    BonusCycle TEXT NOT NULL DEFAULT '' CHECK (BonusCycle = UPPER(TRIM(BonusCycle))),
    BonusFirstDate {{DATE}} {{DATECHECK(BonusFirstDate)}},
    BonusSecondDate {{DATE}} {{DATECHECK(BonusSecondDate)}},
    BankCode TEXT NOT NULL DEFAULT '' CHECK (BankCode = UPPER(TRIM(BankCode))),
    BankAddress TEXT NOT NULL DEFAULT '',
    YearDays NUMERIC(18,4) NOT NULL DEFAULT 0,
    DayHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    PayrollDate2 {{DATE}} {{DATECHECK(PayrollDate2)}},
    DataEntryStatus INTEGER NOT NULL DEFAULT 0 CHECK (DataEntryStatus IN (0, 1)),
    DataProcessStatus INTEGER NOT NULL DEFAULT 0 CHECK (DataProcessStatus IN (0, 1)),
    AccumulationStatus INTEGER NOT NULL DEFAULT 0 CHECK (AccumulationStatus IN (0, 1)),
    YearEndStatus INTEGER NOT NULL DEFAULT 0 CHECK (YearEndStatus IN (0, 1)),
    ATMDiskPath TEXT NOT NULL DEFAULT '',
    R3DiskPath TEXT NOT NULL DEFAULT '',
    PagibigDiskPath TEXT NOT NULL DEFAULT '',
    SSSLoanDiskPath TEXT NOT NULL DEFAULT '',
    AlphalistDiskPath TEXT NOT NULL DEFAULT '',
    IsFirstHalf INTEGER NOT NULL DEFAULT 1 CHECK (IsFirstHalf IN (0, 1)),
    DataEntryStatus2 INTEGER NOT NULL DEFAULT 0 CHECK (DataEntryStatus2 IN (0, 1)),
    DataProcessStatus2 INTEGER NOT NULL DEFAULT 0 CHECK (DataProcessStatus2 IN (0, 1)),
    AccumulationStatus2 INTEGER NOT NULL DEFAULT 0 CHECK (AccumulationStatus2 IN (0, 1)),
    PreviousDate2 {{DATE}} {{DATECHECK(PreviousDate2)}},
    IsSameHalf INTEGER NOT NULL DEFAULT 0 CHECK (IsSameHalf IN (0, 1)),
    IsProjectedTax INTEGER NOT NULL DEFAULT 0 CHECK (IsProjectedTax IN (0, 1)),
    IsTaxDueActual INTEGER NOT NULL DEFAULT 0 CHECK (IsTaxDueActual IN (0, 1)),
    ReportSignatory1 TEXT NOT NULL DEFAULT '',
    ReportSignatory2 TEXT NOT NULL DEFAULT '',
    ReportSignatory3 TEXT NOT NULL DEFAULT '',
    ReportSignatory4 TEXT NOT NULL DEFAULT '',
    ReportSignatory5 TEXT NOT NULL DEFAULT '',
    ReportSignatory6 TEXT NOT NULL DEFAULT '',
    ReportSignatory7 TEXT NOT NULL DEFAULT '',
    ReportSignatory8 TEXT NOT NULL DEFAULT '',
    ReportSignatory9 TEXT NOT NULL DEFAULT '',
    ReportSignatory10 TEXT NOT NULL DEFAULT '',
    ContactNumber1 TEXT NOT NULL DEFAULT '',
    ContactNumber2 TEXT NOT NULL DEFAULT '',
    PHIC TEXT NOT NULL DEFAULT '',
    Others TEXT NOT NULL DEFAULT '',
    IsPagComputed INTEGER NOT NULL DEFAULT 0 CHECK (IsPagComputed IN (0, 1)),
    AnnualStart {{DATE}} {{DATECHECK(AnnualStart)}},
    AnnualEnd {{DATE}} {{DATECHECK(AnnualEnd)}},
    MonthDays NUMERIC(18,4) NOT NULL DEFAULT 0,
    BonusMonths NUMERIC(18,4) NOT NULL DEFAULT 1,
    ProcessBonus INTEGER NOT NULL DEFAULT 0 CHECK (ProcessBonus IN (0, 1)),
    MasteralRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RetroDaily NUMERIC(18,4) NOT NULL DEFAULT 0,
    RetroMonthly NUMERIC(18,4) NOT NULL DEFAULT 0,
    RetroCount TEXT NOT NULL DEFAULT '',
    RetroStart {{DATE}} {{DATECHECK(RetroStart)}},
    RetroEnd {{DATE}} {{DATECHECK(RetroEnd)}},
    RetroApply {{DATE}} {{DATECHECK(RetroApply)}},
    RetroAsWhole INTEGER NOT NULL DEFAULT 0 CHECK (RetroAsWhole IN (0, 1)),
    SchedDate {{DATE}} {{DATECHECK(SchedDate)}},
    CutOffDate {{DATE}} {{DATECHECK(CutOffDate)}},
    YearDays2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    MonthDays2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    DayHours2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    IsLatePayroll INTEGER NOT NULL DEFAULT 0 CHECK (IsLatePayroll IN (0, 1)),
    LatePayrollAdjBasis {{DATE}} {{DATECHECK(LatePayrollAdjBasis)}},
    RowVersion INTEGER NOT NULL DEFAULT 1,
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- SSS contribution brackets of each schedule (effectivity) date. The provident-fund parts and the
-- salary credits follow the original's fixed columns: MonthlySalaryCredit is the bracket's monthly
-- salary credit (MSC), MPFSalaryCredit the part of it that goes to the provident fund (the regular
-- part is the difference). The run writes the MSC on the SSS lines and the reports print it.
CREATE TABLE tbcSSSTable (
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    Bracket INTEGER NOT NULL,
    RangeFrom NUMERIC(18,4) NOT NULL DEFAULT 0,
    RangeTo NUMERIC(18,4) NOT NULL DEFAULT 0,
    PersonalShare NUMERIC(18,4) NOT NULL DEFAULT 0,
    EmployerShare NUMERIC(18,4) NOT NULL DEFAULT 0,
    ECC NUMERIC(18,4) NOT NULL DEFAULT 0,
    TotalShare NUMERIC(18,4) NOT NULL DEFAULT 0,
    PersonalMPF NUMERIC(18,4) NOT NULL DEFAULT 0,
    EmployerMPF NUMERIC(18,4) NOT NULL DEFAULT 0,
    MonthlySalaryCredit NUMERIC(18,4) NOT NULL DEFAULT 0,
    MPFSalaryCredit NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (SchedDate, Bracket)
);

-- PhilHealth brackets. PremiumRate > 0: salary x rate within the bracket's range, shared equally;
-- otherwise the fixed shares of the bracket.
CREATE TABLE tbcMedicareTable (
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    Bracket INTEGER NOT NULL,
    RangeFrom NUMERIC(18,4) NOT NULL DEFAULT 0,
    RangeTo NUMERIC(18,4) NOT NULL DEFAULT 0,
    PersonalShare NUMERIC(18,4) NOT NULL DEFAULT 0,
    EmployerShare NUMERIC(18,4) NOT NULL DEFAULT 0,
    TotalShare NUMERIC(18,4) NOT NULL DEFAULT 0,
    PremiumRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (SchedDate, Bracket)
);

-- Annual income-tax table: Amount is the fixed tax at RangeFrom, Rate (a fraction) applies to the excess.
CREATE TABLE tbcTaxTableAnnual (
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    RangeFrom NUMERIC(18,4) NOT NULL DEFAULT 0,
    RangeTo NUMERIC(18,4) NOT NULL DEFAULT 0,
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (SchedDate, RangeFrom)
);

-- Withholding-tax table per pay cycle, schedule and tax code: GroupN is the compensation level at
-- which column N starts (the fixed tax and rate of each column are rows of tbcTaxRange).
CREATE TABLE tbcTaxTable (
    PayCycle TEXT NOT NULL CHECK (PayCycle = UPPER(TRIM(PayCycle))),
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code))),
    Group1 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group4 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group5 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group6 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group7 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group8 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group9 NUMERIC(18,4) NOT NULL DEFAULT 0,
    Group10 NUMERIC(18,4) NOT NULL DEFAULT 0,
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    Exemption NUMERIC(18,4) NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    Status TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (PayCycle, SchedDate, Code)
);

-- Annual tax figures per employee and year: kind 1 actual, 2 computed, 3 adjustment typed by the clerk.
CREATE TABLE tbpAnnualTax (
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    TaxYear INTEGER NOT NULL,
    Kind INTEGER NOT NULL CHECK (Kind IN (1, 2, 3)),
    NonTaxable13thMonth NUMERIC(18,4) NOT NULL DEFAULT 0,
    Taxable13thMonth NUMERIC(18,4) NOT NULL DEFAULT 0,
    BasicDeds NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxableIncome NUMERIC(18,4) NOT NULL DEFAULT 0,
    NonTaxableIncome NUMERIC(18,4) NOT NULL DEFAULT 0,
    HealthInsurance NUMERIC(18,4) NOT NULL DEFAULT 0,
    Exemption NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxDue NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxJanNov NUMERIC(18,4) NOT NULL DEFAULT 0,
    PaidForDec NUMERIC(18,4) NOT NULL DEFAULT 0,
    Refund NUMERIC(18,4) NOT NULL DEFAULT 0,
    WithHeldAdjust NUMERIC(18,4) NOT NULL DEFAULT 0,
    Final INTEGER NOT NULL DEFAULT 0 CHECK (Final IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (Empnum, TaxYear, Kind)
);

-- The look-up code tables. Common shape: Code (upper-case key), Description, Status 1 offered in pick
-- lists / 0 kept only for old rows, UpdatedBy, UpdatedAt; then the table's own columns.
CREATE TABLE tbcDepartment (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode)))
);

CREATE TABLE tbcPosition (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    SalaryGrade TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tbcPayCycle (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    PeriodsPerYear INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbcReportGroup (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    ExcludeTag TEXT NOT NULL DEFAULT '' CHECK (ExcludeTag = UPPER(TRIM(ExcludeTag)))
);

CREATE TABLE tbcGender (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcCivilStatus (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcZipCode (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    Province TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tbcEmployeeStatus (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    IsActive INTEGER NOT NULL DEFAULT 1 CHECK (IsActive IN (0, 1))
);

CREATE TABLE tbcEmploymentType (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcEmploymentMode (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcServiceRemarks (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- LeaveKind: 'V' vacation, 'S' sick, '' other (drives the leave balance checks).
CREATE TABLE tbcLeaveCode (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    LeaveKind TEXT NOT NULL DEFAULT '' CHECK (LeaveKind IN ('V', 'S', ''))
);

CREATE TABLE tbcSection (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    DepartmentCode TEXT NOT NULL DEFAULT '' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode)))
);

CREATE TABLE tbcBloodType (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcReligion (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcNationality (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcIQRating (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcSkill (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcOffense (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcRelationship (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcBank (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    BankAddress TEXT NOT NULL DEFAULT '',
    ATMFormat TEXT NOT NULL DEFAULT ''
);

-- Holidays: Code is the date as "yyyyMMdd"; HolidayType 'L' legal (regular) or 'S' special.
CREATE TABLE tbcHoliday (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}},
    HolidayDate {{DATE}} {{DATECHECK(HolidayDate)}},
    HolidayType TEXT NOT NULL DEFAULT '' CHECK (HolidayType IN ('L', 'S', ''))
);

CREATE TABLE tbcContactType (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE TABLE tbcSchool (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- State and log of each payroll period ('' company on single-company sites). Half: 'F' first,
-- 'S' second, 'M' a monthly period (stored under its first-half date).
CREATE TABLE tbhPayrollPeriod (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Half TEXT NOT NULL DEFAULT '' CHECK (Half IN ('F', 'S', 'M', '')),
    OpenedAt {{TS}},
    AccumulatedAt {{TS}},
    AccumulatedBy TEXT NOT NULL DEFAULT '' CHECK (AccumulatedBy = UPPER(TRIM(AccumulatedBy))),
    AccumCount INTEGER NOT NULL DEFAULT 0,
    LinesCopied INTEGER NOT NULL DEFAULT 0,
    AmountCopied NUMERIC(18,4) NOT NULL DEFAULT 0,
    ClosedAt {{TS}},
    ClosedBy TEXT NOT NULL DEFAULT '' CHECK (ClosedBy = UPPER(TRIM(ClosedBy))),
    PRIMARY KEY (CompanyCode, PeriodDate)
);

-- Closed payroll years with the control totals taken from the year data at the close.
CREATE TABLE tbhYearEnd (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    TaxYear INTEGER NOT NULL,
    ClosedAt {{TS}} DEFAULT {{NOW}},
    ClosedBy TEXT NOT NULL DEFAULT '' CHECK (ClosedBy = UPPER(TRIM(ClosedBy))),
    Employees INTEGER NOT NULL DEFAULT 0,
    GrossComp NUMERIC(18,4) NOT NULL DEFAULT 0,
    TaxWithheld NUMERIC(18,4) NOT NULL DEFAULT 0,
    LinesPurged INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (CompanyCode, TaxYear)
);
