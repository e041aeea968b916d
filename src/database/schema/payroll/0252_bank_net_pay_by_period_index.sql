-- The net pay the regular bank file credits, as before, read through the month lines' index by
-- period. With the Active filter on the line's own column, SQLite preferred to build an index of its
-- own over the whole year's lines for every read (seconds at ten thousand employees, against a
-- quarter of a second through the period's index); the filter is the same, written so that it
-- selects lines without steering the choice of an index.
DROP VIEW vwBankNetPay;

CREATE VIEW vwBankNetPay AS
SELECT l.CompanyCode, l.Empnum, a.PayrollDate,
       SUM(CASE WHEN b.PayType = 'E' THEN l.Amount WHEN b.PayType = 'D' THEN -l.Amount ELSE 0 END) AS NetPay
FROM tbpDataMonth l
JOIN vwActiveHalf a ON a.CompanyCode = l.CompanyCode AND a.PeriodDate = l.PeriodDate
JOIN tbpBuildPayroll b ON b.Code = l.Code
WHERE +l.Active = 1
  AND NOT EXISTS (SELECT 1 FROM tbcHoldSalary h WHERE h.Empnum = l.Empnum AND h.Status = 'H'
                  AND (h.PayrollDate = l.PayrollDate OR h.PayrollDate = a.PayrollDate))
GROUP BY l.CompanyCode, l.Empnum, a.PayrollDate;
