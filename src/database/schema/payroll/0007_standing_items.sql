-- Standing items: loans, insurances, other earnings and other deductions of an employee, with their
-- skips and extensions. (Numbered before the payroll run's tables because the collections table of
-- the run refers to them.)

-- The store entry of a standing item. ClassType is copied from the build file at save: 'L' loan,
-- 'I' insurance, 'E' other earning, 'D' other deduction. AmountPaid = OpeningPaid + the posted
-- collections (recomputed by the accumulation); the balance is derived, never stored.
CREATE TABLE tbpEmployeeStore (
    SequenceNum {{ID}},
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum),
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    ClassType TEXT NOT NULL CHECK (ClassType IN ('L', 'I', 'E', 'D')),
    DateStart {{DATE}} {{DATECHECK(DateStart)}},
    DateEnd {{DATE}} {{DATECHECK(DateEnd)}},
    DateGranted {{DATE}} {{DATECHECK(DateGranted)}},
    AmountGranted NUMERIC(18,4) NOT NULL DEFAULT 0,
    Payments NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amortization NUMERIC(18,4) NOT NULL DEFAULT 0,
    Remarks TEXT NOT NULL DEFAULT '',
    RefNum TEXT NOT NULL DEFAULT '',
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    PDateStart {{DATE}} {{DATECHECK(PDateStart)}},
    AmountPaid NUMERIC(18,4) NOT NULL DEFAULT 0,
    OpeningPaid NUMERIC(18,4) NOT NULL DEFAULT 0,
    OpeningPayments INTEGER NOT NULL DEFAULT 0,
    PaymentsMade INTEGER NOT NULL DEFAULT 0,
    LoanGranted NUMERIC(18,4) NOT NULL DEFAULT 0,
    DepartmentCode TEXT NOT NULL DEFAULT '' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode))),
    UserID TEXT NOT NULL DEFAULT '' CHECK (UserID = UPPER(TRIM(UserID))),
    CreatedAt {{TS}} DEFAULT {{NOW}},
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbpEmployeeStore_Empnum_ClassType_Status ON tbpEmployeeStore (Empnum, ClassType, Status);

CREATE INDEX ix_tbpEmployeeStore_Code_Status ON tbpEmployeeStore (Code, Status);

-- Skips ('S': collections missed from SkipDate until ResumeDate) and extensions ('E': end date pushed)
-- of a store entry.
CREATE TABLE tbpEmployeeDelay (
    DelayId {{ID}},
    SequenceNum {{IDREF}} NOT NULL REFERENCES tbpEmployeeStore (SequenceNum) ON DELETE CASCADE,
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    SkipDate {{DATE}} NOT NULL {{DATECHECK(SkipDate)}},
    ResumeDate {{DATE}} {{DATECHECK(ResumeDate)}},
    DelayType TEXT NOT NULL DEFAULT 'S' CHECK (DelayType IN ('S', 'E')),
    Active INTEGER NOT NULL DEFAULT 1 CHECK (Active IN (0, 1)),
    DelayRemarks TEXT NOT NULL DEFAULT '',
    UserID TEXT NOT NULL DEFAULT '' CHECK (UserID = UPPER(TRIM(UserID))),
    CreatedAt {{TS}} DEFAULT {{NOW}},
    UNIQUE (SequenceNum, SkipDate)
);
