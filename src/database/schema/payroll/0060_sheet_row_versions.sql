-- The rows the batch sheets load and write back carry a version, as the employee master does: every
-- writer of a row raises it, and a sheet writes a row back only at the version it loaded, so that a
-- save from a sheet loaded earlier never overwrites what another clerk stored meanwhile.
ALTER TABLE tbpEmployeeStore ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;

ALTER TABLE tbpAttendance_Buffer ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;

ALTER TABLE tbpOvertime_Buffer ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;

ALTER TABLE tbpNightDiff_Buffer ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;

ALTER TABLE tbpWorkpay_Buffer ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;
