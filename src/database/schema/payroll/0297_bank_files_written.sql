-- The net-pay bank files written for a half: the file's name as written, who wrote it and when, and
-- what it paid each employee. The bank pays what the file holds: a change of the half's pay after
-- the file was written, and the run that processes the half again, say that the file pays the old
-- figures, naming it. A file written again under the same name replaces its row.
CREATE TABLE tbhBankFileWritten (
    FileId {{ID}},
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}},
    FileName TEXT NOT NULL DEFAULT '',
    EncodedBy TEXT NOT NULL DEFAULT '' CHECK (EncodedBy = UPPER(TRIM(EncodedBy))),
    EncodedAt {{TS}} DEFAULT {{NOW}}
);

CREATE INDEX ix_tbhBankFileWritten_Half ON tbhBankFileWritten (CompanyCode, PayrollDate);

CREATE TABLE tbhBankFilePaid (
    FileId {{IDREF}} NOT NULL REFERENCES tbhBankFileWritten (FileId) ON DELETE CASCADE,
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum)) AND Empnum <> ''),
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (FileId, Empnum)
);
