-- Payroll period data entry: the time buffers that data entry shares with time-keeping (work pay,
-- overtime, night differential), the period remarks, held salaries, and the lock and confirmation of
-- payslip files.
--
-- Common buffer columns: BufferId (the row's key, returned by every buffer load); Empnum;
-- PayrollDate, the input payroll date (the period whose run takes the row); ApplicablePayrollDate,
-- the payroll date the time belongs to; Source 'E' data entry, 'F' one-employee time-keeping form,
-- 'S' tabular sheet, 'W' other-department workload, 'I' worksheet import; RowNum, the row or record
-- number as sent (not a key); Flag; EncodedBy; EncodedAt. Each writer reads and writes only its own
-- source; the run adds all sources of a code.

-- Days, hours and minutes per work, leave or hour code.
CREATE TABLE tbpWorkpay_Buffer (
    BufferId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    ApplicablePayrollDate {{DATE}} {{DATECHECK(ApplicablePayrollDate)}},
    Source TEXT NOT NULL DEFAULT 'E' CHECK (Source IN ('E', 'F', 'S', 'W', 'I')),
    RowNum INTEGER NOT NULL DEFAULT 0,
    Flag TEXT NOT NULL DEFAULT '',
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    Code TEXT NOT NULL CHECK (Code = UPPER(TRIM(Code)) AND Code <> ''),
    DepartmentCode TEXT NOT NULL DEFAULT '' CHECK (DepartmentCode = UPPER(TRIM(DepartmentCode))),
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    AmountDay NUMERIC(18,4) NOT NULL DEFAULT 0,
    AmountHour NUMERIC(18,4) NOT NULL DEFAULT 0,
    AmountMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0
);

-- One data-entry row per employee, input date and code; one workload row per department and code.
-- Sheet rows are keyed by BufferId alone.
CREATE UNIQUE INDEX ux_tbpWorkpay_Buffer_DataEntry
    ON tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode) WHERE Source IN ('E', 'W');

CREATE INDEX ix_tbpWorkpay_Buffer_PayrollDate_Empnum ON tbpWorkpay_Buffer (PayrollDate, Empnum);

CREATE INDEX ix_tbpWorkpay_Buffer_ApplicablePayrollDate_Code ON tbpWorkpay_Buffer (ApplicablePayrollDate, Code);

-- Overtime records. Code '' when a sheet's day code is unknown; TimeStart/TimeEnd "HH:mm" or '';
-- OTType 'S' scheduled, 'E' emergency, 'HA' hospital admin. Rate is the monthly rate (daily rate
-- under scheme "D"); Amount the priced amount (0 from data entry).
CREATE TABLE tbpOvertime_Buffer (
    BufferId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    ApplicablePayrollDate {{DATE}} {{DATECHECK(ApplicablePayrollDate)}},
    Source TEXT NOT NULL DEFAULT 'E' CHECK (Source IN ('E', 'F', 'S', 'W', 'I')),
    RowNum INTEGER NOT NULL DEFAULT 0,
    Flag TEXT NOT NULL DEFAULT '',
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    Code TEXT NOT NULL DEFAULT '' CHECK (Code = UPPER(TRIM(Code))),
    MonthText TEXT NOT NULL DEFAULT '',
    DayText TEXT NOT NULL DEFAULT '',
    WPHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    WPMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    TimeStart TEXT NOT NULL DEFAULT '',
    TimeEnd TEXT NOT NULL DEFAULT '',
    OTType TEXT NOT NULL DEFAULT '' CHECK (OTType = UPPER(TRIM(OTType))),
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    ExtraText TEXT NOT NULL DEFAULT ''
);

CREATE UNIQUE INDEX ux_tbpOvertime_Buffer_DataEntry ON tbpOvertime_Buffer (Empnum, PayrollDate, Code) WHERE Source = 'E';

CREATE INDEX ix_tbpOvertime_Buffer_PayrollDate_Empnum ON tbpOvertime_Buffer (PayrollDate, Empnum);

CREATE INDEX ix_tbpOvertime_Buffer_ApplicablePayrollDate ON tbpOvertime_Buffer (ApplicablePayrollDate);

-- Night-differential records: the columns of the overtime buffer; OTType holds the ND type.
CREATE TABLE tbpNightDiff_Buffer (
    BufferId {{ID}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    ApplicablePayrollDate {{DATE}} {{DATECHECK(ApplicablePayrollDate)}},
    Source TEXT NOT NULL DEFAULT 'E' CHECK (Source IN ('E', 'F', 'S', 'W', 'I')),
    RowNum INTEGER NOT NULL DEFAULT 0,
    Flag TEXT NOT NULL DEFAULT '',
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}},
    Code TEXT NOT NULL DEFAULT '' CHECK (Code = UPPER(TRIM(Code))),
    MonthText TEXT NOT NULL DEFAULT '',
    DayText TEXT NOT NULL DEFAULT '',
    WPHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    WPMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPHours NUMERIC(18,4) NOT NULL DEFAULT 0,
    WOPMinutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    TimeStart TEXT NOT NULL DEFAULT '',
    TimeEnd TEXT NOT NULL DEFAULT '',
    OTType TEXT NOT NULL DEFAULT '' CHECK (OTType = UPPER(TRIM(OTType))),
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    ExtraText TEXT NOT NULL DEFAULT ''
);

CREATE UNIQUE INDEX ux_tbpNightDiff_Buffer_DataEntry ON tbpNightDiff_Buffer (Empnum, PayrollDate, Code) WHERE Source = 'E';

CREATE INDEX ix_tbpNightDiff_Buffer_PayrollDate_Empnum ON tbpNightDiff_Buffer (PayrollDate, Empnum);

CREATE INDEX ix_tbpNightDiff_Buffer_ApplicablePayrollDate ON tbpNightDiff_Buffer (ApplicablePayrollDate);

-- Remarks of an employee for a period.
CREATE TABLE tbpPayrollRemarks (
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Remarks TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (Empnum, PayrollDate)
);

-- Salary held for a payroll date: Status 'H' held, 'R' released.
CREATE TABLE tbcHoldSalary (
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Status TEXT NOT NULL DEFAULT 'H' CHECK (Status IN ('H', 'R')),
    ReleaseDate {{DATE}} {{DATECHECK(ReleaseDate)}},
    PRIMARY KEY (Empnum, PayrollDate)
);

-- Lock and confirmation of a payslip file for a payroll date, stamped with server time. ConfirmedBy
-- and ConfirmedDate are NULL while the file is not confirmed.
CREATE TABLE tbcPayrollDataEntryStatus (
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    PayslipFile TEXT NOT NULL CHECK (PayslipFile = UPPER(TRIM(PayslipFile)) AND PayslipFile <> ''),
    LockedBy TEXT NOT NULL DEFAULT '' CHECK (LockedBy = UPPER(TRIM(LockedBy))),
    LockedDate {{TS}} DEFAULT {{NOW}},
    ConfirmedBy TEXT CHECK (ConfirmedBy = UPPER(TRIM(ConfirmedBy))),
    ConfirmedDate {{TS}},
    PRIMARY KEY (PayrollDate, PayslipFile)
);
