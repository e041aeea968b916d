-- Reports: the work table of prepared report data and the views that the report templates read.
-- (Numbered last among the tables because the views read the tables of every other group.)
--
-- Amounts summed in these views are read through Decimal and rounded there; the views return no NULL
-- text (missing descriptions come back as '').

-- Data prepared for one report by one workstation (WorkKey, as tbcDiskTemp). Part: 'E' earnings,
-- 'D' deductions, 'S' employer share, 'R' report item, 'T' totals.
CREATE TABLE tbpReportWork (
    WorkKey TEXT NOT NULL CHECK (WorkKey <> ''),
    RowNo INTEGER NOT NULL,
    Empnum TEXT NOT NULL DEFAULT '' CHECK (Empnum = UPPER(TRIM(Empnum))),
    PayrollDate {{DATE}} {{DATECHECK(PayrollDate)}},
    Part TEXT NOT NULL DEFAULT '' CHECK (Part IN ('E', 'D', 'S', 'R', 'T', '')),
    Code TEXT NOT NULL DEFAULT '' CHECK (Code = UPPER(TRIM(Code))),
    Description TEXT NOT NULL DEFAULT '',
    Days NUMERIC(18,4) NOT NULL DEFAULT 0,
    Hours NUMERIC(18,4) NOT NULL DEFAULT 0,
    Minutes NUMERIC(18,4) NOT NULL DEFAULT 0,
    Rate NUMERIC(18,4) NOT NULL DEFAULT 0,
    Amount NUMERIC(18,4) NOT NULL DEFAULT 0,
    YearToDate NUMERIC(18,4) NOT NULL DEFAULT 0,
    SortKey TEXT NOT NULL DEFAULT '',
    CreatedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (WorkKey, RowNo)
);

CREATE INDEX ix_tbpReportWork_CreatedAt ON tbpReportWork (CreatedAt);

-- The employee master with the descriptions of its codes (listing reports).
CREATE VIEW vwEmployeeInfo AS
SELECT m.Empnum, m.Lastname, m.Firstname, m.Middlename, m.MI, m.NameTitle, m.PositionTitle,
       m.Lastname || ', ' || m.Firstname || CASE WHEN m.MI <> '' THEN ' ' || m.MI || '.' ELSE '' END AS EmployeeName,
       m.SortName, m.LinkNum, m.MachineNum, m.CompanyCode,
       m.BirthPlace, m.BirthDate, m.GenderCode, COALESCE(g.Description, '') AS GenderName,
       m.CivilStatusCode, COALESCE(cs.Description, '') AS CivilStatusName,
       m.NationalityCode, m.ReligionCode, m.BloodTypeCode,
       m.Street, m.Barangay, m.ZIPCode, COALESCE(z.Description, '') AS ZIPCodeName, COALESCE(z.Province, '') AS Province,
       m.HomeNum, m.MobileNum, m.EmailAdd,
       m.DepartmentCode, COALESCE(d.Description, '') AS DepartmentName,
       m.SectionCode, COALESCE(s.Description, '') AS SectionName,
       m.PositionCode, COALESCE(p.Description, '') AS PositionName,
       m.ReportGroupCode, COALESCE(rg.Description, '') AS ReportGroupName,
       m.EmployeeStatusCode, COALESCE(es.Description, '') AS EmployeeStatusName,
       COALESCE(es.IsActive, 0) AS IsActive,
       m.EmploymentTypeCode, COALESCE(et.Description, '') AS EmploymentTypeName,
       m.EmploymentMode, m.NatureCode,
       m.SalarySchemeCode, COALESCE(pc.Description, '') AS SalarySchemeName,
       m.DateEmployed, m.DateResigned, m.ReasonResigned, m.LongevityDate, m.EffectivityDate,
       m.ContractStart, m.ContractEnd, m.CasualDate, m.ProbationaryDate, m.RegularizationDate,
       m.SalaryGrade, m.SalGradeStep, m.Item, m.Page, m.TaxStatus,
       m.MinuteRate, m.HourRate, m.DayRate, m.MonthRate,
       m.GSNumber, m.TIN, m.PHICNumber, m.PRCNumber, m.PRCExpiryDate, m.PagNumber, m.PeraaNumber, m.BankAccount,
       m.IsCash, m.YearDays, m.VacationLeave, m.SickLeave
FROM tbcMaster m
LEFT JOIN tbcGender g ON g.Code = m.GenderCode
LEFT JOIN tbcCivilStatus cs ON cs.Code = m.CivilStatusCode
LEFT JOIN tbcZipCode z ON z.Code = m.ZIPCode
LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode
LEFT JOIN tbcSection s ON s.Code = m.SectionCode
LEFT JOIN tbcPosition p ON p.Code = m.PositionCode
LEFT JOIN tbcReportGroup rg ON rg.Code = m.ReportGroupCode
LEFT JOIN tbcEmployeeStatus es ON es.Code = m.EmployeeStatusCode
LEFT JOIN tbcEmploymentType et ON et.Code = m.EmploymentTypeCode
LEFT JOIN tbcPayCycle pc ON pc.Code = m.SalarySchemeCode;

-- Active processed lines of the open periods with their code's attributes and the employee
-- (journals, payslips, bank and cash reports). DepartmentCode is the department charged by the line;
-- the employee's own department is EmployeeDepartmentCode.
CREATE VIEW vwPayrollLines AS
SELECT l.LineId, l.Empnum, l.PayrollDate, l.PeriodDate, l.Code,
       COALESCE(b.Description, '') AS Description, COALESCE(b.ShortName, '') AS ShortName,
       COALESCE(b.ClassType, '') AS ClassType, COALESCE(b.PayType, '') AS PayType,
       COALESCE(b.TaxType, '') AS TaxType, COALESCE(b.WorkType, '') AS WorkType,
       COALESCE(NULLIF(b.JournalGroup, ''), l.Code) AS JournalGroup, COALESCE(b.ReportType, '') AS ReportType,
       l.DepartmentCode, COALESCE(d.Description, '') AS DepartmentName, l.SectionCode,
       l.Amount, l.Adjustment, l.Days, l.Hours, l.Minutes, l.Rate, l.Half, l.Source, l.ORNum, l.IsCash,
       l.ReportGroupCode, l.CompanyCode,
       COALESCE(e.EmployeeName, '') AS EmployeeName, COALESCE(e.Lastname, '') AS Lastname,
       COALESCE(e.Firstname, '') AS Firstname, COALESCE(e.Middlename, '') AS Middlename,
       COALESCE(e.SortName, '') AS SortName,
       COALESCE(e.DepartmentCode, '') AS EmployeeDepartmentCode,
       COALESCE(e.DepartmentName, '') AS EmployeeDepartmentName,
       COALESCE(e.PositionCode, '') AS PositionCode, COALESCE(e.PositionName, '') AS PositionName,
       COALESCE(e.EmployeeStatusCode, '') AS EmployeeStatusCode,
       COALESCE(e.EmploymentTypeCode, '') AS EmploymentTypeCode,
       COALESCE(e.SalarySchemeCode, '') AS SalarySchemeCode,
       COALESCE(e.TaxStatus, '') AS TaxStatus, COALESCE(e.BankAccount, '') AS BankAccount,
       COALESCE(e.TIN, '') AS TIN, COALESCE(e.GSNumber, '') AS GSNumber,
       COALESCE(e.PHICNumber, '') AS PHICNumber, COALESCE(e.PagNumber, '') AS PagNumber
FROM tbpDataMonth l
LEFT JOIN tbpBuildPayroll b ON b.Code = l.Code
LEFT JOIN tbcDepartment d ON d.Code = l.DepartmentCode
LEFT JOIN vwEmployeeInfo e ON e.Empnum = l.Empnum
WHERE l.Active = 1;

-- The same over the accumulated year data (monthly, quarterly and annual reports).
CREATE VIEW vwPayrollLinesYear AS
SELECT l.LineId, l.Empnum, l.PayrollDate, l.PeriodDate, l.Code,
       COALESCE(b.Description, '') AS Description, COALESCE(b.ShortName, '') AS ShortName,
       COALESCE(b.ClassType, '') AS ClassType, COALESCE(b.PayType, '') AS PayType,
       COALESCE(b.TaxType, '') AS TaxType, COALESCE(b.WorkType, '') AS WorkType,
       COALESCE(NULLIF(b.JournalGroup, ''), l.Code) AS JournalGroup, COALESCE(b.ReportType, '') AS ReportType,
       l.DepartmentCode, COALESCE(d.Description, '') AS DepartmentName, l.SectionCode,
       l.Amount, l.Adjustment, l.Days, l.Hours, l.Minutes, l.Rate, l.Half, l.Source, l.ORNum, l.IsCash,
       l.ReportGroupCode, l.CompanyCode,
       COALESCE(e.EmployeeName, '') AS EmployeeName, COALESCE(e.Lastname, '') AS Lastname,
       COALESCE(e.Firstname, '') AS Firstname, COALESCE(e.Middlename, '') AS Middlename,
       COALESCE(e.SortName, '') AS SortName,
       COALESCE(e.DepartmentCode, '') AS EmployeeDepartmentCode,
       COALESCE(e.DepartmentName, '') AS EmployeeDepartmentName,
       COALESCE(e.PositionCode, '') AS PositionCode, COALESCE(e.PositionName, '') AS PositionName,
       COALESCE(e.EmployeeStatusCode, '') AS EmployeeStatusCode,
       COALESCE(e.EmploymentTypeCode, '') AS EmploymentTypeCode,
       COALESCE(e.SalarySchemeCode, '') AS SalarySchemeCode,
       COALESCE(e.TaxStatus, '') AS TaxStatus, COALESCE(e.BankAccount, '') AS BankAccount,
       COALESCE(e.TIN, '') AS TIN, COALESCE(e.GSNumber, '') AS GSNumber,
       COALESCE(e.PHICNumber, '') AS PHICNumber, COALESCE(e.PagNumber, '') AS PagNumber
FROM tbpDataYear l
LEFT JOIN tbpBuildPayroll b ON b.Code = l.Code
LEFT JOIN tbcDepartment d ON d.Code = l.DepartmentCode
LEFT JOIN vwEmployeeInfo e ON e.Empnum = l.Empnum
WHERE l.Active = 1;

-- Monthly contribution and tax data per company, employee and month of PeriodDate, from the active
-- lines of the year data and the cash year data, by the roles of tbcPayCodeRole. Rows whose amounts
-- are all zero are left out. The bases are the Rate of the employee-share lines (the monthly salary
-- credit, the PhilHealth basic salary, the Pag-IBIG fund salary). Year and month are read from the
-- ISO text of PeriodDate.
CREATE VIEW vwContributionMonth AS
WITH rc AS (
    SELECT Code,
           MAX(CASE WHEN Role IN ('BASIC', 'ABSENCE', 'TARDINESS', 'UNDERTIME') THEN 1 ELSE 0 END) AS IsBasic,
           MAX(CASE WHEN Role = 'TAX_REFUND' THEN 1 ELSE 0 END) AS IsTaxRefund,
           MAX(CASE WHEN Role = 'THIRTEENTH' THEN 1 ELSE 0 END) AS IsThirteenth,
           MAX(CASE WHEN Role = 'WTAX' THEN 1 ELSE 0 END) AS IsWtax,
           MAX(CASE WHEN Role = 'SSS_EE' THEN 1 ELSE 0 END) AS IsSssEe,
           MAX(CASE WHEN Role = 'SSS_MPF_EE' THEN 1 ELSE 0 END) AS IsSssMpfEe,
           MAX(CASE WHEN Role = 'SSS_ER' THEN 1 ELSE 0 END) AS IsSssEr,
           MAX(CASE WHEN Role = 'SSS_MPF_ER' THEN 1 ELSE 0 END) AS IsSssMpfEr,
           MAX(CASE WHEN Role = 'SSS_EC' THEN 1 ELSE 0 END) AS IsSssEc,
           MAX(CASE WHEN Role = 'PHIC_EE' THEN 1 ELSE 0 END) AS IsPhicEe,
           MAX(CASE WHEN Role = 'PHIC_ER' THEN 1 ELSE 0 END) AS IsPhicEr,
           MAX(CASE WHEN Role = 'HDMF_EE' THEN 1 ELSE 0 END) AS IsHdmfEe,
           MAX(CASE WHEN Role = 'HDMF_ER' THEN 1 ELSE 0 END) AS IsHdmfEr,
           MAX(CASE WHEN Role = 'SSS_LOAN' THEN 1 ELSE 0 END) AS IsSssLoan,
           MAX(CASE WHEN Role = 'HDMF_MPL' THEN 1 ELSE 0 END) AS IsHdmfMpl,
           MAX(CASE WHEN Role = 'HDMF_HOUSING' THEN 1 ELSE 0 END) AS IsHdmfHousing
    FROM tbcPayCodeRole
    GROUP BY Code
),
ln AS (
    SELECT CompanyCode, Empnum, PeriodDate, Code, Amount, Rate FROM tbpDataYear WHERE Active = 1
    UNION ALL
    SELECT CompanyCode, Empnum, PeriodDate, Code, Amount, Rate FROM tbpDataYear_Cash WHERE Active = 1
),
x AS (
    SELECT l.CompanyCode, l.Empnum,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 1, 4) AS INTEGER) AS PayYear,
           CAST(SUBSTR(CAST(l.PeriodDate AS TEXT), 6, 2) AS INTEGER) AS PayMonth,
           l.Amount, l.Rate,
           COALESCE(b.PayType, '') AS PayType, COALESCE(b.TaxType, '') AS TaxType,
           COALESCE(b.ClassType, '') AS ClassType,
           CASE WHEN COALESCE(r.IsThirteenth, 0) = 1 OR COALESCE(b.ReportType, '') = 'O' THEN 1 ELSE 0 END AS IsBucket,
           COALESCE(r.IsBasic, 0) AS IsBasic, COALESCE(r.IsTaxRefund, 0) AS IsTaxRefund,
           COALESCE(r.IsWtax, 0) AS IsWtax,
           COALESCE(r.IsSssEe, 0) AS IsSssEe, COALESCE(r.IsSssMpfEe, 0) AS IsSssMpfEe,
           COALESCE(r.IsSssEr, 0) AS IsSssEr, COALESCE(r.IsSssMpfEr, 0) AS IsSssMpfEr,
           COALESCE(r.IsSssEc, 0) AS IsSssEc,
           COALESCE(r.IsPhicEe, 0) AS IsPhicEe, COALESCE(r.IsPhicEr, 0) AS IsPhicEr,
           COALESCE(r.IsHdmfEe, 0) AS IsHdmfEe, COALESCE(r.IsHdmfEr, 0) AS IsHdmfEr,
           COALESCE(r.IsSssLoan, 0) AS IsSssLoan, COALESCE(r.IsHdmfMpl, 0) AS IsHdmfMpl,
           COALESCE(r.IsHdmfHousing, 0) AS IsHdmfHousing
    FROM ln l
    LEFT JOIN tbpBuildPayroll b ON b.Code = l.Code
    LEFT JOIN rc r ON r.Code = l.Code
),
agg AS (
    SELECT CompanyCode, Empnum, PayYear, PayMonth,
           SUM(CASE WHEN IsBasic = 1 AND PayType = 'E' THEN Amount
                    WHEN IsBasic = 1 AND PayType = 'D' THEN -Amount ELSE 0 END) AS BasicEarned,
           SUM(CASE WHEN PayType = 'E' AND IsTaxRefund = 0 THEN Amount ELSE 0 END) AS GrossComp,
           SUM(CASE WHEN PayType = 'E' AND TaxType = 'T' AND IsBucket = 0 AND IsTaxRefund = 0 THEN Amount
                    WHEN PayType = 'D' AND (TaxType = 'T' OR (ClassType = 'B' AND IsWtax = 0)) THEN -Amount
                    ELSE 0 END) AS TaxableComp,
           SUM(CASE WHEN IsSssEe = 1 THEN Amount ELSE 0 END) AS SSSPersonal,
           SUM(CASE WHEN IsSssMpfEe = 1 THEN Amount ELSE 0 END) AS SSSPersonalMPF,
           SUM(CASE WHEN IsSssEr = 1 THEN Amount ELSE 0 END) AS SSSEmployer,
           SUM(CASE WHEN IsSssMpfEr = 1 THEN Amount ELSE 0 END) AS SSSEmployerMPF,
           SUM(CASE WHEN IsSssEc = 1 THEN Amount ELSE 0 END) AS ECC,
           MAX(CASE WHEN IsSssEe = 1 THEN Rate ELSE 0 END) AS SSSBase,
           SUM(CASE WHEN IsPhicEe = 1 THEN Amount ELSE 0 END) AS MedPersonal,
           SUM(CASE WHEN IsPhicEr = 1 THEN Amount ELSE 0 END) AS MedEmployer,
           MAX(CASE WHEN IsPhicEe = 1 THEN Rate ELSE 0 END) AS PhicBase,
           SUM(CASE WHEN IsHdmfEe = 1 THEN Amount ELSE 0 END) AS PagPersonal,
           SUM(CASE WHEN IsHdmfEr = 1 THEN Amount ELSE 0 END) AS PagEmployer,
           MAX(CASE WHEN IsHdmfEe = 1 THEN Rate ELSE 0 END) AS PagBase,
           SUM(CASE WHEN IsWtax = 1 THEN Amount ELSE 0 END) AS TaxWithheld,
           SUM(CASE WHEN IsTaxRefund = 1 THEN Amount ELSE 0 END) AS TaxRefunded,
           SUM(CASE WHEN IsSssLoan = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS SSSLoan,
           SUM(CASE WHEN IsHdmfMpl = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagMPL,
           SUM(CASE WHEN IsHdmfHousing = 1 AND PayType = 'D' THEN Amount ELSE 0 END) AS PagHousing
    FROM x
    GROUP BY CompanyCode, Empnum, PayYear, PayMonth
)
SELECT CompanyCode, Empnum, PayYear, PayMonth, BasicEarned, GrossComp, TaxableComp,
       SSSPersonal, SSSPersonalMPF, SSSEmployer, SSSEmployerMPF, ECC, SSSBase,
       MedPersonal, MedEmployer, PhicBase, PagPersonal, PagEmployer, PagBase,
       TaxWithheld, TaxRefunded, SSSLoan, PagMPL, PagHousing
FROM agg
WHERE BasicEarned <> 0 OR GrossComp <> 0 OR TaxableComp <> 0 OR SSSPersonal <> 0 OR SSSPersonalMPF <> 0
   OR SSSEmployer <> 0 OR SSSEmployerMPF <> 0 OR ECC <> 0 OR SSSBase <> 0 OR MedPersonal <> 0
   OR MedEmployer <> 0 OR PhicBase <> 0 OR PagPersonal <> 0 OR PagEmployer <> 0 OR PagBase <> 0
   OR TaxWithheld <> 0 OR TaxRefunded <> 0 OR SSSLoan <> 0 OR PagMPL <> 0 OR PagHousing <> 0;
