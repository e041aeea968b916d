-- The special payroll's rows carry a version as the batch sheets' rows do: its window writes back
-- only the rows the clerk changed, each at the version it loaded, instead of clearing the code and
-- date and writing every row again.
ALTER TABLE tbpSpecialPayroll ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;
