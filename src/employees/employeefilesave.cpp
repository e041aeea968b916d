/*
 * Writes one employee's file inside a single transaction. A new employee is inserted through
 * SaveIdentification with Mode "1", while an existing one is first claimed by its row version; the
 * other sections, the leave, the photo and the detail rows then follow under the same number. The
 * identification branch comes first because it settles which number those later writes carry. A
 * stale row or a number in use is returned as an outcome before the commit is reached, and other
 * failures leave as exceptions.
 */
#include "employees/employeefilesave.h"

#include "platform/db/loadedrows.h"
#include "session/clscompanysetup.h"

namespace {

const QString kNumberInUse = QStringLiteral("Employee Number is already in use.");

// Recognises the refusal by the opening words of its text, so kNumberInUse must stay in step with
// the wording SaveIdentification raises.
bool isNumberInUse(const db::Refusal &refusal)
{
    return refusal.text().startsWith(kNumberInUse);
}

} // namespace

QString numberTakenMessage(const QString &proposed, const QString &saved)
{
    return QStringLiteral("Employee # %1 was taken by another user; this employee was saved as %2.").arg(proposed, saved);
}

EmployeeFileSaveResult saveEmployeeFile(const EmployeeFileEntries &entries)
{
    db::Calls &calls = db::calls();
    EmployeeFileSaveResult result;
    EmployeeFileEntries e = entries;
    QString number = e.identification.EmpNum;

    db::Transaction tx(calls);
    clsEmployeeProfile record;
    if (e.adding) {
        if (e.autoNumber) {
            // The company row stays locked until the commit: the number drawn here is ours.
            const QString drawn = gCompanySetup->GetLastEmpnum();
            // Here `number` still holds the proposal, so this test has to run before it is
            // overwritten. With 1005 proposed and 1006 drawn, a link of "1005" or blank becomes
            // 1006, while a link to another employee is kept.
            if (e.identification.LinkNum.trimmed().isEmpty() || e.identification.LinkNum == number)
                e.identification.LinkNum = drawn;
            number = drawn;
        }
        e.identification.EmpNum = number;
        e.identification.Mode = QStringLiteral("1");
        try {
            record.SaveIdentification(e.identification);
        } catch (const db::Refusal &refusal) {
            if (!isNumberInUse(refusal))
                throw;
            result.outcome = EmployeeFileSaveResult::NumberInUse;
            result.empNum = number;
            return result;
        }
    } else {
        // The claim precedes every write of an existing employee; a result of 0 means the row is
        // no longer at the version shown.
        if (calls.exec(QStringLiteral("employee.claim"), {number, e.rowVersion}) == 0) {
            result.outcome = EmployeeFileSaveResult::Stale;
            result.empNum = number;
            result.changedBy = db::lastWriter(calls, QStringLiteral("tbcMaster"), number);
            return result;
        }
        e.identification.Mode = QStringLiteral("0");
        record.SaveIdentification(e.identification);
    }
    e.otherDetails.EmpNum = number;
    e.employment.EmpNum = number;
    e.wageTax.EmpNum = number;
    e.contacts.EmpNum = number;
    record.SaveOtherDetails(e.otherDetails);
    record.SaveEmployment(e.employment);
    record.SaveWageTax(e.wageTax);
    record.SaveContacts(e.contacts);
    record.SaveLeave(number, e.vacationLeave, e.sickLeave);
    if (!e.photo.isEmpty())
        record.SavePhotoBytes(number, e.photo);
    // Each row is a copy because its first argument is overwritten; `args` must therefore hold at
    // least one value.
    for (EmployeeFileEntries::DetailRow row : e.detailRows) {
        row.args[0] = number;
        calls.exec(row.procedure, row.args);
    }
    tx.commit();
    result.empNum = number;
    return result;
}
