#pragma once

#include "core/decimal.h"
#include "platform/files/fixedline.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of the PhilHealth monthly RF-1 file, shared by the monthly form's writer and the database
// procedure of the monthly diskette.
namespace files {

struct PhicMember {
    QString sssNumber, phicNumber, lastname, firstname, middlename, remarks;
    core::Decimal basic, personal, employer;
};

struct PhicMonthlySummary {
    bool present = false; // the sum read returned a row
    core::Decimal employer, personal;
    int members = 0;
};

struct PhicMonthlyHeader {
    QString companyName;
    QString companyAddress; // its commas are dropped
    QString employerPhic;   // its dashes are dropped
    int year = 0;           // the year of the month reported
};

// An amount in hundredths without the point: formatted with two decimals (no digit before the point
// below one), right-justified in `width` + 1 and the point taken out: 87.50 in 5 gives " 8750", 0 gives
// "   00". A longer amount is refused.
FixedLine &hundredths(FixedLine &line, const QString &field, core::Decimal value, int width);

// A member line (111 characters and the remarks as read): the PhilHealth number, else the SSS number's
// digits; the names; the basic pay and the two shares.
QString phicMonthlyMemberLine(const PhicMember &member, FileProblems &problems);

// The whole file: five header lines, a member line per member with a share, the summary, the grand total
// and "[ADDTL]".
QStringList phicMonthlyLines(const PhicMonthlyHeader &header, const QList<PhicMember> &members,
                             const PhicMonthlySummary &summary, const QString &orNumber, const QDate &remittanceDate,
                             FileProblems &problems);

// The quarterly RF-1 file: a member has the three months' basic pay, shares and remarks.
struct PhicQuarterMember {
    QString sssNumber, phicNumber, lastname, firstname, middlename;
    core::Decimal basic[3], personal[3], employer[3];
    QString remarks[3];
};

struct PhicQuarterSummary {
    bool present = false;
    core::Decimal employer[3], personal[3];
    int members[3] = {0, 0, 0};
};

struct PhicQuarterHeader {
    QString companyName, companyAddress, employerPhic;
    int quarter = 0;
    int year = 0;          // the year of the quarter reported
    QString closingSignatory; // site variant "7": the signatory line closes the file; "" writes "[ADDTL]"
    bool signatoryClosing = false;
};

// The whole quarterly file: the header (the address keeps its commas, the quarter digit before the
// year), a member line per member with a share (139 characters and the remarks of the three months),
// the summary with a line per month (its O.R. number and report date), the grand total and the
// closing line.
QStringList phicQuarterLines(const PhicQuarterHeader &header, const QList<PhicQuarterMember> &members,
                             const PhicQuarterSummary &summary, const QString orNumbers[3], const QDate reportDates[3],
                             FileProblems &problems);

} // namespace files
