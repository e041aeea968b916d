-- The projected-tax settings become a row per company, keyed as every per-company row ('' on a site
-- of one company, the company's code on a site of several): each company projects from its own
-- payroll period, and one company's save or year end no longer changes what another one reads.
-- SQLite cannot change a primary key, so the table is built anew.
CREATE TABLE tbpProjectedTaxSettings_new (
    CompanyCode TEXT NOT NULL PRIMARY KEY CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PeriodsLeft_Monthly NUMERIC(18,4) NOT NULL DEFAULT 0,
    PeriodsLeft_Semi NUMERIC(18,4) NOT NULL DEFAULT 0,
    Payrolldate {{DATE}} {{DATECHECK(Payrolldate)}},
    ReportGroup TEXT NOT NULL DEFAULT '' CHECK (ReportGroup = UPPER(TRIM(ReportGroup))),
    CurrentHalf TEXT NOT NULL DEFAULT '1' CHECK (CurrentHalf IN ('1', '2')),
    UpdatedBy TEXT NOT NULL DEFAULT '' CHECK (UpdatedBy = UPPER(TRIM(UpdatedBy))),
    UpdatedAt {{TS}} DEFAULT {{NOW}}
);

-- A site of one company: its row as it stands.
INSERT INTO tbpProjectedTaxSettings_new (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup,
                                         CurrentHalf, UpdatedBy, UpdatedAt)
SELECT '', PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup, CurrentHalf, UpdatedBy, UpdatedAt
FROM tbpProjectedTaxSettings
WHERE NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

-- A site of several: the one row was saved by the company whose current period it names, which keeps
-- it whole. Every other company keeps the payroll group only: without a date, its next opening
-- proposes the rest of the year from its own current period.
INSERT INTO tbpProjectedTaxSettings_new (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup,
                                         CurrentHalf, UpdatedBy, UpdatedAt)
SELECT s.Code,
       CASE WHEN t.Payrolldate = s.PeriodDate THEN t.PeriodsLeft_Monthly ELSE 0 END,
       CASE WHEN t.Payrolldate = s.PeriodDate THEN t.PeriodsLeft_Semi ELSE 0 END,
       CASE WHEN t.Payrolldate = s.PeriodDate THEN t.Payrolldate END,
       t.ReportGroup,
       CASE WHEN t.Payrolldate = s.PeriodDate THEN t.CurrentHalf ELSE '1' END,
       t.UpdatedBy, t.UpdatedAt
FROM (SELECT Code, CASE WHEN IsSameHalf = 1 OR IsFirstHalf = 1 THEN PayrollDate ELSE PayrollDate2 END AS PeriodDate
      FROM tbcCompanySetup) s
CROSS JOIN tbpProjectedTaxSettings t
WHERE EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

DROP TABLE tbpProjectedTaxSettings;

ALTER TABLE tbpProjectedTaxSettings_new RENAME TO tbpProjectedTaxSettings;
