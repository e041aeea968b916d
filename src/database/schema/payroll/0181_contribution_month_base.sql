-- The base of a month's contribution, as every form and file prints it beside the shares, is the base
-- its shares were finally computed on: the second half's true-up when the month has one, never the
-- larger of the two halves. The salary beside a PhilHealth premium is the salary the premium was
-- computed on.

-- Per company key, employee and month of PeriodDate, the base of each agency's employee share: the
-- Rate of the month's last line (by period, then payroll date) of the SSS_EE, PHIC_EE and HDMF_EE codes
-- that carries one (the monthly salary credit, the PhilHealth monthly basic salary, the Pag-IBIG fund
-- salary). A line that only an adjustment made carries none and does not count. Processed 0: the
-- accumulated year lines; Processed 1: those with a processed, not yet accumulated half's month lines
-- in its place (vwYearLinesProcessed).
CREATE VIEW vwContributionBase AS
WITH ln AS (
    SELECT 0 AS Processed, y.CompanyCode, y.Empnum, y.PeriodDate, y.PayrollDate, y.Code, y.Rate FROM tbpDataYear y
    WHERE y.Active = 1 AND y.Rate > 0
    UNION ALL
    SELECT 0 AS Processed, y.CompanyCode, y.Empnum, y.PeriodDate, y.PayrollDate, y.Code, y.Rate FROM tbpDataYear_Cash y
    WHERE y.Active = 1 AND y.Rate > 0
    UNION ALL
    SELECT 1 AS Processed, p.CompanyCode, p.Empnum, p.PeriodDate, p.PayrollDate, p.Code, p.Rate FROM vwYearLinesProcessed p
    WHERE p.Rate > 0
),
b AS (
    SELECT l.Processed, l.CompanyCode, l.Empnum,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER) AS PayYear,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER) AS PayMonth,
           r.Role,
           CAST(l.PeriodDate AS TEXT) || ' ' || CAST(l.PayrollDate AS TEXT) || ' ' || CAST(l.Rate AS TEXT) AS LastLine
    FROM ln l
    JOIN tbcPayCodeRole r ON r.Code = l.Code AND r.Role IN ('SSS_EE', 'PHIC_EE', 'HDMF_EE')
)
-- LastLine sorts by the two dates (ten characters each) and carries the rate after them, from the 23rd
-- character: the largest LastLine of a month is its last line, read in one pass.
SELECT Processed, CompanyCode, Empnum, PayYear, PayMonth,
       COALESCE(CAST(SUBSTR(MAX(CASE WHEN Role = 'SSS_EE' THEN LastLine END), 23) AS NUMERIC), 0) AS SSSBase,
       COALESCE(CAST(SUBSTR(MAX(CASE WHEN Role = 'PHIC_EE' THEN LastLine END), 23) AS NUMERIC), 0) AS PhicBase,
       COALESCE(CAST(SUBSTR(MAX(CASE WHEN Role = 'HDMF_EE' THEN LastLine END), 23) AS NUMERIC), 0) AS PagBase
FROM b
GROUP BY Processed, CompanyCode, Empnum, PayYear, PayMonth;

-- The salary printed and filed beside a month's PhilHealth premium (the monthly and quarterly RF-1
-- reports and files, the PhilHealth remittance reports): the premium's base, and for a month whose
-- lines carry none (a copied history, a month without a premium) the month's basic pay.
CREATE VIEW vwPhicSalary AS
WITH k AS (
    SELECT Processed, CompanyCode, Empnum, PayYear, PayMonth, PhicBase, 0 AS BasicPay FROM vwContributionBase
    UNION ALL
    SELECT Processed, CompanyCode, Empnum, PayYear, PayMonth, 0 AS PhicBase, BasicPay FROM vwMonthBasicPay
)
SELECT Processed, CompanyCode, Empnum, PayYear, PayMonth,
       CASE WHEN MAX(PhicBase) > 0 THEN MAX(PhicBase) ELSE SUM(BasicPay) END AS Salary
FROM k
GROUP BY Processed, CompanyCode, Empnum, PayYear, PayMonth;

-- The monthly contribution views take their bases from vwContributionBase.
DROP VIEW vwContributionMonth;

CREATE VIEW vwContributionMonth AS
WITH rc AS (
    SELECT Code,
           MAX(CASE WHEN Role IN ('BASIC', 'ABSENCE', 'TARDINESS', 'UNDERTIME') THEN 1 ELSE 0 END) AS IsBasic,
           MAX(CASE WHEN Role = 'TAX_REFUND' THEN 1 ELSE 0 END) AS IsTaxRefund,
           MAX(CASE WHEN Role = 'THIRTEENTH' THEN 1 ELSE 0 END) AS IsThirteenth,
           MAX(CASE WHEN Role = 'WTAX' THEN 1 ELSE 0 END) AS IsWtax,
           MAX(CASE WHEN Role = 'SSS_EE' THEN 1 ELSE 0 END) AS IsSssEe,
           MAX(CASE WHEN Role = 'SSS_MPF_EE' THEN 1 ELSE 0 END) AS IsSssMpfEe,
           MAX(CASE WHEN Role = 'SSS_ER' THEN 1 ELSE 0 END) AS IsSssEr,
           MAX(CASE WHEN Role = 'SSS_MPF_ER' THEN 1 ELSE 0 END) AS IsSssMpfEr,
           MAX(CASE WHEN Role = 'SSS_EC' THEN 1 ELSE 0 END) AS IsSssEc,
           MAX(CASE WHEN Role = 'PHIC_EE' THEN 1 ELSE 0 END) AS IsPhicEe,
           MAX(CASE WHEN Role = 'PHIC_ER' THEN 1 ELSE 0 END) AS IsPhicEr,
           MAX(CASE WHEN Role = 'HDMF_EE' THEN 1 ELSE 0 END) AS IsHdmfEe,
           MAX(CASE WHEN Role = 'HDMF_ER' THEN 1 ELSE 0 END) AS IsHdmfEr,
           MAX(CASE WHEN Role = 'SSS_LOAN' THEN 1 ELSE 0 END) AS IsSssLoan,
           MAX(CASE WHEN Role = 'HDMF_MPL' THEN 1 ELSE 0 END) AS IsHdmfMpl,
           MAX(CASE WHEN Role = 'HDMF_HOUSING' THEN 1 ELSE 0 END) AS IsHdmfHousing
    FROM tbcPayCodeRole
    GROUP BY Code
),
ln AS (
    SELECT CompanyCode, Empnum, PeriodDate, Code, Amount, Rate FROM tbpDataYear WHERE Active = 1
    UNION ALL
    SELECT CompanyCode, Empnum, PeriodDate, Code, Amount, Rate FROM tbpDataYear_Cash WHERE Active = 1
),
x AS (
    SELECT l.CompanyCode, l.Empnum,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER) AS PayYear,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER) AS PayMonth,
           l.Amount, l.Rate,
           COALESCE(b.PayType, '') AS PayType, COALESCE(b.TaxType, '') AS TaxType,
           COALESCE(b.ClassType, '') AS ClassType,
           CASE WHEN COALESCE(r.IsThirteenth, 0) = 1 OR COALESCE(b.ReportType, '') = 'O' THEN 1 ELSE 0 END AS IsBucket,
           COALESCE(r.IsBasic, 0) AS IsBasic, COALESCE(r.IsTaxRefund, 0) AS IsTaxRefund,
           COALESCE(r.IsWtax, 0) AS IsWtax,
           COALESCE(r.IsSssEe, 0) AS IsSssEe, COALESCE(r.IsSssMpfEe, 0) AS IsSssMpfEe,
           COALESCE(r.IsSssEr, 0) AS IsSssEr, COALESCE(r.IsSssMpfEr, 0) AS IsSssMpfEr,
           COALESCE(r.IsSssEc, 0) AS IsSssEc,
           COALESCE(r.IsPhicEe, 0) AS IsPhicEe, COALESCE(r.IsPhicEr, 0) AS IsPhicEr,
           COALESCE(r.IsHdmfEe, 0) AS IsHdmfEe, COALESCE(r.IsHdmfEr, 0) AS IsHdmfEr,
           COALESCE(r.IsSssLoan, 0) AS IsSssLoan, COALESCE(r.IsHdmfMpl, 0) AS IsHdmfMpl,
           COALESCE(r.IsHdmfHousing, 0) AS IsHdmfHousing
    FROM ln l
    LEFT JOIN tbpBuildPayroll b ON b.Code = l.Code
    LEFT JOIN rc r ON r.Code = l.Code
),
agg AS (
    SELECT CompanyCode, Empnum, PayYear, PayMonth,
           SUM(CASE WHEN IsBasic = 1 AND PayType = 'E' THEN Amount
                    WHEN IsBasic = 1 AND PayType = 'D' THEN -Amount ELSE 0 END) AS BasicEarned,
           SUM(CASE WHEN PayType = 'E' AND IsTaxRefund = 0 THEN Amount ELSE 0 END) AS GrossComp,
           SUM(CASE WHEN PayType = 'E' AND TaxType = 'T' AND IsBucket = 0 AND IsTaxRefund = 0 THEN Amount
                    WHEN PayType = 'D' AND (TaxType = 'T' OR (ClassType = 'B' AND IsWtax = 0)) THEN -Amount
                    ELSE 0 END) AS TaxableComp,
           SUM(CASE WHEN IsSssEe = 1 THEN Amount ELSE 0 END) AS SSSPersonal,
           SUM(CASE WHEN IsSssMpfEe = 1 THEN Amount ELSE 0 END) AS SSSPersonalMPF,
           SUM(CASE WHEN IsSssEr = 1 THEN Amount ELSE 0 END) AS SSSEmployer,
           SUM(CASE WHEN IsSssMpfEr = 1 THEN Amount ELSE 0 END) AS SSSEmployerMPF,
           SUM(CASE WHEN IsSssEc = 1 THEN Amount ELSE 0 END) AS ECC,
           SUM(CASE WHEN IsPhicEe = 1 THEN Amount ELSE 0 END) AS MedPersonal,
           SUM(CASE WHEN IsPhicEr = 1 THEN Amount ELSE 0 END) AS MedEmployer,
           SUM(CASE WHEN IsHdmfEe = 1 THEN Amount ELSE 0 END) AS PagPersonal,
           SUM(CASE WHEN IsHdmfEr = 1 THEN Amount ELSE 0 END) AS PagEmployer,
           SUM(CASE WHEN IsWtax = 1 THEN Amount ELSE 0 END) AS TaxWithheld,
           SUM(CASE WHEN IsTaxRefund = 1 THEN Amount ELSE 0 END) AS TaxRefunded,
           SUM(CASE WHEN IsSssLoan = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS SSSLoan,
           SUM(CASE WHEN IsHdmfMpl = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagMPL,
           SUM(CASE WHEN IsHdmfHousing = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagHousing
    FROM x
    GROUP BY CompanyCode, Empnum, PayYear, PayMonth
)
SELECT a.CompanyCode, a.Empnum, a.PayYear, a.PayMonth, a.BasicEarned, a.GrossComp, a.TaxableComp,
       a.SSSPersonal, a.SSSPersonalMPF, a.SSSEmployer, a.SSSEmployerMPF, a.ECC, COALESCE(cb.SSSBase, 0) AS SSSBase,
       a.MedPersonal, a.MedEmployer, COALESCE(cb.PhicBase, 0) AS PhicBase, a.PagPersonal, a.PagEmployer,
       COALESCE(cb.PagBase, 0) AS PagBase, a.TaxWithheld, a.TaxRefunded, a.SSSLoan, a.PagMPL, a.PagHousing
FROM agg a
LEFT JOIN vwContributionBase cb ON cb.Processed = 0 AND cb.CompanyCode = a.CompanyCode AND cb.Empnum = a.Empnum
     AND cb.PayYear = a.PayYear AND cb.PayMonth = a.PayMonth
WHERE a.BasicEarned <> 0 OR a.GrossComp <> 0 OR a.TaxableComp <> 0 OR a.SSSPersonal <> 0 OR a.SSSPersonalMPF <> 0
   OR a.SSSEmployer <> 0 OR a.SSSEmployerMPF <> 0 OR a.ECC <> 0 OR COALESCE(cb.SSSBase, 0) <> 0 OR a.MedPersonal <> 0
   OR a.MedEmployer <> 0 OR COALESCE(cb.PhicBase, 0) <> 0 OR a.PagPersonal <> 0 OR a.PagEmployer <> 0
   OR COALESCE(cb.PagBase, 0) <> 0 OR a.TaxWithheld <> 0 OR a.TaxRefunded <> 0 OR a.SSSLoan <> 0 OR a.PagMPL <> 0
   OR a.PagHousing <> 0;

DROP VIEW vwContributionMonthProcessed;

CREATE VIEW vwContributionMonthProcessed AS
WITH rc AS (
    SELECT Code,
           MAX(CASE WHEN Role IN ('BASIC', 'ABSENCE', 'TARDINESS', 'UNDERTIME') THEN 1 ELSE 0 END) AS IsBasic,
           MAX(CASE WHEN Role = 'TAX_REFUND' THEN 1 ELSE 0 END) AS IsTaxRefund,
           MAX(CASE WHEN Role = 'THIRTEENTH' THEN 1 ELSE 0 END) AS IsThirteenth,
           MAX(CASE WHEN Role = 'WTAX' THEN 1 ELSE 0 END) AS IsWtax,
           MAX(CASE WHEN Role = 'SSS_EE' THEN 1 ELSE 0 END) AS IsSssEe,
           MAX(CASE WHEN Role = 'SSS_MPF_EE' THEN 1 ELSE 0 END) AS IsSssMpfEe,
           MAX(CASE WHEN Role = 'SSS_ER' THEN 1 ELSE 0 END) AS IsSssEr,
           MAX(CASE WHEN Role = 'SSS_MPF_ER' THEN 1 ELSE 0 END) AS IsSssMpfEr,
           MAX(CASE WHEN Role = 'SSS_EC' THEN 1 ELSE 0 END) AS IsSssEc,
           MAX(CASE WHEN Role = 'PHIC_EE' THEN 1 ELSE 0 END) AS IsPhicEe,
           MAX(CASE WHEN Role = 'PHIC_ER' THEN 1 ELSE 0 END) AS IsPhicEr,
           MAX(CASE WHEN Role = 'HDMF_EE' THEN 1 ELSE 0 END) AS IsHdmfEe,
           MAX(CASE WHEN Role = 'HDMF_ER' THEN 1 ELSE 0 END) AS IsHdmfEr,
           MAX(CASE WHEN Role = 'SSS_LOAN' THEN 1 ELSE 0 END) AS IsSssLoan,
           MAX(CASE WHEN Role = 'HDMF_MPL' THEN 1 ELSE 0 END) AS IsHdmfMpl,
           MAX(CASE WHEN Role = 'HDMF_HOUSING' THEN 1 ELSE 0 END) AS IsHdmfHousing
    FROM tbcPayCodeRole
    GROUP BY Code
),
ln AS (
    SELECT l.CompanyCode, l.Empnum, l.PeriodDate, l.Code, l.Amount, l.Rate FROM vwYearLinesProcessed l
),
x AS (
    SELECT l.CompanyCode, l.Empnum,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER) AS PayYear,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER) AS PayMonth,
           l.Amount, l.Rate,
           COALESCE(b.PayType, '') AS PayType, COALESCE(b.TaxType, '') AS TaxType,
           COALESCE(b.ClassType, '') AS ClassType,
           CASE WHEN COALESCE(r.IsThirteenth, 0) = 1 OR COALESCE(b.ReportType, '') = 'O' THEN 1 ELSE 0 END AS IsBucket,
           COALESCE(r.IsBasic, 0) AS IsBasic, COALESCE(r.IsTaxRefund, 0) AS IsTaxRefund,
           COALESCE(r.IsWtax, 0) AS IsWtax,
           COALESCE(r.IsSssEe, 0) AS IsSssEe, COALESCE(r.IsSssMpfEe, 0) AS IsSssMpfEe,
           COALESCE(r.IsSssEr, 0) AS IsSssEr, COALESCE(r.IsSssMpfEr, 0) AS IsSssMpfEr,
           COALESCE(r.IsSssEc, 0) AS IsSssEc,
           COALESCE(r.IsPhicEe, 0) AS IsPhicEe, COALESCE(r.IsPhicEr, 0) AS IsPhicEr,
           COALESCE(r.IsHdmfEe, 0) AS IsHdmfEe, COALESCE(r.IsHdmfEr, 0) AS IsHdmfEr,
           COALESCE(r.IsSssLoan, 0) AS IsSssLoan, COALESCE(r.IsHdmfMpl, 0) AS IsHdmfMpl,
           COALESCE(r.IsHdmfHousing, 0) AS IsHdmfHousing
    FROM ln l
    LEFT JOIN tbpBuildPayroll b ON b.Code = l.Code
    LEFT JOIN rc r ON r.Code = l.Code
),
agg AS (
    SELECT CompanyCode, Empnum, PayYear, PayMonth,
           SUM(CASE WHEN IsBasic = 1 AND PayType = 'E' THEN Amount
                    WHEN IsBasic = 1 AND PayType = 'D' THEN -Amount ELSE 0 END) AS BasicEarned,
           SUM(CASE WHEN PayType = 'E' AND IsTaxRefund = 0 THEN Amount ELSE 0 END) AS GrossComp,
           SUM(CASE WHEN PayType = 'E' AND TaxType = 'T' AND IsBucket = 0 AND IsTaxRefund = 0 THEN Amount
                    WHEN PayType = 'D' AND (TaxType = 'T' OR (ClassType = 'B' AND IsWtax = 0)) THEN -Amount
                    ELSE 0 END) AS TaxableComp,
           SUM(CASE WHEN IsSssEe = 1 THEN Amount ELSE 0 END) AS SSSPersonal,
           SUM(CASE WHEN IsSssMpfEe = 1 THEN Amount ELSE 0 END) AS SSSPersonalMPF,
           SUM(CASE WHEN IsSssEr = 1 THEN Amount ELSE 0 END) AS SSSEmployer,
           SUM(CASE WHEN IsSssMpfEr = 1 THEN Amount ELSE 0 END) AS SSSEmployerMPF,
           SUM(CASE WHEN IsSssEc = 1 THEN Amount ELSE 0 END) AS ECC,
           SUM(CASE WHEN IsPhicEe = 1 THEN Amount ELSE 0 END) AS MedPersonal,
           SUM(CASE WHEN IsPhicEr = 1 THEN Amount ELSE 0 END) AS MedEmployer,
           SUM(CASE WHEN IsHdmfEe = 1 THEN Amount ELSE 0 END) AS PagPersonal,
           SUM(CASE WHEN IsHdmfEr = 1 THEN Amount ELSE 0 END) AS PagEmployer,
           SUM(CASE WHEN IsWtax = 1 THEN Amount ELSE 0 END) AS TaxWithheld,
           SUM(CASE WHEN IsTaxRefund = 1 THEN Amount ELSE 0 END) AS TaxRefunded,
           SUM(CASE WHEN IsSssLoan = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS SSSLoan,
           SUM(CASE WHEN IsHdmfMpl = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagMPL,
           SUM(CASE WHEN IsHdmfHousing = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagHousing
    FROM x
    GROUP BY CompanyCode, Empnum, PayYear, PayMonth
)
SELECT a.CompanyCode, a.Empnum, a.PayYear, a.PayMonth, a.BasicEarned, a.GrossComp, a.TaxableComp,
       a.SSSPersonal, a.SSSPersonalMPF, a.SSSEmployer, a.SSSEmployerMPF, a.ECC, COALESCE(cb.SSSBase, 0) AS SSSBase,
       a.MedPersonal, a.MedEmployer, COALESCE(cb.PhicBase, 0) AS PhicBase, a.PagPersonal, a.PagEmployer,
       COALESCE(cb.PagBase, 0) AS PagBase, a.TaxWithheld, a.TaxRefunded, a.SSSLoan, a.PagMPL, a.PagHousing
FROM agg a
LEFT JOIN vwContributionBase cb ON cb.Processed = 1 AND cb.CompanyCode = a.CompanyCode AND cb.Empnum = a.Empnum
     AND cb.PayYear = a.PayYear AND cb.PayMonth = a.PayMonth
WHERE a.BasicEarned <> 0 OR a.GrossComp <> 0 OR a.TaxableComp <> 0 OR a.SSSPersonal <> 0 OR a.SSSPersonalMPF <> 0
   OR a.SSSEmployer <> 0 OR a.SSSEmployerMPF <> 0 OR a.ECC <> 0 OR COALESCE(cb.SSSBase, 0) <> 0 OR a.MedPersonal <> 0
   OR a.MedEmployer <> 0 OR COALESCE(cb.PhicBase, 0) <> 0 OR a.PagPersonal <> 0 OR a.PagEmployer <> 0
   OR COALESCE(cb.PagBase, 0) <> 0 OR a.TaxWithheld <> 0 OR a.TaxRefunded <> 0 OR a.SSSLoan <> 0 OR a.PagMPL <> 0
   OR a.PagHousing <> 0;
