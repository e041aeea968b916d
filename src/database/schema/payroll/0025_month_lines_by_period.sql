-- The month lines are selected by their period (the run's clearing, its summary and the absorption of
-- negative net pays; the earned year), on a site of one company as on a site of several: the
-- period leads the index, the company follows.
DROP INDEX ix_tbpDataMonth_CompanyCode_PeriodDate;

CREATE INDEX ix_tbpDataMonth_PeriodDate_CompanyCode ON tbpDataMonth (PeriodDate, CompanyCode);
