-- Why an employee's pay changed after his half was processed: '' his own pay; else the run inputs of
-- his whole company or site whose change reached everyone's pay (their table names, joined by ","),
-- so that a run that leaves him out names what changed.
ALTER TABLE tbhPayrollStale ADD COLUMN Cause TEXT NOT NULL DEFAULT '';
