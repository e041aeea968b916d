-- The tax of a period counts the year's lines of the other-benefits codes: those few codes, over the
-- periods of the year, are found by their code and period instead of a reading of the whole year,
-- cash and month tables.
CREATE INDEX ix_tbpDataYear_Code_PeriodDate ON tbpDataYear (Code, PeriodDate);

CREATE INDEX ix_tbpDataYear_Cash_Code_PeriodDate ON tbpDataYear_Cash (Code, PeriodDate);

CREATE INDEX ix_tbpDataMonth_Code_PeriodDate ON tbpDataMonth (Code, PeriodDate);

CREATE INDEX ix_tbpDataMonth_Cash_Code_PeriodDate ON tbpDataMonth_Cash (Code, PeriodDate);
