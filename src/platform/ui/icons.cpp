/*
 * Looks up pictures by key in the compiled-in resources, where a key is a file name without its
 * ending. The resources must be registered before a lookup, and neither lookup does that itself:
 * initResources() comes first. The two lookups check keys differently: one against the fixed list,
 * the other by whether the large file exists.
 */
#include "platform/ui/icons.h"

#include <QFile>

// The generated registration of icons/ui_icons.qrc; outside any namespace, as Q_INIT_RESOURCE needs.
static void initUiIcons()
{
    // Refers to the registration by name, so that a linker keeps it when this code is built into a
    // static library.
    Q_INIT_RESOURCE(ui_icons);
}

namespace ui {

void initResources()
{
    // A local static is set up once, even with several threads calling, so repeated calls cost
    // nothing and register nothing twice.
    static const bool done = [] {
        initUiIcons();
        return true;
    }();
    (void)done;
}

const QStringList &imageListKeys()
{
    static const QStringList keys = {
        QStringLiteral("ico_RedCheck"),
        QStringLiteral("keyCancelButton"),
        QStringLiteral("keyAddEmployee"),
        QStringLiteral("keyEmployeeRecords"),
        QStringLiteral("keyViewProcessedIndividual"),
        QStringLiteral("keyProjected13thMonth"),
        QStringLiteral("keyJournalSummary"),
        QStringLiteral("keyJournal"),
        QStringLiteral("keyCloseYear"),
        QStringLiteral("keyPayslip"),
        QStringLiteral("keyEmployeesServiceRecordIndividual"),
        QStringLiteral("keyPayrollBuildFile"),
        QStringLiteral("keyCompanyProfile"),
        QStringLiteral("keyTaxTable"),
        QStringLiteral("keyViewNegativeNetPays"),
        QStringLiteral("keyEmployeeSelection"),
        QStringLiteral("keySetPayrollDate"),
        QStringLiteral("keyTimeForm"),
        QStringLiteral("keyEmployeesOtherDeductionsIndividual"),
        QStringLiteral("keyEmployeesOtherEarningsIndividual"),
        QStringLiteral("keyEmployeesInsurancesIndividual"),
        QStringLiteral("keyEmployeesLoansIndividual"),
        QStringLiteral("keyAnnualTaxTable"),
        QStringLiteral("keySSSTable"),
        QStringLiteral("keyMedicareTable"),
        QStringLiteral("keyAccumulateData"),
        QStringLiteral("keyEmployeesAllowanceIndividual"),
        QStringLiteral("keyProcessPayroll"),
        QStringLiteral("keyDataEntryIndividual"),
        QStringLiteral("ico_OrangeCheck"),
        QStringLiteral("ico_GreenCheck"),
        QStringLiteral("keyAddNew"),
        QStringLiteral("keyEmployees"),
        QStringLiteral("keyDelete"),
        QStringLiteral("keyHelp"),
        QStringLiteral("keyEdit"),
        QStringLiteral("ico_RedCross"),
        QStringLiteral("ico_OrangeCross"),
        QStringLiteral("ico_GreenCross"),
    };
    return keys;
}

QPixmap GetImageListPicture(const QString &key)
{
    // The match is exact and case-sensitive: "keyedit" is not "keyEdit" and gives a null pixmap,
    // as does a key whose file exists but is not listed here.
    if (!imageListKeys().contains(key))
        return {};
    return QPixmap(QStringLiteral(":/ui/icons/16/") + key + QStringLiteral(".png"));
}

QIcon toolbarIcon(const QString &key)
{
    const QString small = QStringLiteral(":/ui/icons/16/") + key + QStringLiteral(".png");
    const QString large = QStringLiteral(":/ui/icons/32/") + key + QStringLiteral(".png");
    // The 32-pixel file decides: "keyEdit" needs :/ui/icons/32/keyEdit.png, listed or not. Without
    // it the icon is null, even if the 16-pixel file is there.
    if (key.isEmpty() || !QFile::exists(large))
        return {};
    QIcon icon;
    // Both sizes go into one icon, so Qt can pick the nearer one for the size a toolbar asks for.
    icon.addFile(small, QSize(16, 16));
    icon.addFile(large, QSize(32, 32));
    return icon;
}

} // namespace ui
