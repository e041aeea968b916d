#pragma once

#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The save of the whole employee file in one transaction: the row claimed at the version that was
// shown (or inserted for a new employee), the six sections, the allotted leave, the photo and the
// detail rows entered for a new employee. Anything that fails leaves the database as it was. (The
// service-record row is asked for after the save's message and written on its own.)
struct EmployeeFileEntries {
    bool adding = false;
    // A new employee whose number is drawn again inside the save (the number shown was a proposal).
    bool autoNumber = false;
    qint64 rowVersion = 0;
    clsEmployeeProfile::Identification identification;
    clsEmployeeProfile::OtherDetails otherDetails;
    clsEmployeeProfile::Employment employment;
    clsEmployeeProfile::WageTax wageTax;
    clsEmployeeProfile::Contacts contacts;
    core::Decimal vacationLeave;
    core::Decimal sickLeave;
    // The chosen photo's bytes; empty: the stored photo stays.
    QByteArray photo;
    // Rows of the detail pages kept for a new employee: a procedure and its arguments, the first
    // argument the employee number (replaced by the number saved under).
    struct DetailRow {
        QString procedure;
        db::Values args;
    };
    QList<DetailRow> detailRows;
};

struct EmployeeFileSaveResult {
    enum Outcome {
        Saved,
        Stale,       // the row changed since it was shown: nothing saved
        NumberInUse, // a typed number that another employee has: nothing saved
    };
    Outcome outcome = Saved;
    // The number saved under (a new employee with an automatic number may get a later one).
    QString empNum;
    // Stale: who changed the employee since it was shown, and when.
    QString changedBy;
};

// Saves the entries; a database failure rolls back and throws.
EmployeeFileSaveResult saveEmployeeFile(const EmployeeFileEntries &entries);

// The message shown when a drawn number differs from the proposal.
QString numberTakenMessage(const QString &proposed, const QString &saved);
