-- The login database: its applied migrations and the users of the program.
-- Passwords are libsodium Argon2id strings; LegacyPassword holds an old plain or scrambled value
-- only until its first successful check, when it is replaced by a hash and emptied.

CREATE TABLE IF NOT EXISTS {{SCHEMA_PW}}tbcSchemaVersion (
    Version INTEGER NOT NULL PRIMARY KEY,
    Name TEXT NOT NULL DEFAULT '',
    Checksum TEXT NOT NULL DEFAULT '',
    AppliedAt {{TS}} DEFAULT {{NOW}},
    AppliedBy TEXT NOT NULL DEFAULT ''
);

CREATE TABLE {{SCHEMA_PW}}tbPasswordMain (
    EmployeeID TEXT NOT NULL PRIMARY KEY CHECK (EmployeeID = UPPER(TRIM(EmployeeID)) AND EmployeeID <> ''),
    Password TEXT NOT NULL DEFAULT '',
    LegacyPassword TEXT NOT NULL DEFAULT '',
    DepartmentID TEXT NOT NULL DEFAULT '' CHECK (DepartmentID = UPPER(TRIM(DepartmentID))),
    Right_Code1 TEXT NOT NULL DEFAULT '',
    Right_Code2 TEXT NOT NULL DEFAULT '',
    Lastname TEXT NOT NULL DEFAULT '',
    Firstname TEXT NOT NULL DEFAULT '',
    Middlename TEXT NOT NULL DEFAULT '',
    IsActive INTEGER NOT NULL DEFAULT 1 CHECK (IsActive IN (0, 1)),
    PasswordChangedAt {{TS}},
    CreatedAt {{TS}} DEFAULT {{NOW}},
    CreatedBy TEXT NOT NULL DEFAULT ''
);
