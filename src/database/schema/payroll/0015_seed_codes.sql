-- First-start rows of the look-up code tables: the codes the program itself relies on (defaults of a
-- new employee, presets of the report options, the leave checks, the service-record defaults), and a
-- few common ones a clerk needs on the first day. Everything else starts empty and is maintained
-- through the look-up lists.

INSERT INTO tbcGender (Code, Description) VALUES
    ('M', 'Male'),
    ('F', 'Female');

-- "S" is the default of a new employee.
INSERT INTO tbcCivilStatus (Code, Description) VALUES
    ('S', 'Single'),
    ('M', 'Married'),
    ('W', 'Widowed'),
    ('X', 'Separated');

-- "1" is the default of a new employee.
INSERT INTO tbcNationality (Code, Description) VALUES
    ('1', 'Filipino'),
    ('2', 'Other');

-- "1" is the default of a new employee.
INSERT INTO tbcReligion (Code, Description) VALUES
    ('1', 'Roman Catholic'),
    ('2', 'Islam'),
    ('3', 'Iglesia ni Cristo'),
    ('4', 'Protestant'),
    ('9', 'Other');

-- "1" Active is the status a new employee gets and the preset of the report options; "2" Resigned is
-- the status of a resignation. IsActive decides whether the run and the pick lists include the employee.
INSERT INTO tbcEmployeeStatus (Code, Description, IsActive) VALUES
    ('1', 'Active', 1),
    ('2', 'Resigned', 0),
    ('3', 'Retired', 0),
    ('4', 'Terminated', 0);

-- "V" is the default of a new employee.
INSERT INTO tbcEmploymentType (Code, Description) VALUES
    ('V', 'Regular'),
    ('C', 'Casual'),
    ('J', 'Job Order'),
    ('T', 'Temporary');

-- "P" is the default of a new employee.
INSERT INTO tbcEmploymentMode (Code, Description) VALUES
    ('P', 'Permanent'),
    ('T', 'Temporary'),
    ('C', 'Coterminous');

-- "R" is the default group (and the run's group when none is chosen); "C" casual; "P" job order and
-- part-time (paid with the group-P factors of the company profile); "O" and "3" are the groups the
-- rights filter looks for. ExcludeTag marks the groups left out by the report options "All except
-- Medical Staff Support" (MSS) and "All except Reliever and Working Students" (RWS).
INSERT INTO tbcReportGroup (Code, Description, ExcludeTag) VALUES
    ('R', 'Regular', ''),
    ('C', 'Casual', ''),
    ('P', 'Job Order / Part-time', ''),
    ('O', 'Officers', ''),
    ('3', 'Group 3', ''),
    ('M', 'Medical Staff Support', 'MSS'),
    ('W', 'Working Students', 'RWS'),
    ('L', 'Relievers', 'RWS');

-- Pay cycles: "A" is the salary cycle of service records, "SA" the 13th month in two instalments,
-- "M" the default salary scheme and allowance cycle, "S" the tax and contribution cycle, "D" and "H"
-- the schemes whose MonthRate holds a daily or an hourly rate.
INSERT INTO tbcPayCycle (Code, Description, PeriodsPerYear) VALUES
    ('A', 'Annual', 1),
    ('SA', 'Semi-annual', 2),
    ('M', 'Monthly', 12),
    ('S', 'Semi-monthly', 24),
    ('D', 'Daily', 0),
    ('H', 'Hourly', 0);

-- Nature of appointment; "OR" is the default of the service record.
INSERT INTO tbcServiceRemarks (Code, Description) VALUES
    ('OR', 'Original'),
    ('PR', 'Promotion'),
    ('RA', 'Reappointment'),
    ('RE', 'Reemployment'),
    ('TR', 'Transfer'),
    ('SI', 'Step Increment');

-- LeaveKind drives the leave balance checks of the employee file: "1"/"800" sick, "2"/"801" vacation.
INSERT INTO tbcLeaveCode (Code, Description, LeaveKind) VALUES
    ('1', 'Sick Leave', 'S'),
    ('2', 'Vacation Leave', 'V'),
    ('800', 'Sick Leave with Pay', 'S'),
    ('801', 'Vacation Leave with Pay', 'V'),
    ('3', 'Maternity Leave', ''),
    ('4', 'Paternity Leave', ''),
    ('5', 'Special Privilege Leave', ''),
    ('9', 'Other', '');

INSERT INTO tbcBloodType (Code, Description) VALUES
    ('A+', 'A positive'),
    ('A-', 'A negative'),
    ('B+', 'B positive'),
    ('B-', 'B negative'),
    ('AB+', 'AB positive'),
    ('AB-', 'AB negative'),
    ('O+', 'O positive'),
    ('O-', 'O negative');

INSERT INTO tbcRelationship (Code, Description) VALUES
    ('SP', 'Spouse'),
    ('CH', 'Child'),
    ('FA', 'Father'),
    ('MO', 'Mother'),
    ('SI', 'Sibling'),
    ('OT', 'Other');

INSERT INTO tbcIQRating (Code, Description) VALUES
    ('1', 'Superior'),
    ('2', 'Above Average'),
    ('3', 'Average'),
    ('4', 'Below Average');

INSERT INTO tbcDepartment (Code, Description) VALUES
    ('GEN', 'General');

-- The UCPB entry goes with the UCPB options of the bank reports and bank files.
INSERT INTO tbcBank (Code, Description) VALUES
    ('LBP', 'Land Bank of the Philippines'),
    ('DBP', 'Development Bank of the Philippines'),
    ('UCPB', 'United Coconut Planters Bank');

-- The full list of ZIP codes comes by import.
INSERT INTO tbcZipCode (Code, Description, Province) VALUES
    ('1000', 'Manila', 'Metro Manila'),
    ('4000', 'Calamba', 'Laguna');
