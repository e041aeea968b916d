-- A processed line of the month data carries a version: the adjustment window writes or removes a
-- line only at the version it showed, so that a line another clerk adjusted, or a run re-made,
-- meanwhile is not overwritten. The run's inserts take the default.
ALTER TABLE tbpDataMonth ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;
