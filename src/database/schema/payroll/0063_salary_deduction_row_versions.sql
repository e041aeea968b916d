-- The receivables deducted from salary carry a version per row: the receivables window writes an
-- employee's amount only when the employee's rows of the date stand as the window loaded them.
ALTER TABLE tbhSalaryDeduction ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;
