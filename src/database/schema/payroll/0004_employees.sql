-- Employee master file: the master record, the receivables picker's view over it, and the detail
-- lists of the employee file (dependents, leaves, skills, offenses, provincial address, updates from
-- the personnel side awaiting merge, service record).

-- Employee master. The columns of the employee record first, then storage-only columns. Compute
-- switches take 0, 1 or 2 (the grey state of the data-entry window, "off" to the run).
CREATE TABLE tbcMaster (
    Empnum TEXT NOT NULL PRIMARY KEY CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    Lastname TEXT NOT NULL DEFAULT '',
    Firstname TEXT NOT NULL DEFAULT '',
    Middlename TEXT NOT NULL DEFAULT '',
    MI TEXT NOT NULL DEFAULT '',
    NameTitle TEXT NOT NULL DEFAULT '',
    PositionTitle TEXT NOT NULL DEFAULT '',
    LinkNum TEXT NOT NULL DEFAULT '' CHECK (LinkNum = UPPER(TRIM(LinkNum))),
    MachineNum TEXT NOT NULL DEFAULT '' CHECK (MachineNum = UPPER(TRIM(MachineNum))),
    BirthPlace TEXT NOT NULL DEFAULT '',
    BirthDate {{DATE}} {{DATECHECK(BirthDate)}},
    GenderCode TEXT NOT NULL DEFAULT '' CHECK (GenderCode = UPPER(TRIM(GenderCode))),
    CivilStatusCode TEXT NOT NULL DEFAULT '' CHECK (CivilStatusCode = UPPER(TRIM(CivilStatusCode))),
    NationalityCode TEXT NOT NULL DEFAULT '' CHECK (NationalityCode = UPPER(TRIM(NationalityCode))),
    ReligionCode TEXT NOT NULL DEFAULT '' CHECK (ReligionCode = UPPER(TRIM(ReligionCode))),
    BloodTypeCode TEXT NOT NULL DEFAULT '' CHECK (BloodTypeCode = UPPER(TRIM(BloodTypeCode))),
    IQRatingCode TEXT NOT NULL DEFAULT '' CHECK (IQRatingCode = UPPER(TRIM(IQRatingCode))),
    MaidenName TEXT NOT NULL DEFAULT '',
    DMark TEXT NOT NULL DEFAULT '',
    Height TEXT NOT NULL DEFAULT '',
    Weight TEXT NOT NULL DEFAULT '',
    SpouseName TEXT NOT NULL DEFAULT '',
    SpouseJob TEXT NOT NULL DEFAULT '',
    Children TEXT NOT NULL DEFAULT '',
    FatherName TEXT NOT NULL DEFAULT '',
    FatherJob TEXT NOT NULL DEFAULT '',
    FatherBirthPlace TEXT NOT NULL DEFAULT '',
    FatherAddress TEXT NOT NULL DEFAULT '',
    MotherName TEXT NOT NULL DEFAULT '',
    MotherJob TEXT NOT NULL DEFAULT '',
    MotherBirthPlace TEXT NOT NULL DEFAULT '',
    MotherAddress TEXT NOT NULL DEFAULT '',
    Street TEXT NOT NULL DEFAULT '',
    Barangay TEXT NOT NULL DEFAULT '',
    ZIPCode TEXT NOT NULL DEFAULT '' CHECK (ZIPCode = UPPER(TRIM(ZIPCode))),
    HomeNum TEXT NOT NULL DEFAULT '',
    BusinessNum TEXT NOT NULL DEFAULT '',
    MobileNum TEXT NOT NULL DEFAULT '',
    FaxNum TEXT NOT NULL DEFAULT '',
    EmailAdd TEXT NOT NULL DEFAULT '',
    Website TEXT NOT NULL DEFAULT '',
    OtherNum TEXT NOT NULL DEFAULT '',
    PersonName TEXT NOT NULL DEFAULT '',
    PersonNum TEXT NOT NULL DEFAULT '',
    DepartmentCode TEXT NOT NULL DEFAULT '' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode))),
    SectionCode TEXT NOT NULL DEFAULT '' CHECK (SectionCode = UPPER(TRIM(SectionCode))),
    PositionCode TEXT NOT NULL DEFAULT '' CHECK (PositionCode = UPPER(TRIM(PositionCode))),
    EmploymentTypeCode TEXT NOT NULL DEFAULT '' CHECK (EmploymentTypeCode = UPPER(TRIM(EmploymentTypeCode))),
    EmployeeStatusCode TEXT NOT NULL DEFAULT '' CHECK (EmployeeStatusCode = UPPER(TRIM(EmployeeStatusCode))),
    EmploymentMode TEXT NOT NULL DEFAULT '' CHECK (EmploymentMode = UPPER(TRIM(EmploymentMode))),
    ReportGroupCode TEXT NOT NULL DEFAULT '' CHECK (ReportGroupCode = UPPER(TRIM(ReportGroupCode))),
    NatureCode TEXT NOT NULL DEFAULT '' CHECK (NatureCode = UPPER(TRIM(NatureCode))),
    DateEmployed {{DATE}} {{DATECHECK(DateEmployed)}},
    DateResigned {{DATE}} {{DATECHECK(DateResigned)}},
    ReasonResigned TEXT NOT NULL DEFAULT '',
    Commendation TEXT NOT NULL DEFAULT '',
    LongevityDate {{DATE}} {{DATECHECK(LongevityDate)}},
    MasteralDate {{DATE}} {{DATECHECK(MasteralDate)}},
    SalStepDate {{DATE}} {{DATECHECK(SalStepDate)}},
    EffectivityDate {{DATE}} {{DATECHECK(EffectivityDate)}},
    ContractStart {{DATE}} {{DATECHECK(ContractStart)}},
    ContractEnd {{DATE}} {{DATECHECK(ContractEnd)}},
    PRCExpiryDate {{DATE}} {{DATECHECK(PRCExpiryDate)}},
    CasualDate {{DATE}} {{DATECHECK(CasualDate)}},
    ProbationaryDate {{DATE}} {{DATECHECK(ProbationaryDate)}},
    RegularizationDate {{DATE}} {{DATECHECK(RegularizationDate)}},
    SalaryGrade TEXT NOT NULL DEFAULT '',
    SalGradeStep TEXT NOT NULL DEFAULT '',
    Item TEXT NOT NULL DEFAULT '',
    Page TEXT NOT NULL DEFAULT '',
    SalarySchemeCode TEXT NOT NULL DEFAULT '' CHECK (SalarySchemeCode = UPPER(TRIM(SalarySchemeCode))),
    TaxStatus TEXT NOT NULL DEFAULT '' CHECK (TaxStatus = UPPER(TRIM(TaxStatus))),
    MinuteRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    HourRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    DayRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    MonthRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    MinuteRate2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    HourRate2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    DayRate2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    MonthRate2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    MinuteRate3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    HourRate3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    DayRate3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    MonthRate3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    RLEDayRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RLEHourRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RLEMinuteRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RLEOverloadDayRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RLEOverloadHourRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RLEOverloadMinuteRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    PrevRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    NextRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Masteral INTEGER NOT NULL DEFAULT 0 CHECK (Masteral IN (0, 1)),
    GSNumber TEXT NOT NULL DEFAULT '',
    TIN TEXT NOT NULL DEFAULT '',
    PHICNumber TEXT NOT NULL DEFAULT '',
    PRCNumber TEXT NOT NULL DEFAULT '',
    PagNumber TEXT NOT NULL DEFAULT '',
    PeraaNumber TEXT NOT NULL DEFAULT '',
    BankAccount TEXT NOT NULL DEFAULT '',
    ComputeTax INTEGER NOT NULL DEFAULT 1 CHECK (ComputeTax IN (0, 1, 2)),
    ComputeSSS INTEGER NOT NULL DEFAULT 1 CHECK (ComputeSSS IN (0, 1, 2)),
    ComputePHIC INTEGER NOT NULL DEFAULT 1 CHECK (ComputePHIC IN (0, 1, 2)),
    ComputePAGIBIG INTEGER NOT NULL DEFAULT 1 CHECK (ComputePAGIBIG IN (0, 1, 2)),
    Compute13thMonth INTEGER NOT NULL DEFAULT 1 CHECK (Compute13thMonth IN (0, 1, 2)),
    ComputeUnion INTEGER NOT NULL DEFAULT 0 CHECK (ComputeUnion IN (0, 1, 2)),
    ComputeUnionAgency INTEGER NOT NULL DEFAULT 0 CHECK (ComputeUnionAgency IN (0, 1, 2)),
    ComputePERA INTEGER NOT NULL DEFAULT 0 CHECK (ComputePERA IN (0, 1, 2)),
    ComputeSkip INTEGER NOT NULL DEFAULT 0 CHECK (ComputeSkip IN (0, 1, 2)),
    ComputeLongevity INTEGER NOT NULL DEFAULT 0 CHECK (ComputeLongevity IN (0, 1, 2)),
    ComputeRetirement INTEGER NOT NULL DEFAULT 0 CHECK (ComputeRetirement IN (0, 1, 2)),
    IsCash INTEGER NOT NULL DEFAULT 0 CHECK (IsCash IN (0, 1)),
    Remarks TEXT NOT NULL DEFAULT '',
    YearDays INTEGER NOT NULL DEFAULT 0,
    VacationLeave NUMERIC(18,4) NOT NULL DEFAULT 0,
    SickLeave NUMERIC(18,4) NOT NULL DEFAULT 0,
    Photo {{BLOB}},
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    SortName TEXT NOT NULL DEFAULT '',
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    CreatedAt {{TS}} DEFAULT {{NOW}},
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbcMaster_CompanyCode_ReportGroupCode_EmployeeStatusCode
    ON tbcMaster (CompanyCode, ReportGroupCode, EmployeeStatusCode);

CREATE INDEX ix_tbcMaster_DepartmentCode ON tbcMaster (DepartmentCode);

CREATE INDEX ix_tbcMaster_SortName ON tbcMaster (SortName);

CREATE INDEX ix_tbcMaster_LinkNum ON tbcMaster (LinkNum);

-- A machine (time-clock) number belongs to one employee; '' is "none".
CREATE UNIQUE INDEX ux_tbcMaster_MachineNum ON tbcMaster (MachineNum) WHERE MachineNum <> '';

-- The employee table that the receivables picker joins for names.
CREATE VIEW tbpMaster AS
SELECT Empnum, Lastname, Firstname, Middlename, DepartmentCode, ReportGroupCode, CompanyCode
FROM tbcMaster;

CREATE TABLE tbpEmployeeDependent (
    DependentId {{ID}},
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    DependentName TEXT NOT NULL DEFAULT '',
    BirthDate {{DATE}} {{DATECHECK(BirthDate)}},
    CivilStatusCode TEXT NOT NULL DEFAULT '' CHECK (CivilStatusCode = UPPER(TRIM(CivilStatusCode))),
    RelationshipCode TEXT NOT NULL DEFAULT '' CHECK (RelationshipCode = UPPER(TRIM(RelationshipCode))),
    AgeYears INTEGER NOT NULL DEFAULT 0,
    Qualified INTEGER NOT NULL DEFAULT 0 CHECK (Qualified IN (0, 1)),
    UNIQUE (Empnum, DependentName)
);

-- Leaves taken. Days counts the calendar days from start to end (0.5 for a half day), set at save.
CREATE TABLE tbpEmployeeLeave (
    LeaveId {{ID}},
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    LeaveCode TEXT NOT NULL DEFAULT '' CHECK (LeaveCode = UPPER(TRIM(LeaveCode))),
    DateStart {{DATE}} {{DATECHECK(DateStart)}},
    DateEnd {{DATE}} {{DATECHECK(DateEnd)}},
    Status TEXT NOT NULL DEFAULT '1',
    Remarks TEXT NOT NULL DEFAULT '' CHECK (LENGTH(Remarks) <= 500),
    HalfDay INTEGER NOT NULL DEFAULT 0 CHECK (HalfDay IN (0, 1)),
    WithoutPay INTEGER NOT NULL DEFAULT 0 CHECK (WithoutPay IN (0, 1)),
    Days NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_tbpEmployeeLeave_Empnum_DateStart ON tbpEmployeeLeave (Empnum, DateStart);

CREATE TABLE tbpEmployeeSkill (
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    SkillCode TEXT NOT NULL CHECK (SkillCode = UPPER(TRIM(SkillCode)) AND SkillCode <> ''),
    PRIMARY KEY (Empnum, SkillCode)
);

CREATE TABLE tbpEmployeeOffense (
    OffenseId {{ID}},
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    OffenseCode TEXT NOT NULL DEFAULT '' CHECK (OffenseCode = UPPER(TRIM(OffenseCode))),
    Penalty TEXT NOT NULL DEFAULT '',
    DateStart {{DATE}} {{DATECHECK(DateStart)}},
    DateEnd {{DATE}} {{DATECHECK(DateEnd)}}
);

CREATE INDEX ix_tbpEmployeeOffense_Empnum ON tbpEmployeeOffense (Empnum);

CREATE TABLE tbpEmployeeProvAddress (
    Empnum TEXT NOT NULL PRIMARY KEY REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    Street TEXT NOT NULL DEFAULT '',
    Barangay TEXT NOT NULL DEFAULT '',
    ZIPCode TEXT NOT NULL DEFAULT '' CHECK (ZIPCode = UPPER(TRIM(ZIPCode)))
);

-- Changes made on the personnel side, waiting to be merged into the master: MergeStatus '' pending,
-- 'X' merged, 'R' rejected. FieldName is a tbcMaster column; values are text (dates ISO).
CREATE TABLE tbpEmployeeUpdate (
    UpdateId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    FieldName TEXT NOT NULL DEFAULT '',
    OldValue TEXT NOT NULL DEFAULT '',
    NewValue TEXT NOT NULL DEFAULT '',
    ChangedAt {{TS}} DEFAULT {{NOW}},
    ChangedBy TEXT NOT NULL DEFAULT '',
    MergeStatus TEXT NOT NULL DEFAULT '' CHECK (MergeStatus IN ('', 'X', 'R')),
    DecidedBy TEXT NOT NULL DEFAULT '' CHECK (DecidedBy = UPPER(TRIM(DecidedBy))),
    DecidedAt {{TS}}
);

CREATE INDEX ix_tbpEmployeeUpdate_Empnum_MergeStatus ON tbpEmployeeUpdate (Empnum, MergeStatus);

-- Service record and salary history; DateEnd NULL marks the current row.
CREATE TABLE tbpServiceRecord (
    ServiceId {{ID}},
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    DateStart {{DATE}} NOT NULL {{DATECHECK(DateStart)}},
    DateEnd {{DATE}} {{DATECHECK(DateEnd)}},
    PositionCode TEXT NOT NULL DEFAULT '' CHECK (PositionCode = UPPER(TRIM(PositionCode))),
    DepartmentCode TEXT NOT NULL DEFAULT '' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode))),
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    EmploymentTypeCode TEXT NOT NULL DEFAULT '' CHECK (EmploymentTypeCode = UPPER(TRIM(EmploymentTypeCode))),
    AnnualRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    SalaryCycle TEXT NOT NULL DEFAULT '' CHECK (SalaryCycle = UPPER(TRIM(SalaryCycle))),
    Allowance NUMERIC(18,4) NOT NULL DEFAULT 0,
    AllowanceCycle TEXT NOT NULL DEFAULT '' CHECK (AllowanceCycle = UPPER(TRIM(AllowanceCycle))),
    RemarksCode TEXT NOT NULL DEFAULT '' CHECK (RemarksCode = UPPER(TRIM(RemarksCode))),
    MonthlyRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    LongevityRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    HazardPay NUMERIC(18,4) NOT NULL DEFAULT 0,
    PERA NUMERIC(18,4) NOT NULL DEFAULT 0,
    AddCom NUMERIC(18,4) NOT NULL DEFAULT 0,
    Laundry NUMERIC(18,4) NOT NULL DEFAULT 0,
    Subsistence NUMERIC(18,4) NOT NULL DEFAULT 0,
    MasteralRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    RecordType TEXT NOT NULL DEFAULT 'S' CHECK (RecordType = UPPER(TRIM(RecordType))),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (Empnum, DateStart)
);
