-- The net pay each employee's run of a period left him: his active lines of the period (earnings
-- less deductions, of the codes of the build file, as the net-pay bank file adds them), counted and
-- summed in ten-thousandths of a peso. Kept beside the digest of what the run read (it is kept when
-- that is, and again after the absorption of negative net pays); the net-pay bank file compares the
-- lines it pays with it, and an employee whose inputs and lines are both as his run left them is not
-- computed again. The run that clears an employee's lines clears his row; the year's rows go with the
-- year's month lines.
CREATE TABLE tbpRunNetPay (
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    Lines INTEGER NOT NULL,
    NetPayUnits {{BIGINT}} NOT NULL,
    PRIMARY KEY (PeriodDate, Empnum)
);
