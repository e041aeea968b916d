#pragma once

#include <QList>
#include <QString>

// The lock and confirmation of payslip files: the states, the buttons a clicked row sets, and what an
// action on the tagged rows does (its refusal, question, qualifying rows and success message).
namespace dataentry {

enum class FileState { Open, Locked, Confirmed };

// From the loaded row's Locked By and Confirmed By (a cell of blanks counts as empty).
FileState stateOf(const QString &lockedBy, const QString &confirmedBy);

struct StatusButtons {
    bool lockEnabled = false;
    QString lockCaption = QStringLiteral("Locked");
    bool confirmEnabled = false;
    QString confirmCaption = QStringLiteral("Confirmed");
};

// The buttons after a click on a row in `state`.
void applyRowClick(FileState state, StatusButtons &buttons);

enum class StatusAction { Lock, Unlock, Confirm, Unconfirm };

struct StatusRow {
    QString file;
    QString description;
    FileState state = FileState::Open;
    bool tagged = false;
};

struct ActionPlan {
    QString refusal;  // a warning that stops the action before anything is asked or written
    QString question; // asked before the writes
    QString success;  // reported after the writes
    QList<int> rows;  // the rows the action writes, in grid order
};

// What `action` does to the tagged rows. Nothing tagged is refused; an unlock of several rows names
// their number, of one row its description.
ActionPlan planAction(StatusAction action, const QList<StatusRow> &rows);

} // namespace dataentry
