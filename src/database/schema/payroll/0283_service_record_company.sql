-- A service record row names the company the employee served in (the Company Name of its entry),
-- apart from CompanyCode, the site's key of the row ('' on a site of one company, the employee's
-- company on a site of several). A row stored before holds its company where the key held it; a row
-- of a site of one company had it stored as '' and keeps it empty.
ALTER TABLE tbpServiceRecord ADD COLUMN ServiceCompanyCode TEXT NOT NULL DEFAULT ''
    CHECK (ServiceCompanyCode = UPPER(TRIM(ServiceCompanyCode)));
UPDATE tbpServiceRecord SET ServiceCompanyCode = CompanyCode WHERE CompanyCode <> '';
