-- The basic pay of a month per employee: the month's lines of the codes that count as basic pay (the
-- build file's 13th-month mark: basic, less absences, tardiness and undertime, paid leave), earnings
-- added and deductions taken off, whatever wrote the lines, a run or a copied history. The premium
-- base a run stores on its PhilHealth lines is no part of it: copied history has none. Processed 0:
-- the accumulated year lines; Processed 1: those lines with a processed, not yet accumulated half's
-- month lines in its place (vwYearLinesProcessed). The PhilHealth files and the printed PhilHealth
-- reports read the basic pay here, so that they print one figure.
CREATE VIEW vwMonthBasicPay AS
WITH ln AS (
    SELECT 0 AS Processed, y.CompanyCode, y.Empnum, y.PeriodDate, y.Code, y.Amount FROM tbpDataYear y
    WHERE y.Active = 1
    UNION ALL
    SELECT 0 AS Processed, y.CompanyCode, y.Empnum, y.PeriodDate, y.Code, y.Amount FROM tbpDataYear_Cash y
    WHERE y.Active = 1
    UNION ALL
    SELECT 1 AS Processed, p.CompanyCode, p.Empnum, p.PeriodDate, p.Code, p.Amount FROM vwYearLinesProcessed p
)
SELECT l.Processed, l.CompanyCode, l.Empnum,
       CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER) AS PayYear,
       CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER) AS PayMonth,
       SUM(CASE WHEN b.PayType = 'E' THEN l.Amount WHEN b.PayType = 'D' THEN -l.Amount ELSE 0 END) AS BasicPay
FROM ln l
JOIN tbpBuildPayroll b ON b.Code = l.Code
WHERE b.In13thMonth = '1'
GROUP BY l.Processed, l.CompanyCode, l.Empnum,
         CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER),
         CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER);
