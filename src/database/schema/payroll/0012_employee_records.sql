-- Employee records: the longevity steps of an employee. (Service-record rows are tbpServiceRecord of
-- the employee master file; allowance grants are tbpEmployeeAllowance of the recurring items.)

-- Longevity steps: the percentage is LONGEVITYRATE x the active steps; the longevity run adds
-- automatic steps ("AUTO n YEARS"). Rate is the salary rate of the step (0: the current monthly rate).
-- IsDeleted is a soft delete.
CREATE TABLE tbpLongevityStep (
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    EffectivityDate {{DATE}} NOT NULL {{DATECHECK(EffectivityDate)}},
    Active INTEGER NOT NULL DEFAULT 1 CHECK (Active IN (0, 1)),
    Remarks TEXT NOT NULL DEFAULT '',
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    IsDeleted INTEGER NOT NULL DEFAULT 0 CHECK (IsDeleted IN (0, 1)),
    PRIMARY KEY (Empnum, EffectivityDate)
);
