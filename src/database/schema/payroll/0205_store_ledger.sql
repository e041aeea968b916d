-- The ledger of the standing items (loans, insurances, other earnings and deductions), one row per
-- line as the loan ledger window lists it and its printed ledger prints it: per entry an opening row
-- (RowKind 0) when collections were made before its first posting, dated when the entry was granted
-- (else when its collection started); its posted collections (1) by payroll date; the open period's
-- collection (2), not yet posted. Balance is what is left after the row. The window
-- (sp_GetEmployeeLoanLedger) and the template (LoanLedger.RPT) both read it, so that they show one
-- line alike.
CREATE VIEW vwStoreLedger AS
SELECT s.SequenceNum, s.Empnum, s.Code, s.RefNum, s.AmountGranted, 0 AS RowKind,
       COALESCE(s.DateGranted, s.DateStart) AS PayrollDate,
       COALESCE((SELECT b.Description FROM tbpBuildPayroll b WHERE b.Code = s.Code), '') AS Description,
       'A' AS Posted, s.OpeningPaid AS Amount, 'PAID BEFORE THE FIRST POSTING' AS Remarks,
       s.AmountGranted - s.OpeningPaid AS Balance
FROM tbpEmployeeStore s
WHERE s.OpeningPaid > 0
UNION ALL
SELECT s.SequenceNum, s.Empnum, s.Code, s.RefNum, s.AmountGranted,
       CASE WHEN p.Status = 'A' THEN 1 ELSE 2 END AS RowKind, p.PayrollDate,
       COALESCE((SELECT b.Description FROM tbpBuildPayroll b WHERE b.Code = s.Code), '') AS Description,
       p.Status AS Posted, p.Amount, CASE WHEN p.Status = 'A' THEN '' ELSE 'UNPOSTED' END AS Remarks,
       s.AmountGranted - s.OpeningPaid
           - COALESCE((SELECT SUM(x.Amount) FROM tbhStorePayment x WHERE x.SequenceNum = s.SequenceNum
                       AND x.Status = 'A' AND (p.Status = 'P' OR x.PayrollDate <= p.PayrollDate)), 0)
           - CASE WHEN p.Status = 'P' THEN p.Amount ELSE 0 END AS Balance
FROM tbpEmployeeStore s
JOIN tbhStorePayment p ON p.SequenceNum = s.SequenceNum AND p.Status IN ('A', 'P');
