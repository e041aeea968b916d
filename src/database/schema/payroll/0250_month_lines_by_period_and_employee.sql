-- The month lines stay until the year end, so by December the table holds the whole year. An
-- index led by the employee number or by the code takes each run's lines into as many places as
-- there are employees or codes (every one of them a page written again and copied from the log);
-- led by the period, a run's lines go to the end of it. An employee's lines of a date are found by
-- the table's key (PayrollDate, Empnum, ...); his lines of a period, and a code's, by these indexes.
DROP INDEX ix_tbpDataMonth_Empnum_PayrollDate;

CREATE INDEX ix_tbpDataMonth_PeriodDate_Empnum ON tbpDataMonth (PeriodDate, Empnum);

DROP INDEX ix_tbpDataMonth_Code_PeriodDate;

CREATE INDEX ix_tbpDataMonth_PeriodDate_Code ON tbpDataMonth (PeriodDate, Code);
