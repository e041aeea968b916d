-- The per-date switches of the employee file ("Skip this date" and the switches set to 2 for one
-- date) belong to the half made active last: ActiveSeq numbers the halves of a company in the order
-- they were made the active one (0 never). Setting the half that is already active keeps them; only
-- a move to another date starts them afresh. Each company's active half as stored now is its last.
ALTER TABLE tbhPayrollPeriod ADD COLUMN ActiveSeq INTEGER NOT NULL DEFAULT 0;
UPDATE tbhPayrollPeriod SET ActiveSeq = 1
WHERE EXISTS (SELECT 1 FROM tbcCompanySetup s
              WHERE (s.Code = tbhPayrollPeriod.CompanyCode OR tbhPayrollPeriod.CompanyCode = '')
                AND tbhPayrollPeriod.PeriodDate = CASE WHEN s.IsSameHalf = 1 OR s.IsFirstHalf = 1 THEN s.PayrollDate
                                                       ELSE s.PayrollDate2 END);
