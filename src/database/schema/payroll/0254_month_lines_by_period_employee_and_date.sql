-- The month lines of a period by employee and date: the accumulation counts a half's lines per
-- employee and date, and the lines of the period on the dates it pays, from this index alone, with
-- no sort and no look-up of the lines themselves. Led by the period as before, a run's lines still
-- go to the end of it.
DROP INDEX ix_tbpDataMonth_PeriodDate_Empnum;

CREATE INDEX ix_tbpDataMonth_PeriodDate_Empnum_PayrollDate ON tbpDataMonth (PeriodDate, Empnum, PayrollDate);
