-- An employee's tax year as the annual adjustment window's New column shows it, for the annual forms
-- (the 2316, the alphalists, the joint certificate and the 1604-C file): each figure is the computed
-- one (kind 2: the year as its last period settles it) plus the clerk's adjustment (kind 3). TaxDue is
-- the tax due, Withheld the amount withheld as adjusted; WithheldJanNov, WithheldDec and Refund are its
-- parts. A Jan-Nov withholding the clerk adds is the previous employer's (PrevWithheld, and this
-- employer's Jan-Nov leaves it out); one taken off corrects this employer's own figure, and no form
-- carries a negative withholding for a previous employer.
DROP VIEW vwAnnualTaxSettled;
CREATE VIEW vwAnnualTaxSettled AS
SELECT Empnum, TaxYear, TaxDue, Withheld, PrevWithheld, JanNov - PrevWithheld AS WithheldJanNov, WithheldDec, Refund
FROM (SELECT Empnum, TaxYear,
             SUM(CASE WHEN Kind IN (2, 3) THEN TaxDue ELSE 0 END) AS TaxDue,
             SUM(CASE WHEN Kind IN (2, 3) THEN WithHeldAdjust ELSE 0 END) AS Withheld,
             SUM(CASE WHEN Kind IN (2, 3) THEN TaxJanNov ELSE 0 END) AS JanNov,
             SUM(CASE WHEN Kind IN (2, 3) THEN PaidForDec ELSE 0 END) AS WithheldDec,
             SUM(CASE WHEN Kind IN (2, 3) THEN Refund ELSE 0 END) AS Refund,
             CASE WHEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) > 0
                  THEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) ELSE 0 END AS PrevWithheld
      FROM tbpAnnualTax
      GROUP BY Empnum, TaxYear) t;
