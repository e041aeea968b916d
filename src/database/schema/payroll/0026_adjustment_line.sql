-- An adjustment names the pay line it changed: a clerk's save on a line, and the run's give-back of
-- what it absorbed, find the line's adjustments by it instead of reading the whole table.
CREATE INDEX ix_tbpPayrollAdjustment_LineId ON tbpPayrollAdjustment (LineId);
