-- The month lines are selected by their period (the run's clearing, its summary and the absorption of
-- negative net pays; the earned year), on a site of one company as on a site of several: the
-- period leads the index, the company follows.
DROP INDEX ix_tbpDataMonth_CompanyCode_PeriodDate;

CREATE INDEX ix_tbpDataMonth_PeriodDate_CompanyCode ON tbpDataMonth (PeriodDate, CompanyCode);

-- The absorption of a negative net pay names the line it lowered, so that a re-run gives a clerk's
-- manual or retro line back what the absorption took before it absorbs again (the run's own lines
-- are made anew).
ALTER TABLE tbpPayrollAdjustment ADD COLUMN LineId {{IDREF}};
