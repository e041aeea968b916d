-- The bank files are named by the site options ATMFILECODE (the employer's six-character code) and
-- ATMFILESUFFIX (the eight-character suffix of format 5). ATMBANKCODE6 and ATMFILESUFFIX8 were seeded
-- and described for the same two values but read by nothing: a value a site gave them is carried
-- over where the option read is still empty, and the two rows go.
UPDATE tbcPayrollSetup
SET Value = (SELECT TRIM(o.Value) FROM tbcPayrollSetup o WHERE o.Property = 'ATMBANKCODE6')
WHERE Property = 'ATMFILECODE' AND TRIM(Value) = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = 'ATMBANKCODE6' AND TRIM(o.Value) <> '');
UPDATE tbcPayrollSetup
SET Value = (SELECT TRIM(o.Value) FROM tbcPayrollSetup o WHERE o.Property = 'ATMFILESUFFIX8')
WHERE Property = 'ATMFILESUFFIX' AND TRIM(Value) = ''
    AND EXISTS (SELECT 1 FROM tbcPayrollSetup o WHERE o.Property = 'ATMFILESUFFIX8' AND TRIM(o.Value) <> '');
DELETE FROM tbcPayrollSetup WHERE Property IN ('ATMBANKCODE6', 'ATMFILESUFFIX8');
