-- The regular bank file pays the current period of the payroll, never a half already paid: what it
-- credits lives in one view, which the file, its transmittal and the diskette control report read.

-- Per company key ('' on a site of one company, the company's code on a site of several; the single
-- company is the profile row with the smallest code) its active half: the half's payroll date and the
-- period date of its lines (a monthly period's is its first-half date).
CREATE VIEW vwActiveHalf AS
SELECT CASE WHEN EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = 'ISMULTIPLECOMPANY' AND TRIM(o.Value) = '1')
            THEN s.Code ELSE '' END AS CompanyCode,
       CASE WHEN s.IsFirstHalf = 1 THEN s.PayrollDate ELSE s.PayrollDate2 END AS PayrollDate,
       CASE WHEN s.IsSameHalf = 1 OR s.IsFirstHalf = 1 THEN s.PayrollDate ELSE s.PayrollDate2 END AS PeriodDate
FROM tbcCompanySetup s
WHERE EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = 'ISMULTIPLECOMPANY' AND TRIM(o.Value) = '1')
   OR s.Code = (SELECT MIN(c.Code) FROM tbcCompanySetup c);

-- The net pay the regular bank file credits: per employee the active lines of his company's current
-- period, earnings less deductions, whatever their own payroll date (a job-order employee's lines carry
-- the casual date), credited on the active half's payroll date. A salary held for the line's date or
-- for the half's is not credited.
CREATE VIEW vwBankNetPay AS
SELECT l.CompanyCode, l.Empnum, a.PayrollDate,
       SUM(CASE WHEN b.PayType = 'E' THEN l.Amount WHEN b.PayType = 'D' THEN -l.Amount ELSE 0 END) AS NetPay
FROM tbpDataMonth l
JOIN vwActiveHalf a ON a.CompanyCode = l.CompanyCode AND a.PeriodDate = l.PeriodDate
JOIN tbpBuildPayroll b ON b.Code = l.Code
WHERE l.Active = 1
  AND NOT EXISTS (SELECT 1 FROM tbcHoldSalary h WHERE h.Empnum = l.Empnum AND h.Status = 'H'
                  AND (h.PayrollDate = l.PayrollDate OR h.PayrollDate = a.PayrollDate))
GROUP BY l.CompanyCode, l.Empnum, a.PayrollDate;
