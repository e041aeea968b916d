#pragma once

#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/lookupmember.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

// One scripted look-up member of the client tests. A list that opens (ShowList without arguments,
// or with True) takes the next scripted pick or cancel; a list opened without a script fails the
// running test and counts as cancelled. ShowList(code, False) and GetItem answer from the items
// added with addItem. Every call is recorded.
class FakeLookupMember final : public lookup::LookupMember {
public:
    struct Call {
        QString member;    // "objEmployee"
        QString operation; // "ShowList", "GetItem", "Code", "Name", ...
        QVariantList args; // as passed
        // "ShowList(\"\", True, \"\", 0, \"U1\", True, \"C1\")"
        QString text() const;
    };

    explicit FakeLookupMember(QString name, std::shared_ptr<QList<Call>> sharedLog = {});

    // The next list picks this item.
    void pick(const QString &code, const QString &name = {}, const QString &firstname = {},
              const QString &middlename = {});
    // The next list is cancelled.
    void cancel();
    // An existing code with its description (GetItem; ShowList(code, False)).
    void addItem(const QString &code, const QString &description);
    // From now on every look-up of a description fails with this text (a database error); "" ends it.
    void failLookUps(const QString &message) { m_lookUpError = message; }
    int pendingScripts() const { return static_cast<int>(m_script.size()); }

    const QString &name() const { return m_name; }
    const QList<Call> &calls() const { return m_calls; }
    // The calls as texts, for comparing with a list.
    QStringList callTexts() const;
    void clearCalls() { m_calls.clear(); }

    bool ShowList() override;
    bool ShowList(const QString &text, bool showList) override;
    bool ShowList(const QString &text, bool showList, bool fullRights) override;
    bool ShowList(const QString &text, bool showList, const QString &filter, int filterMode, const QString &userCode,
                  bool byUserScope, const QString &companyCode) override;
    // Scripted as the other lists: pick("") is OK on an empty list, choosing no one.
    bool ShowListOrNone(const QString &userCode, bool byUserScope, const QString &companyCode,
                        const QString &emptyNote) override;
    QString Code() const override;
    QString GetItem(const QString &code) override;
    QString GetItem(const QString &code, const QString &mode) override;
    QString GetItem(const QString &text, int mode) override;
    QString Name() const override;
    QString Firstname() const override;
    QString Middlename() const override;

private:
    struct Pick {
        QString code;
        QString name;
        QString firstname;
        QString middlename;
    };
    void record(const QString &operation, const QVariantList &args) const;
    bool openList();
    QString description(const QString &code) const;

    QString m_name;
    std::shared_ptr<QList<Call>> m_sharedLog;
    mutable QList<Call> m_calls;
    QList<std::optional<Pick>> m_script; // nullopt: cancel
    QList<QPair<QString, QString>> m_items;
    Pick m_chosen;
    QString m_lookUpError;
};

// The look-up component of the client tests: one FakeLookupMember per member.
//
//   FakeLookup lookup;
//   gPayrollBuild.reset(lookup.makeBuild());
//   lookup.member("objEmployee").pick("00012", "DELA CRUZ, JUAN S.");
class FakeLookup {
public:
    FakeLookup();

    // A look-up component whose members are this fake's (shared: they live as long as either does).
    std::unique_ptr<clsPayrollBuild> makeBuild();
    // Throws std::invalid_argument for a name that is not a member.
    FakeLookupMember &member(const QString &name);
    // Every call of every member, in order.
    const QList<FakeLookupMember::Call> &calls() const { return *m_log; }
    QStringList callTexts() const; // "objEmployee.ShowList(...)"

private:
    std::shared_ptr<QList<FakeLookupMember::Call>> m_log;
    QHash<QString, std::shared_ptr<FakeLookupMember>> m_members;
};
