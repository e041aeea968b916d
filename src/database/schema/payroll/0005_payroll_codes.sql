-- Payroll codes and government tables: the build file (catalogue of pay codes), the range rows of
-- the withholding-tax table, the salary grades, the roles that tell the computation which code plays
-- which statutory part, the Pag-IBIG brackets and the dated statutory constants.

-- The build file. Letter columns:
--   ClassType  X none, A allowance, B basic deduction, C employer share, D other deduction,
--              E other earning, I insurance, L loan, V leave, W work load
--   TaxType    X none, T taxable, N non-taxable
--   PayType    X none, E earning, D deduction, R report item, S employer share
--   WorkType   X none, A attendance, C computed, J adjustment, O overtime, N night differential,
--              V leave, W work load
--   PayScheme  B both halves, F first half, S second half ('' reads as B)
-- Department ... EmploymentType are applicability filters ('' = every employee).
CREATE TABLE tbpBuildPayroll (
    Code TEXT NOT NULL PRIMARY KEY CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    ShortName TEXT NOT NULL DEFAULT '',
    ClassType TEXT NOT NULL DEFAULT 'X' CHECK (ClassType IN ('X', 'A', 'B', 'C', 'D', 'E', 'I', 'L', 'V', 'W')),
    TaxType TEXT NOT NULL DEFAULT 'X' CHECK (TaxType IN ('X', 'T', 'N')),
    PayType TEXT NOT NULL DEFAULT 'X' CHECK (PayType IN ('X', 'E', 'D', 'R', 'S')),
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    EmployerRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Maximum NUMERIC(18,4) NOT NULL DEFAULT 0,
    Status TEXT NOT NULL DEFAULT '1' CHECK (Status IN ('0', '1')),
    WorkType TEXT NOT NULL DEFAULT 'X' CHECK (WorkType IN ('X', 'A', 'C', 'J', 'O', 'N', 'V', 'W')),
    PayScheme TEXT NOT NULL DEFAULT 'B' CHECK (PayScheme IN ('B', 'F', 'S', '')),
    In13thMonth TEXT NOT NULL DEFAULT '0' CHECK (In13thMonth IN ('0', '1')),
    Minimum NUMERIC(18,4) NOT NULL DEFAULT 0,
    ReportType TEXT NOT NULL DEFAULT 'X' CHECK (ReportType = UPPER(TRIM(ReportType))),
    JournalGroup TEXT NOT NULL DEFAULT '' CHECK (JournalGroup = UPPER(TRIM(JournalGroup))),
    Department TEXT NOT NULL DEFAULT '' CHECK (Department = UPPER(TRIM(Department))),
    Position TEXT NOT NULL DEFAULT '' CHECK (Position = UPPER(TRIM(Position))),
    Section TEXT NOT NULL DEFAULT '' CHECK (Section = UPPER(TRIM(Section))),
    Division TEXT NOT NULL DEFAULT '' CHECK (Division = UPPER(TRIM(Division))),
    EmploymentNature TEXT NOT NULL DEFAULT '' CHECK (EmploymentNature = UPPER(TRIM(EmploymentNature))),
    SalaryScheme TEXT NOT NULL DEFAULT '' CHECK (SalaryScheme = UPPER(TRIM(SalaryScheme))),
    EmploymentType TEXT NOT NULL DEFAULT '' CHECK (EmploymentType = UPPER(TRIM(EmploymentType))),
    TakenToVoucher TEXT NOT NULL DEFAULT '0' CHECK (TakenToVoucher IN ('0', '1')),
    AddRate1 NUMERIC(18,4) NOT NULL DEFAULT 0,
    AddRate2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    AddRate3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    AddRate4 NUMERIC(18,4) NOT NULL DEFAULT 0,
    InRetroComputation TEXT NOT NULL DEFAULT '0' CHECK (InRetroComputation IN ('0', '1')),
    InProjectedTax INTEGER NOT NULL DEFAULT 0 CHECK (InProjectedTax IN (0, 1)),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbpBuildPayroll_ClassType_Status ON tbpBuildPayroll (ClassType, Status);

-- Range rows of the withholding-tax table: for column GroupNum (1-8) of a pay cycle and schedule,
-- Amount is the fixed tax at the start of the column and Percentage the rate (a fraction) of the
-- excess. The levels at which the columns start are the GroupN columns of tbcTaxTable.
CREATE TABLE tbcTaxRange (
    PayCycle TEXT NOT NULL CHECK (PayCycle = UPPER(TRIM(PayCycle))),
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    GroupNum INTEGER NOT NULL CHECK (GroupNum BETWEEN 1 AND 8),
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Percentage NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (PayCycle, SchedDate, GroupNum)
);

-- Monthly salary of each grade and step of a salary schedule.
CREATE TABLE tbcSalaryTable (
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    Grade INTEGER NOT NULL,
    Step INTEGER NOT NULL CHECK (Step BETWEEN 1 AND 8),
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (SchedDate, Grade, Step)
);

-- Which build code plays which statutory or computed role (a role may have several codes, a code
-- several roles). Procedures find codes by meaning through this table, never by number.
CREATE TABLE tbcPayCodeRole (
    Role TEXT NOT NULL CHECK (Role = UPPER(TRIM(Role)) AND Role <> ''),
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    Description TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (Role, Code)
);

CREATE INDEX ix_tbcPayCodeRole_Code ON tbcPayCodeRole (Code);

-- Pag-IBIG contribution brackets of the monthly fund salary: rates are fractions (0.02 = 2 %) of the
-- fund salary capped at FundSalaryCap.
CREATE TABLE tbcPagibigTable (
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    Bracket INTEGER NOT NULL,
    RangeFrom NUMERIC(18,4) NOT NULL DEFAULT 0,
    RangeTo NUMERIC(18,4) NOT NULL DEFAULT 0,
    PersonalRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    EmployerRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    FundSalaryCap NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (SchedDate, Bracket)
);

-- Statutory amounts by effectivity date (e.g. BENEFITS_CEILING); a reader takes the row of the
-- latest SchedDate on or before the date it needs.
CREATE TABLE tbcStatutoryConstant (
    Name TEXT NOT NULL CHECK (Name = UPPER(TRIM(Name)) AND Name <> ''),
    SchedDate {{DATE}} NOT NULL {{DATECHECK(SchedDate)}},
    Value NUMERIC(18,4) NOT NULL DEFAULT 0,
    Description TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (Name, SchedDate)
);
