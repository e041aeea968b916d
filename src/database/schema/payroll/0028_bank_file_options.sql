-- The employer's fixed bank-file code (six characters, the names of the bank files of any format
-- without a layout of its own) and the fixed eight-character suffix of format "5": site options, empty
-- until the hospital's bank gives them.
INSERT INTO tbcPayrollSetup (Property, Value, Description) VALUES
    ('ATMFILECODE', '', 'Bank-file code of the employer (six characters): names the bank files of the formats without a layout of their own'),
    ('ATMFILESUFFIX', '', 'Bank-file suffix of the employer (eight characters): ends the names of the format 5 bank files');
