-- Settings that used to be built into the program: the key and the start byte of the old password
-- scrambler (kept only to recognise old scrambled passwords, which are then replaced by hashes),
-- and the year of the manual tax reports (beside MANUALTAXTIN, their employer identifier).
INSERT INTO tbcPayrollSetup (Property, Value, Description) VALUES
    ('LEGACYSCRAMBLEKEY', 'QUILLMARFENT', 'Key of the old password scrambler (old scrambled passwords are recognised once, then hashed)'),
    ('LEGACYSCRAMBLESTART', '5A', 'Start byte of the old password scrambler, two hex digits'),
    ('MANUALTAXYEAR', '', 'Year of the manual tax reports (empty: the year of the company profile''s annual year)')
ON CONFLICT (Property) DO NOTHING;
