#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the PhilHealth forms call outside themselves: the report routines of the report dialog (the
// remittance files come before the reports library) and the file export; tests put fakes in place.
struct PhilHealthRoutines {
    // OpenReport(path, values) then ShowReportViewer(false, caption, false); false when it failed.
    std::function<bool(const QString &path, const QStringList &values, const QString &caption)> openAndShow;
    // The text export of the report just shown into `path` (the disk text as the file).
    std::function<void(const QString &path)> exportText;
    // The templates' folder.
    QString reportFolder;
};

PhilHealthRoutines &philHealthRoutines();

// Opens a template of the PhilHealth forms by its file name with the report values; false when it failed.
bool openPhilHealthReport(const QString &templateFile, const QStringList &values, const QString &caption);

// The end of a diskette command, its lines in the disk text: the viewer "PHIC Diskette Remittance",
// the save question and, on Yes, the file `name` (the company name as a file name part, and the rest)
// in the profile's R3DiskPath, a file of that name replaced only when the clerk says so, then
// "<finish><path>". `makeAgain` makes the lines into the disk text again: after the clerk's answer
// the file is made again and compared with the one shown, before he is sent for a diskette and again
// in the transaction that writes it; a file no longer the one shown is refused, naming what changed.
void showAndSavePhilHealthFile(const QStringList &values, const QString &company, const QString &nameRest,
                               const QString &finish, const std::function<void()> &makeAgain);
