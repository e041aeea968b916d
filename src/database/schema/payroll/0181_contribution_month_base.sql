-- The monthly contribution and tax data of the reports and files, made once for the two readings of the
-- year: per Processed (0: the accumulated year lines and cash year lines; 1: those with a processed, not
-- yet accumulated half's month lines in its place, vwYearLinesProcessed), company, employee and month of
-- PeriodDate, as vwContributionMonth always gave them, and:
--
-- The base printed beside a month's contribution on every form and file is the base its shares were
-- finally computed on: the Rate of the month's last line (by period, then payroll date) of the agency's
-- employee-share code that carries one (SSS_EE: the monthly salary credit; PHIC_EE: the PhilHealth
-- monthly basic salary; HDMF_EE: the Pag-IBIG fund salary): the second half's true-up when the month
-- has one, never the larger of the two halves. A line that only an adjustment made carries no rate and
-- does not count. LastLine sorts by the two dates (ten characters each) and carries the rate after them,
-- from the 23rd character, so that the largest LastLine of a month is its last line, read in the same
-- pass as the shares.
--
-- PhicSalary is the salary printed and filed beside the month's PhilHealth premium (the PhilHealth
-- remittance reports, the monthly and quarterly RF-1 reports and files): the premium's base, and for a
-- month whose lines carry none (a copied history, a month without a premium) the month's basic pay (the
-- codes of the build file's 13th-month mark, earnings less deductions).
CREATE VIEW vwContributionMonthAll AS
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
    SELECT 0 AS Processed, CompanyCode, Empnum, PeriodDate, PayrollDate, Code, Amount, Rate FROM tbpDataYear
    WHERE Active = 1
    UNION ALL
    SELECT 0 AS Processed, CompanyCode, Empnum, PeriodDate, PayrollDate, Code, Amount, Rate FROM tbpDataYear_Cash
    WHERE Active = 1
    UNION ALL
    SELECT 1 AS Processed, l.CompanyCode, l.Empnum, l.PeriodDate, l.PayrollDate, l.Code, l.Amount, l.Rate
    FROM vwYearLinesProcessed l
),
x AS (
    SELECT l.Processed, l.CompanyCode, l.Empnum,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER) AS PayYear,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER) AS PayMonth,
           l.Amount, l.Rate,
           COALESCE(b.PayType, '') AS PayType, COALESCE(b.TaxType, '') AS TaxType,
           COALESCE(b.ClassType, '') AS ClassType, COALESCE(b.In13thMonth, '0') AS In13thMonth,
           CASE WHEN l.Rate > 0 THEN CAST(l.PeriodDate AS TEXT) || ' ' || CAST(l.PayrollDate AS TEXT) || ' '
                || CAST(l.Rate AS TEXT) END AS LastLine,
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
    SELECT Processed, CompanyCode, Empnum, PayYear, PayMonth,
           SUM(CASE WHEN IsBasic = 1 AND PayType = 'E' THEN Amount
                    WHEN IsBasic = 1 AND PayType = 'D' THEN -Amount ELSE 0 END) AS BasicEarned,
           SUM(CASE WHEN PayType = 'E' AND IsTaxRefund = 0 THEN Amount ELSE 0 END) AS GrossComp,
           SUM(CASE WHEN In13thMonth = '1' AND PayType = 'E' THEN Amount
                    WHEN In13thMonth = '1' AND PayType = 'D' THEN -Amount ELSE 0 END) AS BasicPay,
           SUM(CASE WHEN PayType = 'E' AND TaxType = 'T' AND IsBucket = 0 AND IsTaxRefund = 0 THEN Amount
                    WHEN PayType = 'D' AND (TaxType = 'T' OR (ClassType = 'B' AND IsWtax = 0)) THEN -Amount
                    ELSE 0 END) AS TaxableComp,
           SUM(CASE WHEN IsSssEe = 1 THEN Amount ELSE 0 END) AS SSSPersonal,
           SUM(CASE WHEN IsSssMpfEe = 1 THEN Amount ELSE 0 END) AS SSSPersonalMPF,
           SUM(CASE WHEN IsSssEr = 1 THEN Amount ELSE 0 END) AS SSSEmployer,
           SUM(CASE WHEN IsSssMpfEr = 1 THEN Amount ELSE 0 END) AS SSSEmployerMPF,
           SUM(CASE WHEN IsSssEc = 1 THEN Amount ELSE 0 END) AS ECC,
           MAX(CASE WHEN IsSssEe = 1 THEN LastLine END) AS SSSBaseLine,
           SUM(CASE WHEN IsPhicEe = 1 THEN Amount ELSE 0 END) AS MedPersonal,
           SUM(CASE WHEN IsPhicEr = 1 THEN Amount ELSE 0 END) AS MedEmployer,
           MAX(CASE WHEN IsPhicEe = 1 THEN LastLine END) AS PhicBaseLine,
           SUM(CASE WHEN IsHdmfEe = 1 THEN Amount ELSE 0 END) AS PagPersonal,
           SUM(CASE WHEN IsHdmfEr = 1 THEN Amount ELSE 0 END) AS PagEmployer,
           MAX(CASE WHEN IsHdmfEe = 1 THEN LastLine END) AS PagBaseLine,
           SUM(CASE WHEN IsWtax = 1 THEN Amount ELSE 0 END) AS TaxWithheld,
           SUM(CASE WHEN IsTaxRefund = 1 THEN Amount ELSE 0 END) AS TaxRefunded,
           SUM(CASE WHEN IsSssLoan = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS SSSLoan,
           SUM(CASE WHEN IsHdmfMpl = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagMPL,
           SUM(CASE WHEN IsHdmfHousing = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagHousing
    FROM x
    GROUP BY Processed, CompanyCode, Empnum, PayYear, PayMonth
),
b AS (
    SELECT a.*,
           COALESCE(CAST(SUBSTR(a.SSSBaseLine, 23) AS NUMERIC), 0) AS SSSBase,
           COALESCE(CAST(SUBSTR(a.PhicBaseLine, 23) AS NUMERIC), 0) AS PhicBase,
           COALESCE(CAST(SUBSTR(a.PagBaseLine, 23) AS NUMERIC), 0) AS PagBase
    FROM agg a
)
SELECT Processed, CompanyCode, Empnum, PayYear, PayMonth, BasicEarned, GrossComp, TaxableComp,
       SSSPersonal, SSSPersonalMPF, SSSEmployer, SSSEmployerMPF, ECC, SSSBase,
       MedPersonal, MedEmployer, PhicBase, PagPersonal, PagEmployer, PagBase,
       TaxWithheld, TaxRefunded, SSSLoan, PagMPL, PagHousing,
       CASE WHEN PhicBase > 0 THEN PhicBase ELSE BasicPay END AS PhicSalary
FROM b
WHERE BasicEarned <> 0 OR GrossComp <> 0 OR TaxableComp <> 0 OR SSSPersonal <> 0 OR SSSPersonalMPF <> 0
   OR SSSEmployer <> 0 OR SSSEmployerMPF <> 0 OR ECC <> 0 OR SSSBase <> 0 OR MedPersonal <> 0
   OR MedEmployer <> 0 OR PhicBase <> 0 OR PagPersonal <> 0 OR PagEmployer <> 0 OR PagBase <> 0
   OR TaxWithheld <> 0 OR TaxRefunded <> 0 OR SSSLoan <> 0 OR PagMPL <> 0 OR PagHousing <> 0;

-- The two readings the reports name.
DROP VIEW vwContributionMonth;

CREATE VIEW vwContributionMonth AS
SELECT CompanyCode, Empnum, PayYear, PayMonth, BasicEarned, GrossComp, TaxableComp,
       SSSPersonal, SSSPersonalMPF, SSSEmployer, SSSEmployerMPF, ECC, SSSBase,
       MedPersonal, MedEmployer, PhicBase, PagPersonal, PagEmployer, PagBase,
       TaxWithheld, TaxRefunded, SSSLoan, PagMPL, PagHousing, PhicSalary
FROM vwContributionMonthAll
WHERE Processed = 0;

DROP VIEW vwContributionMonthProcessed;

CREATE VIEW vwContributionMonthProcessed AS
SELECT CompanyCode, Empnum, PayYear, PayMonth, BasicEarned, GrossComp, TaxableComp,
       SSSPersonal, SSSPersonalMPF, SSSEmployer, SSSEmployerMPF, ECC, SSSBase,
       MedPersonal, MedEmployer, PhicBase, PagPersonal, PagEmployer, PagBase,
       TaxWithheld, TaxRefunded, SSSLoan, PagMPL, PagHousing, PhicSalary
FROM vwContributionMonthAll
WHERE Processed = 1;
