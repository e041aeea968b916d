-- The reports that a processed half opens (their guard asks for the half entered and processed, not
-- accumulated) read that half as the register does: its month lines, in place of year lines of the
-- same period that an earlier accumulation left, beside the accumulated year lines of the other
-- periods. Once the half is accumulated, they read the year lines as before.

-- Per company key ('' on a site of one company, the company's code on a site of several; the single
-- company is the profile row with the smallest code) the period of its active half when that half is
-- processed and not accumulated. A monthly period's date is its first-half date.
CREATE VIEW vwProcessedHalf AS
SELECT CASE WHEN EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = 'ISMULTIPLECOMPANY' AND TRIM(o.Value) = '1')
            THEN s.Code ELSE '' END AS CompanyCode,
       CASE WHEN s.IsSameHalf = 1 OR s.IsFirstHalf = 1 THEN s.PayrollDate ELSE s.PayrollDate2 END AS PeriodDate
FROM tbcCompanySetup s
WHERE (EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = 'ISMULTIPLECOMPANY' AND TRIM(o.Value) = '1')
       OR s.Code = (SELECT MIN(c.Code) FROM tbcCompanySetup c))
  AND ((s.IsFirstHalf = 1 AND s.DataProcessStatus = 1 AND s.AccumulationStatus = 0)
       OR (s.IsFirstHalf = 0 AND s.DataProcessStatus2 = 1 AND s.AccumulationStatus2 = 0))
  AND (CASE WHEN s.IsSameHalf = 1 OR s.IsFirstHalf = 1 THEN s.PayrollDate ELSE s.PayrollDate2 END) IS NOT NULL;

-- The active lines of the year with the processed half's month lines in place of its year lines, the
-- cash lines of manual entry included. (The processed halves are read once, not per line.)
CREATE VIEW vwYearLinesProcessed AS
SELECT y.CompanyCode, y.Empnum, y.PayrollDate, y.PeriodDate, y.Code, y.Amount, y.Rate FROM tbpDataYear y
WHERE y.Active = 1
  AND (y.CompanyCode, y.PeriodDate) NOT IN (SELECT h.CompanyCode, h.PeriodDate FROM vwProcessedHalf h)
UNION ALL
SELECT y.CompanyCode, y.Empnum, y.PayrollDate, y.PeriodDate, y.Code, y.Amount, y.Rate FROM tbpDataYear_Cash y
WHERE y.Active = 1
  AND (y.CompanyCode, y.PeriodDate) NOT IN (SELECT h.CompanyCode, h.PeriodDate FROM vwProcessedHalf h)
UNION ALL
SELECT m.CompanyCode, m.Empnum, m.PayrollDate, m.PeriodDate, m.Code, m.Amount, m.Rate FROM tbpDataMonth m
WHERE m.Active = 1
  AND (m.CompanyCode, m.PeriodDate) IN (SELECT h.CompanyCode, h.PeriodDate FROM vwProcessedHalf h)
UNION ALL
SELECT m.CompanyCode, m.Empnum, m.PayrollDate, m.PeriodDate, m.Code, m.Amount, m.Rate FROM tbpDataMonth_Cash m
WHERE m.Active = 1
  AND (m.CompanyCode, m.PeriodDate) IN (SELECT h.CompanyCode, h.PeriodDate FROM vwProcessedHalf h);

-- vwPayrollLinesYear as a processed half's reports read it.
CREATE VIEW vwPayrollLinesProcessed AS
SELECT * FROM vwPayrollLinesYear y
WHERE (y.CompanyCode, y.PeriodDate) NOT IN (SELECT h.CompanyCode, h.PeriodDate FROM vwProcessedHalf h)
UNION ALL
SELECT * FROM vwPayrollLines m
WHERE (m.CompanyCode, m.PeriodDate) IN (SELECT h.CompanyCode, h.PeriodDate FROM vwProcessedHalf h);

-- vwContributionMonth as a processed half's reports read it.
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
           MAX(CASE WHEN IsSssEe = 1 THEN Rate ELSE 0 END) AS SSSBase,
           SUM(CASE WHEN IsPhicEe = 1 THEN Amount ELSE 0 END) AS MedPersonal,
           SUM(CASE WHEN IsPhicEr = 1 THEN Amount ELSE 0 END) AS MedEmployer,
           MAX(CASE WHEN IsPhicEe = 1 THEN Rate ELSE 0 END) AS PhicBase,
           SUM(CASE WHEN IsHdmfEe = 1 THEN Amount ELSE 0 END) AS PagPersonal,
           SUM(CASE WHEN IsHdmfEr = 1 THEN Amount ELSE 0 END) AS PagEmployer,
           MAX(CASE WHEN IsHdmfEe = 1 THEN Rate ELSE 0 END) AS PagBase,
           SUM(CASE WHEN IsWtax = 1 THEN Amount ELSE 0 END) AS TaxWithheld,
           SUM(CASE WHEN IsTaxRefund = 1 THEN Amount ELSE 0 END) AS TaxRefunded,
           SUM(CASE WHEN IsSssLoan = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS SSSLoan,
           SUM(CASE WHEN IsHdmfMpl = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagMPL,
           SUM(CASE WHEN IsHdmfHousing = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagHousing
    FROM x
    GROUP BY CompanyCode, Empnum, PayYear, PayMonth
)
SELECT CompanyCode, Empnum, PayYear, PayMonth, BasicEarned, GrossComp, TaxableComp,
       SSSPersonal, SSSPersonalMPF, SSSEmployer, SSSEmployerMPF, ECC, SSSBase,
       MedPersonal, MedEmployer, PhicBase, PagPersonal, PagEmployer, PagBase,
       TaxWithheld, TaxRefunded, SSSLoan, PagMPL, PagHousing
FROM agg
WHERE BasicEarned <> 0 OR GrossComp <> 0 OR TaxableComp <> 0 OR SSSPersonal <> 0 OR SSSPersonalMPF <> 0
   OR SSSEmployer <> 0 OR SSSEmployerMPF <> 0 OR ECC <> 0 OR SSSBase <> 0 OR MedPersonal <> 0
   OR MedEmployer <> 0 OR PhicBase <> 0 OR PagPersonal <> 0 OR PagEmployer <> 0 OR PagBase <> 0
   OR TaxWithheld <> 0 OR TaxRefunded <> 0 OR SSSLoan <> 0 OR PagMPL <> 0 OR PagHousing <> 0;
