-- The employment status that BIR's alphalist data file carries for each of the site's employment
-- types: R regular, C casual, CP contractual or project-based, S seasonal, P probationary, AL
-- apprentice or learner; '' not mapped yet (the file is refused until it is). The site keeps the
-- mapping in the employment-type table.
ALTER TABLE tbcEmploymentType ADD COLUMN BirStatus TEXT NOT NULL DEFAULT ''
    CHECK (BirStatus IN ('', 'R', 'C', 'CP', 'S', 'P', 'AL'));

UPDATE tbcEmploymentType SET BirStatus = 'R' WHERE Code = 'V';
UPDATE tbcEmploymentType SET BirStatus = 'C' WHERE Code = 'C';
UPDATE tbcEmploymentType SET BirStatus = 'CP' WHERE Code IN ('J', 'T');
