#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lookup {

// Where a look-up list takes its rows from.
enum class Source {
    CodeTable, // one of the code tables: Code, Description, Status (1 offered, 0 kept for old rows)
    PayCode,   // tbpBuildPayroll, of some classes (ClassType) or of all
    Employee,  // tbcMaster
    Company,   // tbcCompanySetup: Code, CompanyName
    TaxCode,   // the codes of tbcTaxTable of the company's tax cycle
};

// A column of a code table besides Code, Description and Status, as the maintenance list edits it.
struct ExtraField {
    enum class Kind {
        Text,    // free text
        Code,    // a code: upper-case, trimmed
        Integer, // a whole number
        Flag,    // 0/1, a check box
        Date,    // a date, or none
        Choice,  // one of `choices` (upper-case letters; "" for none)
    };
    QString column;
    QString label;
    Kind kind = Kind::Text;
    QStringList choices;
    QStringList choiceCaptions;
    QString codeOf = {}; // Kind::Code: the table whose Code it must be ("" for any), when not empty
};

// A column of another table that holds codes of a code table: a code in use there is not deleted.
struct Reference {
    QString table;
    QString column;
    QString where; // what the user knows the table as: "the employee file"
};

// One member of clsPayrollBuild.
struct MemberDefinition {
    QString name;            // "objdepartment"
    QString caption;         // the pick list's title: "Departments"
    Source source = Source::CodeTable;
    QString table;           // the table read (and, for a code table, maintained)
    QStringList classTypes;  // PayCode: the classes offered (none: every class)
    QList<ExtraField> extras;
    // A column whose text follows the description ("Calamba, Laguna" for ZIP code 4000).
    QString descriptionSuffix;
    QList<Reference> references;
    // The holiday list: a code is the holiday's date "yyyyMMdd".
    bool codeIsDate = false;
    // The menu command that keeps the codes ("Setup > Maintenance Lists > Positions"); "" where the
    // list keeps them itself or nothing does.
    QString keptIn;

    // Whether the list adds, edits and deletes the codes of its table.
    bool maintainable() const { return source == Source::CodeTable; }
    // The grid's column headers.
    QStringList headers() const;
    // What the pick list says while it has no row ("" nothing): how the first code is made, by the
    // list's own New (`maintained`) or by the menu command that keeps them.
    QString emptyListNote(bool maintained) const;
};

// The 35 members, in the order of clsPayrollBuild.
const QList<MemberDefinition> &memberDefinitions();
// nullptr for a name that is not a member (exact spelling).
const MemberDefinition *findMember(const QString &name);

} // namespace lookup
