-- One company key for every row kept per company: '' on a site of one company, the company's code on
-- a site of several. Rows that an earlier version stored in the other form are brought to the rule.
-- Where a key table holds the same row in both forms on a site of one company, the '' row is the
-- one the program kept using, and the other goes.

-- A site of one company: every per-company row under ''.
DELETE FROM tbhPayrollPeriod WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbhPayrollPeriod o WHERE o.CompanyCode = '' AND o.PeriodDate = tbhPayrollPeriod.PeriodDate);
UPDATE tbhPayrollPeriod SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

DELETE FROM tbhYearEnd WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbhYearEnd o WHERE o.CompanyCode = '' AND o.TaxYear = tbhYearEnd.TaxYear);
UPDATE tbhYearEnd SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

DELETE FROM tbcActionLock WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

DELETE FROM tbcTimekeepingSettings WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE o.CompanyCode = '');
UPDATE tbcTimekeepingSettings SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

DELETE FROM tbpRemittance WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbpRemittance o WHERE o.CompanyCode = '' AND o.Code = tbpRemittance.Code
                AND o.ReportDate = tbpRemittance.ReportDate);
UPDATE tbpRemittance SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

UPDATE tbpServiceRecord SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

UPDATE tbcMaster SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

UPDATE tbpDataMonth SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

UPDATE tbpDataMonth_Cash SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

UPDATE tbpDataYear SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

UPDATE tbpDataYear_Cash SET CompanyCode = '' WHERE CompanyCode <> ''
    AND NOT EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1');

-- A site of several companies: a service record or pay line stored under '' belongs to its
-- employee's company, and a company without time-keeping settings of its own starts from the
-- settings kept under ''.
UPDATE tbpServiceRecord SET CompanyCode = (SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = tbpServiceRecord.Empnum)
    WHERE CompanyCode = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbcMaster m WHERE m.Empnum = tbpServiceRecord.Empnum AND m.CompanyCode <> '');

UPDATE tbpDataMonth SET CompanyCode = (SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = tbpDataMonth.Empnum)
    WHERE CompanyCode = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbcMaster m WHERE m.Empnum = tbpDataMonth.Empnum AND m.CompanyCode <> '');

UPDATE tbpDataMonth_Cash SET CompanyCode = (SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = tbpDataMonth_Cash.Empnum)
    WHERE CompanyCode = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbcMaster m WHERE m.Empnum = tbpDataMonth_Cash.Empnum AND m.CompanyCode <> '');

UPDATE tbpDataYear SET CompanyCode = (SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = tbpDataYear.Empnum)
    WHERE CompanyCode = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbcMaster m WHERE m.Empnum = tbpDataYear.Empnum AND m.CompanyCode <> '');

UPDATE tbpDataYear_Cash SET CompanyCode = (SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = tbpDataYear_Cash.Empnum)
    WHERE CompanyCode = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND EXISTS (SELECT 1 FROM tbcMaster m WHERE m.Empnum = tbpDataYear_Cash.Empnum AND m.CompanyCode <> '');

INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, IsUploaded, UpdatedBy)
    SELECT s.Code, t.PayrollDate, t.PeriodStart, t.PeriodEnd, t.IsUploaded, t.UpdatedBy
    FROM tbcCompanySetup s JOIN tbcTimekeepingSettings t ON t.CompanyCode = ''
    WHERE EXISTS (SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1')
    AND NOT EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE o.CompanyCode = s.Code);
