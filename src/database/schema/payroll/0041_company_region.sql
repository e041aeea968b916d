-- The employer's region as BIR's alphalist data file carries it ("NCR", "IV-A", ...), kept in the
-- company profile.
ALTER TABLE tbcCompanySetup ADD COLUMN Region TEXT NOT NULL DEFAULT '';
