-- An employee's tax year as its last period settles it (payroll::settleYear), for the annual forms:
-- the tax due is the table's tax on the adjusted income (kind 2) plus the clerk's tax-due adjustment
-- (kind 3), as the annual adjustment window's New column shows it; what was withheld is this
-- employer's withholding net of its refunds as the year end leaves it (kind 1) plus the previous
-- employer's (kind 3). The 2316, the alphalists and the 1604-C file read these two figures here.
CREATE VIEW vwAnnualTaxSettled AS
SELECT Empnum, TaxYear,
       SUM(CASE WHEN Kind IN (2, 3) THEN TaxDue ELSE 0 END) AS TaxDue,
       SUM(CASE WHEN Kind = 1 THEN WithHeldAdjust WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) AS Withheld
FROM tbpAnnualTax
GROUP BY Empnum, TaxYear;
