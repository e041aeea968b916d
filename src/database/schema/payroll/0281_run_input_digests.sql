-- What each employee's run of a period read: a digest of the rows of the run's inputs that reached
-- his half, kept when the run processed him (and again after the absorption of negative net pays,
-- which may lower a line the run read). The accumulation makes it again from what the database
-- holds and refuses an employee whose inputs changed since his run without a mark. The run that
-- clears an employee's lines clears his row; the year's rows go with the year's month lines.
CREATE TABLE tbpRunInputDigest (
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    Digest TEXT NOT NULL,
    PRIMARY KEY (PeriodDate, Empnum)
);
