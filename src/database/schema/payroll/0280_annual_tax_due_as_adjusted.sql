-- The computed figures of an employee's tax year (kind 2) are the year's lines alone; beside them,
-- AdjustedTaxDue holds the table's tax on the year's taxable income with the clerk's adjustments of it
-- (a previous employer's pay is taxed with this employer's). Empty on rows stored before it.
ALTER TABLE tbpAnnualTax ADD COLUMN AdjustedTaxDue NUMERIC(18,4);

-- An employee's tax year for the annual forms (the 2316, the alphalists, the joint certificate and the
-- 1604-C file). TaxDue is the New column's tax due: the table's tax on the taxable income as adjusted
-- plus the clerk's tax-due adjustment. This employer's withholding is what the year's lines hold
-- (kind 1): its Jan-Nov and December withholding and its refunds; PrevWithheld is the previous
-- employer's, the Jan-Nov withholding the clerk adds (kind 3, never negative); Withheld, as adjusted,
-- is this employer's net of its refunds and the previous employer's together. No form carries a
-- withholding that no line holds.
DROP VIEW vwAnnualTaxSettled;
CREATE VIEW vwAnnualTaxSettled AS
SELECT Empnum, TaxYear, TaxDue, Present + PrevWithheld AS Withheld, PrevWithheld, JanNov AS WithheldJanNov,
       WithheldDec, Refund
FROM (SELECT Empnum, TaxYear,
             SUM(CASE WHEN Kind = 2 THEN COALESCE(AdjustedTaxDue, TaxDue) WHEN Kind = 3 THEN TaxDue ELSE 0 END) AS TaxDue,
             SUM(CASE WHEN Kind = 1 THEN WithHeldAdjust ELSE 0 END) AS Present,
             SUM(CASE WHEN Kind = 1 THEN TaxJanNov ELSE 0 END) AS JanNov,
             SUM(CASE WHEN Kind = 1 THEN PaidForDec ELSE 0 END) AS WithheldDec,
             SUM(CASE WHEN Kind = 1 THEN Refund ELSE 0 END) AS Refund,
             CASE WHEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) > 0
                  THEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) ELSE 0 END AS PrevWithheld
      FROM tbpAnnualTax
      GROUP BY Empnum, TaxYear) t;
