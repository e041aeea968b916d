-- An employee's tax year for the annual forms (the 2316, the alphalists, the joint certificate and the
-- 1604-C file), as the year's last period settles it (payroll::settleYear). TaxDue is the New column's
-- tax due. The clerk's Jan-Nov withholding (kind 3) counts in what was withheld as the settlement
-- counts it, whatever its sign: an amount added is the previous employer's (PrevWithheld), an amount
-- taken off corrects this employer's own Jan-Nov withholding (WithheldJanNov, and with it the
-- withholding as adjusted), as a downward adjustment of items 1-5 corrects this employer's own pay.
-- Withheld is this employer's withholding net of its refunds, so corrected, and the previous
-- employer's together.
DROP VIEW vwAnnualTaxSettled;
CREATE VIEW vwAnnualTaxSettled AS
SELECT Empnum, TaxYear, TaxDue, Present + Correction + PrevWithheld AS Withheld, PrevWithheld,
       JanNov + Correction AS WithheldJanNov, WithheldDec, Refund
FROM (SELECT Empnum, TaxYear,
             SUM(CASE WHEN Kind = 2 THEN COALESCE(AdjustedTaxDue, TaxDue) WHEN Kind = 3 THEN TaxDue ELSE 0 END) AS TaxDue,
             SUM(CASE WHEN Kind = 1 THEN WithHeldAdjust ELSE 0 END) AS Present,
             SUM(CASE WHEN Kind = 1 THEN TaxJanNov ELSE 0 END) AS JanNov,
             SUM(CASE WHEN Kind = 1 THEN PaidForDec ELSE 0 END) AS WithheldDec,
             SUM(CASE WHEN Kind = 1 THEN Refund ELSE 0 END) AS Refund,
             CASE WHEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) > 0
                  THEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) ELSE 0 END AS PrevWithheld,
             CASE WHEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) < 0
                  THEN SUM(CASE WHEN Kind = 3 THEN TaxJanNov ELSE 0 END) ELSE 0 END AS Correction
      FROM tbpAnnualTax
      GROUP BY Empnum, TaxYear) t;
