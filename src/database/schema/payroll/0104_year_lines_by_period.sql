-- The year lines are selected by their period too (the accumulation's undo of an earlier copy and
-- the employees of the period whose annual tax it refreshes), on a site of one company as on a
-- site of several: the period leads the index, the company follows, as for the month lines.
DROP INDEX ix_tbpDataYear_CompanyCode_PeriodDate;

CREATE INDEX ix_tbpDataYear_PeriodDate_CompanyCode ON tbpDataYear (PeriodDate, CompanyCode);

DROP INDEX ix_tbpDataYear_Cash_CompanyCode_PeriodDate;

CREATE INDEX ix_tbpDataYear_Cash_PeriodDate_CompanyCode ON tbpDataYear_Cash (PeriodDate, CompanyCode);

DROP INDEX ix_tbpDataMonth_Cash_CompanyCode_PeriodDate;

CREATE INDEX ix_tbpDataMonth_Cash_PeriodDate_CompanyCode ON tbpDataMonth_Cash (PeriodDate, CompanyCode);
