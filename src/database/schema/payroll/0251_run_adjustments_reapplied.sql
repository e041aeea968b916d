-- Whether an employee's last run of a period re-applied the clerk's adjustments ("Re-apply Previous
-- Adjustments", the clerk's choice at each run), kept for the employees whose half held adjustments
-- of a clerk when they were run (for anyone else the choice changed nothing). The run that clears an
-- employee's lines clears his row; the last check before the net-pay bank file computes each employee
-- again as he was last run. No row (an employee run without a clerk's adjustment, or run before this
-- record was kept): as the run dialog opens where the half holds a clerk's adjustment, re-applied.
CREATE TABLE tbpPayrollReapply (
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    Reapplied INTEGER NOT NULL CHECK (Reapplied IN (0, 1)),
    PRIMARY KEY (PeriodDate, Empnum)
);
