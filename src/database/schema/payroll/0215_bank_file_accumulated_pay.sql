-- The regular payroll from accumulated data (bank file 147): the signed pay lines of the accumulated
-- halves without the special payrolls and the longevity pay that the accumulation posted among them;
-- each of those has a bank file of its own (100, 119, 161, 165) and would otherwise be credited twice.
-- A posting stands as a year line of its own or was added to the line of its key (the tax withheld on a
-- special payroll to the half's withholding line, on the period's date): what each posting added is
-- taken back on the same date and code, so that every date of the year holds the regular payroll alone.
CREATE VIEW vwBankAccumulatedPay AS
SELECT p.Empnum, p.PayrollDate,
       CASE WHEN b.PayType = 'E' THEN p.Amount WHEN b.PayType = 'D' THEN -p.Amount ELSE 0 END AS Amount
FROM (
    SELECT y.Empnum, y.PayrollDate, y.Code, y.Amount FROM tbpDataYear y WHERE y.Active = 1
    UNION ALL
    SELECT s.Empnum, s.PayrollDate, s.Code, -s.Amount FROM tbpSpecialPayroll s
    WHERE s.PostedPeriodDate IS NOT NULL AND s.Amount <> 0
    UNION ALL
    SELECT s.Empnum, s.PostedPeriodDate, (SELECT MIN(r.Code) FROM tbcPayCodeRole r WHERE r.Role = 'WTAX'), -s.TaxWithheld
    FROM tbpSpecialPayroll s
    WHERE s.PostedPeriodDate IS NOT NULL AND s.Amount <> 0 AND s.TaxWithheld > 0
    UNION ALL
    SELECT l.Empnum, l.PayrollDate, (SELECT MIN(r.Code) FROM tbcPayCodeRole r WHERE r.Role = 'LONGEVITY'), -l.Amount
    FROM tbpLongevityPay l
    WHERE l.PostedPeriodDate IS NOT NULL AND l.Amount <> 0
) p
JOIN tbpBuildPayroll b ON b.Code = p.Code
WHERE b.PayType IN ('E', 'D');
