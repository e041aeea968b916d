/*
 * Replaces the look-up lists with scripted ones, so a test decides beforehand what each list
 * answers and reads afterwards how it was called. Picks and cancels are queued per member, and
 * each list that opens takes the oldest; a pick then supplies Code, Name, Firstname and
 * Middlename. ShowList, ShowListOrNone and GetItem calls are logged in the member and in a log
 * shared by the members of one FakeLookup, which keeps their order across members. makeBuild hands
 * those same members to the code under test.
 */
#include "support/fakelookup.h"

#include <QtTest>

#include <stdexcept>

namespace {

// Quotes mark strings, so the number 2 and the text "2" differ in a log line: GetItem("601", 2)
// against GetItem("601", "2").
QString argumentText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::QString)
        return u'"' + v.toString() + u'"';
    return v.toString();
}

} // namespace

QString FakeLookupMember::Call::text() const
{
    QStringList parts;
    for (const QVariant &a : args)
        parts << argumentText(a);
    return QStringLiteral("%1(%2)").arg(operation, parts.join(QStringLiteral(", ")));
}

FakeLookupMember::FakeLookupMember(QString name, std::shared_ptr<QList<Call>> sharedLog)
    : m_name(std::move(name)), m_sharedLog(std::move(sharedLog))
{
}

void FakeLookupMember::pick(const QString &code, const QString &name, const QString &firstname,
                            const QString &middlename)
{
    // The name may be empty; openList then fills it from the items when the pick is used.
    m_script.append(Pick{code, name, firstname, middlename});
}

void FakeLookupMember::cancel()
{
    m_script.append(std::nullopt);
}

void FakeLookupMember::addItem(const QString &code, const QString &description)
{
    // The code is stored trimmed and in upper case, the form description searches for, so " ab "
    // is found as "AB".
    m_items.append({code.trimmed().toUpper(), description});
}

QStringList FakeLookupMember::callTexts() const
{
    QStringList list;
    for (const Call &c : m_calls)
        list << c.text();
    return list;
}

// Called first in each logged operation, so a call that later fails or throws is logged too. A
// member without a shared log keeps only its own.
void FakeLookupMember::record(const QString &operation, const QVariantList &args) const
{
    const Call call{m_name, operation, args};
    m_calls.append(call);
    if (m_sharedLog)
        m_sharedLog->append(call);
}

bool FakeLookupMember::openList()
{
    // An unexpected list fails the test and then answers like a cancel, so the calling code gets
    // an ordinary result and does not wait for a user.
    if (m_script.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("the list %1 opened without a scripted pick or cancel").arg(m_name)),
                     __FILE__, __LINE__);
        return false;
    }
    // An entry without a value is a cancel; it is used up as well, and the earlier choice stays in
    // place.
    const std::optional<Pick> next = m_script.takeFirst();
    if (!next)
        return false;
    m_chosen = *next;
    if (m_chosen.name.isEmpty())
        m_chosen.name = description(m_chosen.code);
    return true;
}

QString FakeLookupMember::description(const QString &code) const
{
    // With an error text set, every path that looks up a description throws, which lets a test
    // play a failing look-up.
    if (!m_lookUpError.isEmpty())
        throw std::runtime_error(m_lookUpError.toStdString());
    const QString key = code.trimmed().toUpper();
    // Items are searched in the order they were added, so the first of two with the same code
    // wins.
    for (const auto &item : m_items) {
        if (item.first == key)
            return item.second;
    }
    return QStringLiteral("UNKNOWN");
}

bool FakeLookupMember::ShowList()
{
    record(QStringLiteral("ShowList"), {});
    return openList();
}

bool FakeLookupMember::ShowList(const QString &text, bool showList)
{
    record(QStringLiteral("ShowList"), {text, showList});
    if (showList)
        return openList();
    // Without a list the text is resolved as a code and the script is left untouched. An unknown
    // code returns false and keeps the earlier choice.
    const QString found = description(text);
    if (found == u"UNKNOWN")
        return false;
    m_chosen = Pick{text.trimmed().toUpper(), found, {}, {}};
    return true;
}

// Answers as the two-argument form does; fullRights is logged but changes nothing.
bool FakeLookupMember::ShowList(const QString &text, bool showList, bool fullRights)
{
    record(QStringLiteral("ShowList"), {text, showList, fullRights});
    if (!showList) {
        const QString found = description(text);
        if (found == u"UNKNOWN")
            return false;
        m_chosen = Pick{text.trimmed().toUpper(), found, {}, {}};
        return true;
    }
    return openList();
}

// Opens the list whatever showList says, so a scripted answer is needed even when it is false; the
// filter and scope arguments are only logged.
bool FakeLookupMember::ShowList(const QString &text, bool showList, const QString &filter, int filterMode,
                                const QString &userCode, bool byUserScope, const QString &companyCode)
{
    record(QStringLiteral("ShowList"), {text, showList, filter, filterMode, userCode, byUserScope, companyCode});
    return openList();
}

bool FakeLookupMember::ShowListOrNone(const QString &userCode, bool byUserScope, const QString &companyCode,
                                      const QString &emptyNote)
{
    // The note is logged and never shown; an empty script still fails the test.
    record(QStringLiteral("ShowListOrNone"), {userCode, byUserScope, companyCode, emptyNote});
    return openList();
}

QString FakeLookupMember::Code() const
{
    return m_chosen.code;
}

QString FakeLookupMember::GetItem(const QString &code)
{
    record(QStringLiteral("GetItem"), {code});
    return description(code);
}

QString FakeLookupMember::GetItem(const QString &code, const QString &mode)
{
    record(QStringLiteral("GetItem"), {code, mode});
    return description(code);
}

QString FakeLookupMember::GetItem(const QString &text, int mode)
{
    record(QStringLiteral("GetItem"), {text, mode});
    // Mode 2 searches the other way, from description to code and ignoring case. No match gives an
    // empty string, not UNKNOWN.
    if (mode != 2)
        return description(text);
    for (const auto &item : m_items) {
        if (item.second.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return item.first;
    }
    return {};
}

QString FakeLookupMember::Name() const
{
    return m_chosen.name;
}

QString FakeLookupMember::Firstname() const
{
    return m_chosen.firstname;
}

QString FakeLookupMember::Middlename() const
{
    return m_chosen.middlename;
}

FakeLookup::FakeLookup() : m_log(std::make_shared<QList<FakeLookupMember::Call>>())
{
    // Taking the names from clsPayrollBuild gives each look-up it lists a fake, all writing to the
    // one log.
    for (const QString &name : clsPayrollBuild::memberNames())
        m_members.insert(name, std::make_shared<FakeLookupMember>(name, m_log));
}

std::unique_ptr<clsPayrollBuild> FakeLookup::makeBuild()
{
    // The copied map shares the member objects, so what a test scripts through member reaches the
    // build even after makeBuild, and the members outlive this FakeLookup if the build does. An
    // unlisted name yields a null pointer.
    auto members = m_members;
    return std::make_unique<clsPayrollBuild>([members](const QString &name) {
        return std::static_pointer_cast<lookup::LookupMember>(members.value(name));
    });
}

FakeLookupMember &FakeLookup::member(const QString &name)
{
    // A misspelt name throws here, where operator[] would insert an empty member.
    const auto it = m_members.constFind(name);
    if (it == m_members.constEnd())
        throw std::invalid_argument("FakeLookup: no look-up member " + name.toStdString());
    return **it;
}

QStringList FakeLookup::callTexts() const
{
    QStringList list;
    // The member's name goes in front, since the shared log mixes calls of different look-ups.
    for (const FakeLookupMember::Call &c : *m_log)
        list << c.member + u'.' + c.text();
    return list;
}
