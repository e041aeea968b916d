-- The month lines stay until the year end, so by December the table holds the whole year. An
-- index led by the employee number takes each run's lines into as many places as there are
-- employees (every one of them a page written again and copied from the log); led by the period,
-- a run's lines go to the end of it. An employee's lines of a date are found by the table's key
-- (PayrollDate, Empnum, ...), his lines of a period by this index.
DROP INDEX ix_tbpDataMonth_Empnum_PayrollDate;

CREATE INDEX ix_tbpDataMonth_PeriodDate_Empnum ON tbpDataMonth (PeriodDate, Empnum);
