-- Employment mode "P" is the mode whose salary-table pick takes half the table's rate: it is
-- described as part-time (it was seeded as "Permanent", which a full-time employee would be given
-- and then paid half). "F" is the full-time mode, paid the table's whole rate. A description a site
-- has changed itself is left as it is.
UPDATE tbcEmploymentMode SET Description = 'Part-time' WHERE Code = 'P' AND Description = 'Permanent';

INSERT INTO tbcEmploymentMode (Code, Description)
SELECT 'F', 'Full-time' WHERE NOT EXISTS (SELECT 1 FROM tbcEmploymentMode WHERE Code = 'F');
