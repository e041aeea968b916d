/*
 * Holds the run's shared session values, empty or false until start-up sets them, and one reset
 * that has to be extended with each value added here.
 */
#include "session/sessionstate.h"

QString gUserCode;
QString gUserName;
QString gServerName;
QString gDatabaseName;
QString gUserID;
QString gActingUserID;
QString gCompanyCode;
QString gCompanyName;
bool gHasASRights = false;
bool gHasReportGroupO = false;
bool gHasReportGroup3 = false;

void resetSessionState()
{
    gUserCode.clear();
    gUserName.clear();
    gServerName.clear();
    gDatabaseName.clear();
    gUserID.clear();
    gActingUserID.clear();
    gCompanyCode.clear();
    gCompanyName.clear();
    gHasASRights = false;
    gHasReportGroupO = false;
    gHasReportGroup3 = false;
}
