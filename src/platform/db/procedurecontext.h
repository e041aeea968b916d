#pragma once

#include "platform/db/calls.h"
#include "platform/db/signature.h"

#include <QVariantList>

namespace db {

class Db;

// What a procedure body receives: the connection (already inside the call's transaction), its
// signature, its arguments bound and typed by their declared types, and who calls.
struct ProcedureContext {
    Db &db;
    const Signature &signature;
    const QVariantList &args;
    CallContext context;

    // Typed arguments by position (0-based) or by declared name.
    QString text(int index) const;
    QString text(const QString &name) const { return text(indexOf(name)); }
    QDate date(int index) const; // invalid for none
    QDate date(const QString &name) const { return date(indexOf(name)); }
    core::Decimal amount(int index) const;
    core::Decimal amount(const QString &name) const { return amount(indexOf(name)); }
    qint64 integer(int index) const;
    qint64 integer(const QString &name) const { return integer(indexOf(name)); }
    int flag(int index) const;
    int flag(const QString &name) const { return flag(indexOf(name)); }
    const QVariant &value(int index) const { return args.at(index); }
    int indexOf(const QString &name) const;

    // The company a call works on: the optional trailing company argument when the caller sent one,
    // else the company of the call context ('' = the single company).
    QString company(const QString &argumentName = QStringLiteral("CompanyCode")) const;

    // A statement of the body, with bound values; typed and labelled by `columns` (by default the
    // signature's declared result columns).
    Rowset query(const QString &sql, const Values &params = {}) const;
    Rowset query(const QString &sql, const Values &params, const QList<Column> &columns) const;
    int execute(const QString &sql, const Values &params = {}) const;
    // A statement that updates or deletes one named record. When it changed no row (the record is not
    // there as the caller named it) the call is refused with `nothingText`, and the caller never
    // reports a success. Returns the rows changed.
    int executeOne(const QString &sql, const Values &params, const QString &nothingText, const QString &title) const;

    // An empty result with the signature's columns, to append rows to.
    Rowset result() const { return Rowset(signature.outputs); }

    // Ends the call with a message for the user; the call's transaction rolls back.
    [[noreturn]] void refuse(const QString &text, const QString &title) const { throw Refusal(text, title); }
};

} // namespace db
