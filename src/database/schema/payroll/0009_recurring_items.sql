-- Recurring items: the allowance grants of an employee.

-- An allowance grant (pay code of class 'A'): a fixed monthly amount, or a percentage of the monthly
-- rate when IsPercent is 1. A save matches (Empnum, AllowCode, DateGranted) and updates, else inserts.
CREATE TABLE tbpEmployeeAllowance (
    AllowanceId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    AllowCode TEXT NOT NULL CHECK (AllowCode = UPPER(TRIM(AllowCode)) AND AllowCode <> ''),
    DateGranted {{DATE}} {{DATECHECK(DateGranted)}},
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    IsPercent INTEGER NOT NULL DEFAULT 0 CHECK (IsPercent IN (0, 1)),
    Status INTEGER NOT NULL DEFAULT 1 CHECK (Status IN (0, 1)),
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbpEmployeeAllowance_Empnum_AllowCode ON tbpEmployeeAllowance (Empnum, AllowCode);
