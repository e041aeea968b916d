/*
 * Holds one look-up member per name of the member definitions and hands them out by that name. The
 * default constructor delegates to the factory one, with a factory that wraps each definition in a
 * CodeList, so both fill the same hash. It is filled only during construction; member() just reads
 * it.
 */
#include "platform/lookup/clspayrollbuild.h"

#include "platform/lookup/codelist.h"
#include "platform/lookup/memberdefinition.h"

#include <stdexcept>

const QStringList &clsPayrollBuild::memberNames()
{
    // Built on the first call and shared by later ones, in the order of the definitions.
    static const QStringList names = [] {
        QStringList list;
        for (const lookup::MemberDefinition &d : lookup::memberDefinitions())
            list << d.name;
        return list;
    }();
    return names;
}

clsPayrollBuild::clsPayrollBuild()
    : clsPayrollBuild([](const QString &name) -> std::shared_ptr<lookup::LookupMember> {
          return std::make_shared<lookup::CodeList>(*lookup::findMember(name));
      })
{
}

clsPayrollBuild::clsPayrollBuild(const MemberFactory &factory)
{
    for (const QString &name : memberNames()) {
        std::shared_ptr<lookup::LookupMember> m = factory(name);
        // A null member stops the construction here, which lets member() dereference what it finds
        // without a check.
        if (!m)
            throw std::invalid_argument("clsPayrollBuild: no member made for " + name.toStdString());
        m_members.insert(name, std::move(m));
    }
}

clsPayrollBuild::~clsPayrollBuild() = default;

void clsPayrollBuild::InitConnection(const QString &connectionString)
{
    Q_UNUSED(connectionString);
}

void clsPayrollBuild::SetOptions(int option1, int option2, int option3)
{
    Q_UNUSED(option1);
    Q_UNUSED(option2);
    Q_UNUSED(option3);
}

lookup::LookupMember &clsPayrollBuild::member(const QString &name)
{
    const auto it = m_members.constFind(name);
    if (it == m_members.constEnd())
        throw std::invalid_argument("clsPayrollBuild: no look-up member " + name.toStdString());
    return **it;
}
