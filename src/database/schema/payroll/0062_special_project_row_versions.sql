-- The special-project sheet's rows carry a version: its window writes back only the rows the clerk
-- changed, each at the version it loaded, instead of clearing the date and writing every row again.
ALTER TABLE tbpSpecialProjects ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;
