-- Platform tables of the payroll database: the applied migrations, the locks of long actions,
-- the audit trail, and the lines of the disk-text files being produced.

CREATE TABLE IF NOT EXISTS tbcSchemaVersion (
    Version INTEGER NOT NULL PRIMARY KEY,
    Name TEXT NOT NULL DEFAULT '',
    Checksum TEXT NOT NULL DEFAULT '',
    AppliedAt {{TS}} DEFAULT {{NOW}},
    AppliedBy TEXT NOT NULL DEFAULT ''
);

CREATE TABLE tbcActionLock (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    LockName TEXT NOT NULL CHECK (LockName = UPPER(TRIM(LockName))),
    HeldBy TEXT NOT NULL DEFAULT '',
    Workstation TEXT NOT NULL DEFAULT '',
    HeldSince {{TS}} NOT NULL DEFAULT {{NOW}},
    PRIMARY KEY (CompanyCode, LockName)
);

CREATE TABLE tbhAuditLog (
    AuditId {{ID}},
    At {{TS}} NOT NULL DEFAULT {{NOW}},
    UserID TEXT NOT NULL DEFAULT '',
    Action TEXT NOT NULL DEFAULT '',
    KeyText TEXT NOT NULL DEFAULT '',
    Detail TEXT NOT NULL DEFAULT ''
);

CREATE INDEX ix_tbhAuditLog_At ON tbhAuditLog (At);

CREATE TABLE tbcDiskTemp (
    WorkKey TEXT NOT NULL,
    LineNo INTEGER NOT NULL,
    LineText TEXT NOT NULL DEFAULT '',
    CreatedAt {{TS}} NOT NULL DEFAULT {{NOW}},
    UserID TEXT NOT NULL DEFAULT '',
    Workstation TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (WorkKey, LineNo)
);

CREATE INDEX ix_tbcDiskTemp_CreatedAt ON tbcDiskTemp (CreatedAt);
