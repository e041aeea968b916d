-- An employee's tax year as the annual forms (the 2316, the alphalists, the joint certificate and the
-- 1604-C file) carry its items 1 to 5: this employer's figures are the computed ones (kind 2) with
-- the clerk's downward corrections of them (a negative adjustment, kind 3), and a previous employer's
-- are the clerk's upward adjustments. A correction downward is this employer's own figure, never a
-- previous employer's: no form carries a negative previous-employer amount.
CREATE VIEW vwAnnualTaxOnForms AS
SELECT Empnum, TaxYear,
       SUM(CASE WHEN Kind = 2 OR (Kind = 3 AND NonTaxable13thMonth < 0) THEN NonTaxable13thMonth ELSE 0 END) AS NonTax13th,
       SUM(CASE WHEN Kind = 2 OR (Kind = 3 AND Taxable13thMonth < 0) THEN Taxable13thMonth ELSE 0 END) AS Taxable13th,
       SUM(CASE WHEN Kind = 2 OR (Kind = 3 AND BasicDeds < 0) THEN BasicDeds ELSE 0 END) AS Contributions,
       SUM(CASE WHEN Kind = 2 OR (Kind = 3 AND TaxableIncome < 0) THEN TaxableIncome ELSE 0 END) AS TaxableBasic,
       SUM(CASE WHEN Kind = 2 OR (Kind = 3 AND NonTaxableIncome < 0) THEN NonTaxableIncome ELSE 0 END) AS NonTaxOther,
       SUM(CASE WHEN Kind = 3 AND NonTaxable13thMonth > 0 THEN NonTaxable13thMonth ELSE 0 END) AS PrevNonTax13th,
       SUM(CASE WHEN Kind = 3 AND Taxable13thMonth > 0 THEN Taxable13thMonth ELSE 0 END) AS PrevTaxable13th,
       SUM(CASE WHEN Kind = 3 AND BasicDeds > 0 THEN BasicDeds ELSE 0 END) AS PrevContributions,
       SUM(CASE WHEN Kind = 3 AND TaxableIncome > 0 THEN TaxableIncome ELSE 0 END) AS PrevTaxableBasic,
       SUM(CASE WHEN Kind = 3 AND NonTaxableIncome > 0 THEN NonTaxableIncome ELSE 0 END) AS PrevNonTaxOther
FROM tbpAnnualTax
WHERE Kind IN (2, 3)
GROUP BY Empnum, TaxYear;
