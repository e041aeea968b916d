-- The hand-off of salary deductions gets one row per account row of tbhSalaryDeduction, keyed as that
-- table is: two receivables of an employee may share an AccountNum (the empty one included), and under
-- the old key (PayrollDate, Empnum, AccountNum) their amounts were merged into the first one's row.
-- SQLite cannot drop a table constraint, so the table is built anew, its rows copied in their order
-- (they get new UploadIds, as every repeated upload gives them anyway), the old table dropped and the
-- new one renamed.
CREATE TABLE tbhSalaryDeductionUpload_new (
    UploadId {{ID}},
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    HospNum TEXT NOT NULL DEFAULT '',
    IDNum TEXT NOT NULL DEFAULT '',
    RefNum TEXT NOT NULL DEFAULT '',
    AccountNum TEXT NOT NULL DEFAULT '',
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    UploadedBy TEXT NOT NULL DEFAULT '' CHECK (UploadedBy = UPPER(TRIM(UploadedBy))),
    UploadedAt {{TS}} DEFAULT {{NOW}},
    Acknowledged INTEGER NOT NULL DEFAULT 0 CHECK (Acknowledged IN (0, 1)),
    UNIQUE (PayrollDate, Empnum, HospNum, IDNum, RefNum)
);

INSERT INTO tbhSalaryDeductionUpload_new (PayrollDate, Empnum, HospNum, IDNum, RefNum, AccountNum, Amount, UploadedBy,
                                          UploadedAt, Acknowledged)
SELECT PayrollDate, Empnum, HospNum, IDNum, RefNum, AccountNum, Amount, UploadedBy, UploadedAt, Acknowledged
FROM tbhSalaryDeductionUpload
ORDER BY UploadId;

DROP TABLE tbhSalaryDeductionUpload;

ALTER TABLE tbhSalaryDeductionUpload_new RENAME TO tbhSalaryDeductionUpload;
