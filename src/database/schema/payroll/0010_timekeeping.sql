-- Time-keeping of one employee: absences and leaves with and without pay. (The tabular sheets of
-- time-keeping use this buffer and the buffers of data entry; they have no table of their own.)
--
-- The common buffer columns are those of the data-entry buffers: BufferId, Empnum, PayrollDate (the
-- input payroll date), ApplicablePayrollDate, Source, RowNum, Flag, EncodedBy, EncodedAt.

-- Absence and leave records. MonthText/DayText as typed ("3", "1-5,8"); the rates and allowance
-- amounts used to price the absence; SeqNo, ExtraText and ExtraNum1-4 hold positions that only the
-- worksheet import sends.
CREATE TABLE tbpAttendance_Buffer (
    BufferId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    ApplicablePayrollDate {{DATE}} {{DATECHECK(ApplicablePayrollDate)}},
    Source TEXT NOT NULL DEFAULT 'E' CHECK (Source IN ('E', 'F', 'S', 'W', 'I')),
    RowNum INTEGER NOT NULL DEFAULT 0,
    Flag TEXT NOT NULL DEFAULT '',
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    MonthText TEXT NOT NULL DEFAULT '',
    DayText TEXT NOT NULL DEFAULT '',
    WPDays NUMERIC(18,4) NOT NULL DEFAULT 0,
    WPHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    WPMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPDays NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    VLWP NUMERIC(18,4) NOT NULL DEFAULT 0,
    SLWP NUMERIC(18,4) NOT NULL DEFAULT 0,
    VLWOP NUMERIC(18,4) NOT NULL DEFAULT 0,
    SLWOP NUMERIC(18,4) NOT NULL DEFAULT 0,
    MonthlyRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    DailyRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    HourlyRate NUMERIC(18,4) NOT NULL DEFAULT 0,
    BasicAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    AllowanceAmount NUMERIC(18,4) NOT NULL DEFAULT 0,
    Longevity NUMERIC(18,4) NOT NULL DEFAULT 0,
    Subsistence NUMERIC(18,4) NOT NULL DEFAULT 0,
    PERA NUMERIC(18,4) NOT NULL DEFAULT 0,
    AdCom NUMERIC(18,4) NOT NULL DEFAULT 0,
    Laundry NUMERIC(18,4) NOT NULL DEFAULT 0,
    Hazard NUMERIC(18,4) NOT NULL DEFAULT 0,
    SeqNo INTEGER NOT NULL DEFAULT 0,
    ExtraText TEXT NOT NULL DEFAULT '',
    ExtraNum1 NUMERIC(18,4) NOT NULL DEFAULT 0,
    ExtraNum2 NUMERIC(18,4) NOT NULL DEFAULT 0,
    ExtraNum3 NUMERIC(18,4) NOT NULL DEFAULT 0,
    ExtraNum4 NUMERIC(18,4) NOT NULL DEFAULT 0
);

CREATE INDEX ix_tbpAttendance_Buffer_PayrollDate_Empnum ON tbpAttendance_Buffer (PayrollDate, Empnum);

CREATE INDEX ix_tbpAttendance_Buffer_ApplicablePayrollDate ON tbpAttendance_Buffer (ApplicablePayrollDate);
