#pragma once

#include <QString>

// The session state of the run: set at start-up (and by the company selection), read everywhere.
// The database password is deliberately not part of it: it lives only inside the open connection.

extern QString gUserCode;     // the logged-in user's code (the encoder of saves, the rights queries)
extern QString gUserName;     // the user's name, upper-cased (status bar)
extern QString gServerName;   // where the data is: the PostgreSQL host or the SQLite data folder
extern QString gDatabaseName; // always "PAYROLL"
extern QString gUserID;       // the database login of the connection
extern QString gActingUserID; // a second reading of gUserID (the menu-password settings write it)
extern QString gCompanyCode;  // the chosen company; "" on a single-company site
extern QString gCompanyName;  // the chosen company's name
extern bool gHasASRights;     // rights code beginning with "AS" (letter case ignored): full rights
extern bool gHasReportGroupO; // a report-group scope row for "O"
extern bool gHasReportGroup3; // a report-group scope row for "3"

// Back to the state of a program that has just started (tests).
void resetSessionState();
