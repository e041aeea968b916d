#pragma once

#include "platform/lookup/lookupmember.h"
#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistdialog.h"

#include <optional>

namespace lookup {

// "Lastname, Firstname M." ("Lastname, Firstname" without a middle name): how the look-up lists
// and the login show a person.
QString personName(const QString &lastname, const QString &firstname, const QString &middlename);

// Which employees the employee list offers.
struct EmployeeScope {
    bool byUserScope = false; // only those in the scope of userCode (tbpPayrollUserRights)
    QString userCode;
    QString companyCode;      // only this company's ("": every company)
};

// A look-up list of the database, as its definition says (code table, payroll codes, employees,
// companies, tax codes). Reads through db::calls() at each use, so it always shows the data as it
// is; a pick list loads its rows once per opening and filters them in memory.
class CodeList : public LookupMember, private PickListMaintenance {
public:
    explicit CodeList(const MemberDefinition &definition);

    bool ShowList() override;
    bool ShowList(const QString &text, bool showList) override;
    bool ShowList(const QString &text, bool showList, bool fullRights) override;
    bool ShowList(const QString &text, bool showList, const QString &filter, int filterMode, const QString &userCode,
                  bool byUserScope, const QString &companyCode) override;
    bool ShowListOrNone(const QString &userCode, bool byUserScope, const QString &companyCode,
                        const QString &emptyNote) override;
    QString Code() const override { return m_code; }
    QString GetItem(const QString &code) override;
    QString GetItem(const QString &code, const QString &mode) override;
    QString GetItem(const QString &text, int mode) override;
    QString Name() const override { return m_name; }
    QString Firstname() const override { return m_firstname; }
    QString Middlename() const override { return m_middlename; }

    // The rows a pick list offers: active codes (active-status employees), with the employee scope.
    QList<PickRow> offeredRows(const EmployeeScope &scope = {});
    // Every row, inactive ones included.
    QList<PickRow> allRows();
    // The row of a code, active or not.
    std::optional<PickRow> findRow(const QString &code);

private:
    // `noneNote`: the employee list that may choose no one (ShowListOrNone).
    bool openList(const QString &text, bool maintenance, const EmployeeScope &scope, const QString &noneNote = {});
    void choose(const PickRow &row);

    std::optional<QString> addItem(QWidget *parent) override;
    std::optional<QString> editItem(QWidget *parent, const QString &code) override;
    bool deleteItem(QWidget *parent, const QString &code, qint64 version) override;
    QList<PickRow> reloadRows() override;

    QList<PickRow> employeeRows(const EmployeeScope *scope);
    QList<PickRow> payCodeRows();
    QList<PickRow> companyRows();
    QList<PickRow> taxCodeRows();
    QString classFilter() const;

    const MemberDefinition &m_definition;
    QString m_code;
    QString m_name;
    QString m_firstname;
    QString m_middlename;
};

} // namespace lookup
