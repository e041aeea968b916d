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

// A member line (105 characters and the remarks as read): the PhilHealth number, else the SSS number's
// digits; the names; the basic pay and the two shares.
QString phicMonthlyMemberLine(const PhicMember &member, FileProblems &problems);

// The whole file: five header lines, a member line per member with a share, the summary, the grand total
// and "[ADDTL]".
QStringList phicMonthlyLines(const PhicMonthlyHeader &header, const QList<PhicMember> &members,
                             const PhicMonthlySummary &summary, const QString &orNumber, const QDate &remittanceDate,
                             FileProblems &problems);

} // namespace files
