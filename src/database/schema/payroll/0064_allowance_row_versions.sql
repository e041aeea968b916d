-- An employee's allowance grants carry a version: the window that shows a grant writes or removes
-- it only at the version it showed, so that a grant another clerk changed meanwhile is not
-- overwritten.
ALTER TABLE tbpEmployeeAllowance ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;
