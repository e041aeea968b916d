-- The employee master gets a row version: every writer of the columns the employee file shows raises
-- it, and the file's save claims the row at the version it read, so that a save never overwrites
-- what another clerk stored meanwhile.
ALTER TABLE tbcMaster ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 1;

-- Dependents are keyed by DependentId alone: two dependents of one employee may share a name (the
-- old unique name replaced the first one silently). SQLite cannot drop a table constraint, so the
-- table is built anew and its rows copied in their order (they get new ids; nothing refers to them).
CREATE TABLE tbpEmployeeDependent_new (
    DependentId {{ID}},
    Empnum TEXT NOT NULL REFERENCES tbcMaster (Empnum) ON DELETE CASCADE,
    DependentName TEXT NOT NULL DEFAULT '',
    BirthDate {{DATE}} {{DATECHECK(BirthDate)}},
    CivilStatusCode TEXT NOT NULL DEFAULT '' CHECK (CivilStatusCode = UPPER(TRIM(CivilStatusCode))),
    RelationshipCode TEXT NOT NULL DEFAULT '' CHECK (RelationshipCode = UPPER(TRIM(RelationshipCode))),
    AgeYears INTEGER NOT NULL DEFAULT 0,
    Qualified INTEGER NOT NULL DEFAULT 0 CHECK (Qualified IN (0, 1))
);

INSERT INTO tbpEmployeeDependent_new (Empnum, DependentName, BirthDate, CivilStatusCode, RelationshipCode, AgeYears,
                                      Qualified)
SELECT Empnum, DependentName, BirthDate, CivilStatusCode, RelationshipCode, AgeYears, Qualified
FROM tbpEmployeeDependent
ORDER BY DependentId;

DROP TABLE tbpEmployeeDependent;

ALTER TABLE tbpEmployeeDependent_new RENAME TO tbpEmployeeDependent;

CREATE INDEX ix_tbpEmployeeDependent_Empnum ON tbpEmployeeDependent (Empnum);

-- The leave usage of one employee reads the year's leave rows of the work-pay buffer by employee.
CREATE INDEX ix_tbpWorkpay_Buffer_Empnum_Code ON tbpWorkpay_Buffer (Empnum, Code);
