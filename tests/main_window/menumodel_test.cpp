/*
 * Checks the menu as plain data, without a window: the rows of menuCatalogue(), the MenuModel that
 * buildMenuModel() makes for a site's options and a user's rights, and the toolbar buttons with
 * the rights they follow. The helpers above the class write options as KEY=VALUE text, switch
 * rights, and reduce a model to comparable strings or sets of keys. The tests go from fixed single
 * sites to a run over 2048 generated ones, which checks the rules that hold for the whole menu and
 * finds which report codes a user can reach.
 */
#include "main_window/commands.h"
#include "main_window/menucatalogue.h"
#include "main_window/menumodel.h"
#include "reports/reportcatalogue.h"

#include <QtTest>

#include <QSet>

#include <functional>

namespace {

// Options written as the site's rows: "ISMULTIPLECOMPANY=1". "VwInactiveComputation" has no row and is
// set through its property.
void applyOptions(MenuInputs &inputs, const QStringList &options)
{
    for (const QString &option : options) {
        // The first '=' separates, and nothing is trimmed: "VIEWHIERARCHY= 1" gives the key
        // VIEWHIERARCHY and the value " 1" with its blank, which one of the sites below relies on.
        // An empty value, as in "CLIENTTYPE=", is allowed.
        const qsizetype at = option.indexOf(QLatin1Char('='));
        // Refuses a text without '=' (at is -1) and one without a key (at is 0). The macro records
        // the failure and leaves this function only; the caller carries on with the options
        // applied so far.
        QVERIFY2(at > 0, qPrintable(option));
        const QString key = option.left(at);
        const QString value = option.mid(at + 1);
        if (key == QLatin1String("VwInactiveComputation")) {
            inputs.options.setVwInactiveComputation(value);
            continue;
        }
        bool found = false;
        for (const clsPayrollSetup::KeyedOption &keyed : clsPayrollSetup::keyedOptions()) {
            if (keyed.key == key) {
                inputs.options.*keyed.member = value;
                found = true;
            }
        }
        // A misspelt key would otherwise leave the option unset and let the test pass or fail for
        // the wrong reason.
        QVERIFY2(found, qPrintable("no option row " + key));
    }
}

MenuInputs siteWith(const QStringList &options)
{
    // No right is granted here, so items ruled by a right come out disabled. This suits questions
    // about whether an item is present and visible; a test of the enabled state must grant rights
    // as well.
    MenuInputs inputs;
    applyOptions(inputs, options);
    return inputs;
}

void setEveryRight(MenuInputs &inputs, const QString &status)
{
    // The status is stored as given, so this can also write texts such as "Y" that grant nothing.
    for (const clsUserSettings::Right &right : clsUserSettings::rights())
        inputs.rights.*right.member = status;
}

// Every keyed option "1" except those given (each "KEY=VALUE").
MenuInputs everythingOnExcept(const QStringList &options)
{
    MenuInputs inputs;
    for (const clsPayrollSetup::KeyedOption &keyed : clsPayrollSetup::keyedOptions())
        inputs.options.*keyed.member = QStringLiteral("1");
    // This option is not among the keyed rows, so the loop above misses it.
    inputs.options.setVwInactiveComputation(QStringLiteral("1"));
    // Last, so the exceptions win over the loop. CLIENTTYPE should be among them when the variant
    // matters: the loop leaves it at "1", which is a variant of its own.
    applyOptions(inputs, options);
    return inputs;
}

using SiteAxes = QList<std::pair<const char *, QStringList>>;

// The options that choose between forms of an item, with their values.
const SiteAxes kFormAxes{
    {"ISMULTIPLECOMPANY", {"", "1"}},
    {"WITHDEPARTMENTALREPORTFORBASICDEDUCTION", {"", "1"}},
    {"CLIENTTYPE", {"", "1", "6", "8"}},
    {"WITHALPHABETICALJOURNAL", {"", "1"}},
    {"WITHPHICMONTHLYREPORTNEW", {"", "1"}},
    {"VIEWPROJECTED13THMONTH", {"", "1"}},
    {"INCLUDEPROJECTED13MONTHS", {"", "1"}},
    {"VIEWPERAAREPORT", {"", "1"}},
    {"VIEWTABULARLOANREPORT", {"", "0"}},
};

// Every combination of the values of the axes, once with the other options unset and once with them
// "1", each with every right: the menu inputs and a name of the site.
void forEachSite(const SiteAxes &axes, const std::function<void(const MenuInputs &, const QString &)> &visit)
{
    // For kFormAxes this is 1024: eight axes of two values and the client type with four. Each
    // axis needs at least one value, or the product is 0 and no site is visited.
    qsizetype combinations = 1;
    for (const auto &axis : axes)
        combinations *= axis.second.size();
    for (const bool restOn : {false, true}) {
        for (qsizetype n = 0; n < combinations; ++n) {
            QStringList options;
            // n is read as a number whose digits are the axis choices, first axis lowest. With
            // kFormAxes, n = 10 gives 10 % 2 = 0 for the first axis (single company), 5 % 2 = 1
            // for the second (departmental reports on), 2 % 4 = 2 for the client type ("6"), and
            // the first value for the rest. Counting n up to the product thus meets each
            // combination once.
            qsizetype rest = n;
            for (const auto &[key, values] : axes) {
                options.append(QString::fromLatin1(key) + "=" + values.at(rest % values.size()));
                rest /= values.size();
            }
            MenuInputs inputs = restOn ? everythingOnExcept(options) : siteWith(options);
            setEveryRight(inputs, "1");
            // The name spells out the axis options, so a failure message tells which generated
            // site to rebuild.
            visit(inputs, options.join(' ') + (restOn ? " (rest on)" : ""));
        }
    }
}

// "absent", or "shown" / "hidden" / "unattached" followed by " under " and the parent ("bar" for
// the menu bar).
QString stateOf(const MenuModel &model, const QString &key)
{
    const MenuItem *item = model.find(key);
    if (item == nullptr)
        return QStringLiteral("absent");
    // Unattached is asked first and wins whatever the visible flag says. The parent is named even
    // then, though the menu it names may be absent from the model.
    const QString state = !item->attached ? QStringLiteral("unattached")
                          : item->visible ? QStringLiteral("shown")
                                          : QStringLiteral("hidden");
    return state + QStringLiteral(" under ") + (item->parentKey.isEmpty() ? QStringLiteral("bar") : item->parentKey);
}

// The children of `parent`: keys, "-" for a separator.
QStringList childrenOf(const MenuModel &model, const QString &parent)
{
    QStringList result;
    // Hidden items are in the list as well: keySwitchCompany is among the children of keySetup
    // even at a site where it is hidden.
    for (const MenuItem &item : model.children(parent))
        result.append(item.kind == MenuKind::Separator ? QStringLiteral("-") : item.key);
    return result;
}

QSet<QString> enabledKeys(const MenuModel &model)
{
    // An item counts by its own flag, whatever the state of the menus above it, so an entry here
    // may still be out of the user's reach.
    QSet<QString> result;
    for (const MenuItem &item : model.items)
        if (item.enabled && !item.key.isEmpty())
            result.insert(item.key);
    return result;
}

QList<int> enabledPositions(const clsUserSettings &rights)
{
    QList<int> result;
    // toolbarButtonEnabled() gives an empty optional for a button tied to no right;
    // value_or(false) leaves those out with the refused ones.
    for (const ToolbarButton &button : toolbarCatalogue())
        if (toolbarButtonEnabled(button, rights).value_or(false))
            result.append(button.position);
    return result;
}

} // namespace

class MenuModelTest : public QObject {
    Q_OBJECT

private slots:
    // The catalogue holds every row once: 358 rows with 289 distinct keys, and the submenu of the
    // maintenance lists; each parent is a submenu row that comes before its items.
    void catalogueShape()
    {
        const auto rows = menuCatalogue();
        QCOMPARE(rows.size(), std::size_t(358));
        QSet<QString> keys;
        QSet<QString> submenus;
        QSet<QString> parents;
        // Parents are looked up here before a row's own key goes in, so the check demands strictly
        // earlier parents and a row cannot be its own parent. everyKeyOnceAcrossSites() asks the
        // same of the built menus.
        QSet<QString> seen;
        int commands = 0;
        for (const MenuRow &row : rows) {
            const QString key = QString::fromLatin1(row.key);
            const QString parent = QString::fromLatin1(row.parent);
            const QString caption = QString::fromLatin1(row.caption);
            QVERIFY2(parent.isEmpty() || seen.contains(parent), qPrintable(key + " before its parent " + parent));
            QCOMPARE(key.isEmpty(), row.kind == MenuKind::Separator);
            QCOMPARE(caption.isEmpty(), row.kind == MenuKind::Separator);
            if (!parent.isEmpty())
                parents.insert(parent);
            if (key.isEmpty())
                continue;
            seen.insert(key);
            // A key may stand in several rows. The first of them is the one counted here, so 67
            // submenus and 222 commands add up to the 289 distinct keys; the other rows of the 358
            // are separators and repeats.
            if (keys.contains(key))
                continue;
            keys.insert(key);
            if (row.kind == MenuKind::Submenu)
                submenus.insert(key);
            else
                ++commands;
        }
        QCOMPARE(keys.size(), 289);
        QCOMPARE(submenus.size(), 67);
        QCOMPARE(commands, 222);
        // Equality works both ways: no submenu without a row below it, and no parent that is
        // anything but a submenu.
        QCOMPARE(submenus, parents);
    }

    void noRightsDisableTheRightsMenus()
    {
        MenuInputs inputs = siteWith({"VIEWSPECIALPAYROLL=1"});
        const MenuModel model = buildMenuModel(inputs);
        QStringList topLevel;
        // The plus or minus shows the enabled flag. Maintenance and special payroll are open
        // without any right, while the other four menus are disabled.
        for (const MenuItem &item : model.children(QString()))
            topLevel.append(item.key + (item.enabled ? "+" : "-"));
        QCOMPARE(topLevel, (QStringList{"keyFile-", "keySetup-", "keyActivities-", "keyReport-", "keyMaintenance+",
                                        "keySpecialPayroll+"}));
        // Deeper items without rights of their own stay enabled: they are reached through their parent.
        QVERIFY(model.find("keyEmployeesLoansIndividual")->enabled);
        QVERIFY(!model.find("keyEmployeesData")->enabled);
        QVERIFY(model.find("keyUserSettings")->enabled);
        QVERIFY(model.find("keyExit")->enabled);
    }

    void onlyTheTextOneEnables_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("Y") << "Y" << false;
        QTest::newRow("blank before") << " 1" << false;
        QTest::newRow("blank after") << "1 " << false;
        QTest::newRow("01") << "01" << false;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyTheTextOneEnables()
    {
        QFETCH(QString, status);
        QFETCH(bool, enabled);
        // Nearly all options are on so that many ruled items exist; the three named ones pick the
        // single company form and variant 6.
        MenuInputs inputs = everythingOnExcept({"ISMULTIPLECOMPANY=", "WITHALPHABETICALJOURNAL=", "CLIENTTYPE=6"});
        setEveryRight(inputs, status);
        const MenuModel model = buildMenuModel(inputs);
        // Counts the catalogue rows that were really checked. Rows whose key is absent at this
        // site are skipped, and without a lower bound the loop could pass by skipping them all.
        int ruled = 0;
        for (const MenuRow &row : menuCatalogue()) {
            if (row.enabled.kind != MenuEnabled::Kind::Right)
                continue;
            const MenuItem *item = model.find(QString::fromLatin1(row.key));
            if (item == nullptr)
                continue;
            ++ruled;
            QVERIFY2(item->enabled == enabled, row.key);
        }
        QVERIFY(ruled > 60);
        // The toolbar has to apply the same exact text test as the menu: some button is enabled
        // for "1" and none for the other texts.
        QCOMPARE(enabledPositions(inputs.rights).isEmpty(), !enabled);
    }

    // Each right enables the item whose key is its code, and the items the rights name besides.
    void eachRightEnablesItsItems()
    {
        // Rights missing here are expected to enable the item whose key equals their code. The
        // listed ones enable differently named items or several at once, so an entry replaces the
        // default and must repeat the code itself where that item is meant too, as for
        // keyJournalRegular.
        const QHash<QString, QSet<QString>> others{
            {"KeyMenuPassSettings", {"keyMenuPasswordSettings"}},
            {"keySecurityPasswordTagging", {"keyMenuPassword"}},
            {"keyViewLongevity", {"keyLongevity", "keyEmployeesLongevityStepsIndividual"}},
            {"keyProjMonth13Reports_1stHalf", {"KeyProjected13thMonth_1sthalf"}},
            {"keyProjMonth13Reports_2ndHalf", {"KeyProjected13thMonth_2ndhalf"}},
            {"keyJournalRegular", {"keyJournalRegular", "keyJournalMain", "keyJournalRegular_ComCopy"}},
            {"keyPayrollDataReport", {"keyPayrollDataReport", "keyPayrollDataReport_less"}},
            {"keyProjected13thMonth", {"keyProjected13thMonth", "keyProjected13thMonth_Compute"}},
        };
        // Every item is in one of the two sites (variant 6 and variant 1, single company, the
        // register journal in the variant 6 form).
        const QList<MenuInputs> sites{
            everythingOnExcept({"ISMULTIPLECOMPANY=", "WITHALPHABETICALJOURNAL=", "CLIENTTYPE=6"}),
            everythingOnExcept({"ISMULTIPLECOMPANY=", "WITHALPHABETICALJOURNAL=", "CLIENTTYPE=1"}),
        };
        for (const clsUserSettings::Right &right : clsUserSettings::rights()) {
            QSet<QString> gained;
            QSet<QString> present;
            // The copy gives each right a site where no other right is granted, so whatever
            // becomes enabled is due to this right alone.
            for (MenuInputs inputs : sites) {
                const QSet<QString> before = enabledKeys(buildMenuModel(inputs));
                inputs.rights.*right.member = QStringLiteral("1");
                const MenuModel model = buildMenuModel(inputs);
                // The difference leaves out items that are enabled without any right, such as
                // keyExit. Collecting over both sites covers items that exist in one variant only.
                gained.unite(enabledKeys(model).subtract(before));
                for (const QString &key : model.keys())
                    present.insert(key);
            }
            QSet<QString> expected = others.value(right.code, {right.code});
            // A right may name an item that neither site has; without this step it could never
            // meet its expectation.
            expected.intersect(present);
            // For the rights of group 5 the menu must not gain any item at all.
            if (right.group == 5)
                expected.clear();
            QVERIFY2(gained == expected, qPrintable(right.code + ": " + QStringList(gained.values()).join(' ')));
        }
    }

    void neverEnabledTabularItems()
    {
        MenuInputs inputs = siteWith({"CLIENTTYPE=8"});
        setEveryRight(inputs, "1");
        const MenuModel model = buildMenuModel(inputs);
        // This one stays disabled though every right is granted; the tabular items checked next
        // are enabled under the same rights.
        QVERIFY(!model.find("keyEmployeesInsurancesTabular")->enabled);
        for (const char *key : {"keyEmployeesLoansTabular", "keyEmployeesOtherEarningsTabular",
                                "keyEmployeesEarningDeductionsTabular", "keyEmployeesAttendanceTabular",
                                "keyEmployeesOvertimeTabular", "keyEmployeesNightDiffTabular",
                                "keyEmployeesUndertimeTabular", "keyEmployeesWorkDaysTabular"})
            QVERIFY2(model.find(key)->enabled, key);
    }

    void itemsBySite_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("state");

        // Adds one data row for each key of a site, named for example "variant 8:
        // keyTaxReportsW2", so a single wrong item fails alone. The state uses the wording of
        // stateOf().
        const auto add = [](const char *site, const QStringList &options,
                            std::initializer_list<std::pair<const char *, const char *>> cases) {
            for (const auto &[key, state] : cases)
                QTest::addRow("%s: %s", site, key) << options << QString::fromLatin1(key) << QString::fromLatin1(state);
        };

        // The baseline with no option set. Hidden and absent differ: a hidden item is in the model
        // and keeps its key, so it can still be reached by code, while an absent one is not built
        // and find() returns null.
        add("no option rows", {},
            {{"keySpecialPayroll", "absent"},
             {"keySwitchCompany", "hidden under keySetup"},
             {"keyPayrollData", "shown under keyFile"},
             {"keyPayrollDataDepartment", "hidden under keyFile"},
             {"keyEmployeesAllowanceIndividual", "absent"},
             {"keyEmployeesAllowanceDepartment", "hidden under keyFile"},
             {"keyEmployeesDepartment", "hidden under keyFile"},
             {"keyEmployeesServiceRecordIndividual", "hidden under keyFile"},
             {"keyEmployeesLongevityStepsIndividual", "absent"},
             {"keyNegativeHierarchy", "hidden under keySetup"},
             {"keyBuildFile", "shown under keySetup"},
             {"keyDepartmentFile", "shown under keyBuildFile"},
             {"keyRelationshipFile", "shown under keyBuildFile"},
             {"keyEmployeeSalaryDeduction", "hidden under keyFile"},
             {"keyProcessPayrollIndividual", "hidden under keyActivities"},
             {"keyUploadSalaryDeduction", "hidden under keyActivities"},
             {"keyRemindComputationStatus", "absent"},
             {"keyPayrollDataEntryStatus", "absent"},
             {"keyUserSettings", "shown under keyMaintenance"},
             {"keyUpdateTimekeepingStatus", "hidden under keyMaintenance"},
             {"keyMenuPasswordSettings", "absent"},
             {"keyMenuPassword", "absent"},
             {"keyTimeForm", "absent"},
             {"keyReportsLeavesFee", "absent"},
             {"keyDTRReports", "absent"},
             {"keyJournalMain", "absent"},
             {"keyJournalRegular", "shown under keyReport"},
             {"keyPayrollDataReport_less", "absent"},
             {"keyManualEntryReport", "shown under keyReport"},
             {"keyRetroJournal", "absent"},
             {"keyCBARetro", "absent"},
             {"keyBankRemittanceUCPB", "hidden under keyBankRemittance"},
             {"keyTaxReportsMonthlyMain", "absent"},
             {"keyTaxReportsMonthly", "shown under keyTaxReports"},
             {"keyTaxReportsAnnualAlpahalistPrintBIR_Part1", "absent"},
             {"keyTaxReportsW2", "shown under keyTaxReportsAnnual"},
             {"keyTaxReportsManualW2", "absent"},
             {"keySSSReportsMonthly", "shown under keySSSReports"},
             {"keySSSReportsMonthlyLoan", "shown under keySSSReports"},
             {"keySSSReportsQuarterly", "shown under keySSSReports"},
             {"keyPHICReportsMonthly", "shown under keyPHICReports"},
             {"keyPHICReportsMonthlyNew", "absent"},
             {"keyPHICReportsMonthlySummary", "shown under keyPHICReports"},
             {"keyPagibigReportsOldPrint", "shown under keyPagibigReportsOld"},
             {"keyPagibigReportsLoan", "shown under keyPagibigReports"},
             {"keyPagibigReportsHousingLoan", "shown under keyPagibigReports"},
             {"keyPagibigReportsQKT00014", "absent"},
             {"keyPERAAReports", "absent"},
             {"keyProjected13thMonth_Menu", "absent"},
             {"keyProjected13thMonth", "absent"},
             {"KeyProjected13thMonth_1sthalf", "absent"},
             {"keyProjected13thMonth_Compute", "unattached under keyProjected13thMonth_Menu"},
             {"keyTabularLoanReport", "shown under keyReport"},
             {"keyLongevity", "absent"},
             {"keyExit", "shown under keyFile"}});
        // Monthly reports move one level down into submenus ending in Main. The hierarchy, leaves
        // fee and retro options are on and still give nothing, since the multi-company form rules
        // them out; the next site has the same three options with a single company and shows the
        // items.
        add("multi-company", {"ISMULTIPLECOMPANY=1", "VIEWHIERARCHY=1", "VIEWLEAVESFEE=1", "VIEWRETROREPORTS=1"},
            {{"keySwitchCompany", "shown under keySetup"},
             {"keyPayrollData", "absent"},
             {"keyPayrollDataDepartment", "hidden under keyFile"},
             {"keyNegativeHierarchy", "absent"},
             {"keyReportsLeavesFee", "absent"},
             {"keyManualEntryReport", "absent"},
             {"keyRetroJournal", "absent"},
             {"keyTaxReportsMonthlyMain", "shown under keyTaxReports"},
             {"keyTaxReportsMonthly", "shown under keyTaxReportsMonthlyMain"},
             {"keySSSReportsMonthly", "shown under keySSSReportsMonthlyMain"},
             {"keySSSReportsMonthlyLoan", "shown under keySSSReportsMonthlyLoanMain"},
             {"keySSSReportsQuarterly", "absent"},
             {"keyPHICReportsMonthly", "shown under keyPHICReportsMonthlyMain"},
             {"keyPagibigReportsOldPrint", "shown under keyPagibigReportsOldPrintMain"},
             {"keyPagibigReportsLoan", "shown under keyPagibigReportsLoanMain"},
             {"keyPagibigReportsHousingLoan", "absent"},
             {"keyTabularLoanReport", "absent"}});
        add("single company", {"VIEWHIERARCHY=1", "VIEWLEAVESFEE=1", "VIEWRETROREPORTS=1"},
            {{"keyNegativeHierarchy", "shown under keySetup"},
             {"keyReportsLeavesFee", "shown under keyReport"},
             {"keyRetroJournal", "shown under keyReport"},
             {"keyRetroDetails", "shown under keyReport"}});
        // The W2 item is hidden, not absent, and the four manual tax reports appear beside it. The
        // PhilHealth monthly report moves into its own submenu even without the multi-company or
        // departmental option.
        add("variant 8", {"CLIENTTYPE=8"},
            {{"keyEmployeesAttendanceEntry", "shown under keyFile"},
             {"keyEmployeesAttendanceIndividual", "shown under keyEmployeesAttendanceEntry"},
             {"keyEmployeesAttendanceDepartment", "hidden under keyEmployeesAttendanceEntry"},
             {"keyEmployeesOvertimeTabular", "shown under keyEmployeesOvertimeEntry"},
             {"keyEmployeesUndertimeTabular", "shown under keyFile"},
             {"keyEmployeesWorkDaysTabular", "shown under keyFile"},
             {"keyEmployeesNightDiffDepartment", "hidden under keyEmployeesNightDiffEntry"},
             {"keyRemindComputationStatus", "shown under keyActivities"},
             {"keyTaxReportsW2", "hidden under keyTaxReportsAnnual"},
             {"keyTaxReportsManualW2", "shown under keyTaxReportsAnnual"},
             {"keyTaxReportsManualResigned", "shown under keyTaxReportsAnnual"},
             {"keyTaxReportsManualRegular", "shown under keyTaxReportsAnnual"},
             {"keyTaxReportsManualMinWage", "shown under keyTaxReportsAnnual"},
             {"keySSSReportsMonthly", "shown under keySSSReports"},
             {"keyPHICReportsMonthlyMain", "shown under keyPHICReports"},
             {"keyPHICReportsMonthly", "shown under keyPHICReportsMonthlyMain"},
             {"keyPHICReportsMonthlyDepartmental", "shown under keyPHICReportsMonthlyMain"},
             {"keyPHICReportsMonthlySummary", "absent"},
             {"keyPHICReportsMonthlyPrint", "absent"},
             {"keyMenuPasswordSettings", "absent"}});
        // The new report option acts through other keys here: variant 8 gets the Print and Disk
        // items in its submenu, where the site without a variant further down gets the two items
        // ending in New.
        add("variant 8, new PhilHealth report", {"CLIENTTYPE=8", "WITHPHICMONTHLYREPORTNEW=1"},
            {{"keyPHICReportsMonthlyPrint", "shown under keyPHICReportsMonthlyMain"},
             {"keyPHICReportsMonthlyDisk", "shown under keyPHICReportsMonthlyMain"},
             {"keyPHICReportsMonthlyNew", "absent"},
             {"keyPHICReportsMonthlyDisketteNew", "absent"}});
        add("variant 8, multi-company, new PhilHealth report",
            {"CLIENTTYPE=8", "ISMULTIPLECOMPANY=1", "WITHPHICMONTHLYREPORTNEW=1"},
            {{"keyPHICReportsMonthly", "shown under keyPHICReportsMonthlyMain"},
             {"keyPHICReportsMonthlyPrint", "shown under keyPHICReportsMonthlyMain"}});
        add("new PhilHealth report", {"WITHPHICMONTHLYREPORTNEW=1"},
            {{"keyPHICReportsMonthlyNew", "shown under keyPHICReports"},
             {"keyPHICReportsMonthlyDisketteNew", "shown under keyPHICReports"},
             {"keyPHICReportsMonthlyPrint", "absent"}});
        // The variant is compared as text: "08" is not read as the number 8.
        add("variant 08 is not variant 8", {"CLIENTTYPE=08"},
            {{"keyTaxReportsW2", "shown under keyTaxReportsAnnual"},
             {"keyTaxReportsManualW2", "absent"},
             {"keyEmployeesAttendanceEntry", "absent"}});
        // The option moves three monthly reports into submenus. Loan, quarterly and tax reports
        // stay where they are, unlike on a multi-company site, which moves the SSS loan and tax
        // reports and drops the quarterly one.
        add("departmental basic reports", {"WITHDEPARTMENTALREPORTFORBASICDEDUCTION=1"},
            {{"keySSSReportsMonthly", "shown under keySSSReportsMonthlyMain"},
             {"keyPHICReportsMonthly", "shown under keyPHICReportsMonthlyMain"},
             {"keyPagibigReportsOldPrint", "shown under keyPagibigReportsOldPrintMain"},
             {"keySSSReportsMonthlyLoan", "shown under keySSSReports"},
             {"keySSSReportsQuarterly", "shown under keySSSReports"},
             {"keyTaxReportsMonthly", "shown under keyTaxReports"}});
        add("variant 6", {"CLIENTTYPE=6"},
            {{"keyPayrollDataReport_less", "shown under keyReport"},
             {"keyJournalMain", "shown under keyReport"},
             {"keyJournalRegular", "shown under keyJournalMain"},
             {"keyJournalRegular_ComCopy", "shown under keyJournalMain"},
             {"keyJournalRegularA2Z", "absent"}});
        // Both options ask for the journal submenu, and the alphabetical one wins:
        // keyJournalRegularA2Z appears and keyJournalRegular_ComCopy does not. The other variant 6
        // item, keyPayrollDataReport_less, is unaffected.
        add("alphabetical journal", {"WITHALPHABETICALJOURNAL=1", "CLIENTTYPE=6"},
            {{"keyJournalMain", "shown under keyReport"},
             {"keyJournalRegularA2Z", "shown under keyJournalMain"},
             {"keyJournalRegular", "shown under keyJournalMain"},
             {"keyJournalRegular_ComCopy", "absent"},
             {"keyPayrollDataReport_less", "shown under keyReport"}});
        add("variant 1", {"CLIENTTYPE=1"}, {{"keyMenuPasswordSettings", "shown under keyMaintenance"}});
        add("menu password", {"ENABLEMENUPASSWORD=1"}, {{"keyMenuPassword", "shown under keyMaintenance"}});
        add("inactive computation", {"VwInactiveComputation=1"},
            {{"keyRemindComputationStatus", "shown under keyActivities"}});
        add("data entry status", {"DATAENTRYPERREPORTGROUPANDPAYSLIPFILE=1"},
            {{"keyPayrollDataEntryStatus", "shown under keyActivities"}});
        // The halves are built but have no menu to sit in, so they are reached by key alone.
        // keyProjected13thMonth itself needs the other option.
        add("projected 13th month halves only", {"INCLUDEPROJECTED13MONTHS=1"},
            {{"KeyProjected13thMonth_1sthalf", "unattached under keyProjected13thMonth_Menu"},
             {"KeyProjected13thMonth_2ndhalf", "unattached under keyProjected13thMonth_Menu"},
             {"keyProjected13thMonth", "absent"}});
        add("projected 13th month", {"VIEWPROJECTED13THMONTH=1", "INCLUDEPROJECTED13MONTHS=1"},
            {{"keyProjected13thMonth_Menu", "shown under keyReport"},
             {"keyProjected13thMonth", "shown under keyProjected13thMonth_Menu"},
             {"KeyProjected13thMonth_2ndhalf", "shown under keyProjected13thMonth_Menu"},
             {"keyProjected13thMonth_Compute", "shown under keyProjected13thMonth_Menu"}});
        // This option works the other way round: unset leaves the report in the menu and "0" takes
        // it out.
        add("tabular loan report off", {"VIEWTABULARLOANREPORT=0"}, {{"keyTabularLoanReport", "absent"}});
        add("special payroll", {"VIEWSPECIALPAYROLL=1"},
            {{"keySpecialPayroll", "shown under bar"},
             {"keySpecialPayrollMonthlyReportsA2Z", "shown under keySpecialPayrollMonthlyReportsMain"},
             {"keySpecialPayrollPaySlip", "shown under keySpecialPayroll"},
             {"keySpecialProjectMaintenance", "hidden under keySpecialPayroll"}});
        add("special payroll Y", {"VIEWSPECIALPAYROLL=Y"}, {{"keySpecialPayroll", "absent"}});
        add("special project", {"VIEWSPECIALPAYROLL=1", "VIEWSPECIALPROJECT=1"},
            {{"keySpecialProjectDataEntry", "shown under keySpecialPayroll"},
             {"keySpecialProjectMaintenance", "shown under keySpecialPayroll"}});
        add("special project without its menu", {"VIEWSPECIALPROJECT=1"}, {{"keySpecialProjectDataEntry", "absent"}});
        // The blank makes the option count as off. The item is then hidden rather than absent,
        // just as when the option is missing.
        add("hierarchy with a blank", {"VIEWHIERARCHY= 1"}, {{"keyNegativeHierarchy", "hidden under keySetup"}});
        // These options bring in or uncover their own items, so one site can test them together.
        // The PERAA loan report sits directly in its menu here; the site after this one shows it a
        // level deeper when there are several companies.
        add("options of single items",
            {"VIEWUCPBBANKREPORT=1", "BIRALPHALISTFORMAT=1", "VIEWQKT00014=1", "WITHCBARETRO=1", "VIEWLONGEVITY=1",
             "VIEWDTRREPORTS=1", "VIEWTIMEFORMREPORT=1", "VIEWRECEIVEFORMREPORT=1", "VIEWALLOWANCEONPAYROLL=1",
             "VIEWPOSTSALARYDEDUCTION=1", "VIEWPROCESSPAYROLLINDIVIDUAL=1", "VIEWUPLOADSALARYDEDUCTION=1",
             "VIEWUPDATETIMEKEEPINGSETTINGS=1", "VIEWPERAAREPORT=1"},
            {{"keyBankRemittanceUCPB", "shown under keyBankRemittance"},
             {"keyTaxReportsAnnualAlpahalistPrintBIR_Part2", "shown under keyTaxReportsAnnualAlpahalist"},
             {"keyPagibigReportsQKT00014", "shown under keyPagibigReports"},
             {"keyCBARetroCash", "shown under keyCBARetro"},
             {"keyLongevity", "shown under keyReport"},
             {"keyEmployeesLongevityStepsIndividual", "shown under keyFile"},
             {"keyLongevityJournalCashDept", "shown under keyLongevity2"},
             {"keyOvertimeSummary", "shown under keyDTRReportsOvertime"},
             {"keyTimeForm", "shown under keyReport"},
             {"keyReceiveFormReport", "shown under keyReport"},
             {"keyEmployeesAllowanceIndividual", "shown under keyFile"},
             {"keyEmployeeSalaryDeduction", "shown under keyFile"},
             {"keyProcessPayrollIndividual", "shown under keyActivities"},
             {"keyUploadSalaryDeduction", "shown under keyActivities"},
             {"keyUpdateTimekeepingStatus", "shown under keyMaintenance"},
             {"keyPERAAMonthlyReport", "shown under keyPERAAReports"},
             {"keyPERAALoanMonthlyReport", "shown under keyPERAAReports"}});
        add("PERAA on a multi-company site", {"VIEWPERAAREPORT=1", "ISMULTIPLECOMPANY=1"},
            {{"keyPERAALoanMonthlyReport", "shown under keyPERAALoanMonthlyReportMain"}});
    }
    void itemsBySite()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, key);
        QFETCH(QString, state);
        // siteWith() grants no rights, so this compares presence, visibility and parent, but not
        // the enabled state.
        QCOMPARE(stateOf(buildMenuModel(siteWith(options)), key), state);
    }

    void orderOfItems()
    {
        const MenuModel plain = buildMenuModel(siteWith({}));
        QCOMPARE(childrenOf(plain, QString()),
                 (QStringList{"keyFile", "keySetup", "keyActivities", "keyReport", "keyMaintenance"}));
        // Hidden items hold their place in the order, here keySwitchCompany and
        // keyNegativeHierarchy, so showing them does not move the others.
        QCOMPARE(childrenOf(plain, "keySetup"),
                 (QStringList{"keyCompanyProfile", "keySwitchCompany", "-", "keyEmployeeSelection", "-",
                              "keyEmployeeMerge", "keyBuildFile", "-", "keySetupTables", "-", "keyNegativeHierarchy"}));
        QCOMPARE(childrenOf(plain, "keyBuildFile"),
                 (QStringList{"keyDepartmentFile", "keyPositionFile", "keyEmployeeRepGroupFile", "keyEmploymentStatusFile",
                              "keyCivilStatusFile", "keyReligionFile", "keyGenderFile", "keyNationalityFile",
                              "keyRelationshipFile"}));

        const MenuModel variant8 = buildMenuModel(siteWith({"CLIENTTYPE=8", "VIEWALLOWANCEONPAYROLL=1", "VIEWSPECIALPAYROLL=1"}));
        QCOMPARE(childrenOf(variant8, QString()).last(), "keySpecialPayroll");
        // Variant 8 puts its attendance, overtime and night diff submenus and two tabular items
        // between payroll data and the service records. Hidden department items are listed next to
        // their individual twins.
        QCOMPARE(childrenOf(variant8, "keyFile"),
                 (QStringList{"keyEmployeesIndividual", "keyEmployeesDepartment", "keyPayrollBuildFile", "-",
                              "keyEmployeeSalaryDeduction", "keyEmployeesData", "keyEmployeesAllowanceIndividual",
                              "keyEmployeesAllowanceDepartment", "-", "keyPayrollData", "keyPayrollDataDepartment", "-",
                              "keyEmployeesAttendanceEntry", "keyEmployeesOvertimeEntry", "keyEmployeesNightDiffEntry",
                              "keyEmployeesUndertimeTabular", "keyEmployeesWorkDaysTabular",
                              "keyEmployeesServiceRecordIndividual", "keyEmployeesServiceRecordDepartment", "-",
                              "keyRemittanceEntry", "-", "keyExit"}));
        QCOMPARE(childrenOf(variant8, "keyTaxReportsAnnual"),
                 (QStringList{"keyTaxReportsAnnualAdjustmentIndividual", "-", "keyTaxReportsAnnualAlpahalist", "-",
                              "keyTaxReportsW2", "keyTaxReportsJointCertificate", "keyTaxReportsManualW2",
                              "keyTaxReportsManualResigned", "keyTaxReportsManualRegular",
                              "keyTaxReportsManualMinWage"}));

        const MenuModel full = buildMenuModel(everythingOnExcept({"CLIENTTYPE=1"}));
        QCOMPARE(childrenOf(full, "keyMaintenance"),
                 (QStringList{"keyUserSettings", "keyUpdateTimekeepingStatus", "keyMenuPasswordSettings",
                              "keyMenuPassword"}));
        QCOMPARE(full.find("keyExit")->shortcut, QKeySequence(Qt::ALT | Qt::Key_Q));
        QCOMPARE(full.find("keyExit")->caption, "E&xit");
        QVERIFY(full.find("keyProcessPayroll")->shortcut.isEmpty());
    }

    // Across every combination of the options that choose between forms of an item: each key is added
    // at most once, every attached item follows its parent, only the projected 13th-month items can
    // be left without a parent, the register journal and the monthly reports come in exactly one form,
    // and building twice gives the same menu.
    void everyKeyOnceAcrossSites()
    {
        const QStringList onceEach{"keyJournalRegular", "keyTaxReportsMonthly", "keySSSReportsMonthly",
                                   "keyPHICReportsMonthly", "keyPagibigReportsOldPrint", "keySSSReportsMonthlyLoan",
                                   "keyPagibigReportsLoan", "keyTaxReportsW2", "keyProjected13thMonth_Compute"};
        // Computed apart from forEachSite(), so the comparison of builds at the end would show a
        // site that was skipped.
        qsizetype combinations = 1;
        for (const auto &axis : kFormAxes)
            combinations *= axis.second.size();
        int builds = 0;
        forEachSite(kFormAxes, [&](const MenuInputs &inputs, const QString &site) {
            const MenuModel model = buildMenuModel(inputs);
            // Raised before any check. A failing check leaves the lambda only, so the run goes on
            // with the next site and the final count still comes out right.
            ++builds;
            // The pointers refer into model.items, which is constant and outlives this map.
            QHash<QString, const MenuItem *> added;
            for (const MenuItem &item : model.items) {
                if (item.attached && !item.parentKey.isEmpty()) {
                    // added holds just the items met so far, so a parent that comes later in the
                    // list is missing here and fails, as does one that is not a submenu.
                    const MenuItem *parent = added.value(item.parentKey);
                    QVERIFY2(parent != nullptr && parent->kind == MenuKind::Submenu,
                             qPrintable(site + ": " + item.key + " under " + item.parentKey));
                }
                if (!item.attached)
                    QVERIFY2(item.parentKey == "keyProjected13thMonth_Menu", qPrintable(site + ": " + item.key));
                if (item.key.isEmpty())
                    continue;
                QVERIFY2(!added.contains(item.key), qPrintable(site + ": twice " + item.key));
                added.insert(item.key, &item);
            }
            // Options can remove the items of a submenu one by one; a submenu left with none would
            // open as an empty box.
            for (const MenuItem &item : model.items)
                if (item.kind == MenuKind::Submenu)
                    QVERIFY2(!model.children(item.key).isEmpty(), qPrintable(site + ": empty " + item.key));
            for (const QString &key : onceEach)
                QVERIFY2(added.contains(key), qPrintable(site + ": no " + key));
            QVERIFY2(buildMenuModel(inputs) == model, qPrintable(site));
        });
        // 2 * 1024 = 2048, for the runs with the other options unset and set.
        QCOMPARE(builds, int(2 * combinations));
    }

    // Every report code of the catalogue is reached by a menu command of some site (its menus shown
    // and enabled, every ancestor shown) or by a window that sets it; the codes that no menu or window
    // of the program reaches are exactly the listed ones.
    void everyReportCodeIsReachedOrListed()
    {
        QHash<QString, int> codeOfKey;
        for (const ReportKey &r : reportKeys())
            codeOfKey.insert(QLatin1StringView(r.key), r.code);
        QSet<int> reached;
        forEachSite(kFormAxes, [&](const MenuInputs &inputs, const QString &) {
            const MenuModel model = buildMenuModel(inputs);
            for (const MenuItem &item : model.items) {
                // Separators and submenus start no report. All rights are granted in these sites,
                // so a command that is disabled here is not waiting for a right.
                bool shown = item.kind == MenuKind::Command && item.enabled;
                // Starts at the item itself and climbs by parent key until find() has no item for
                // the empty key above the bar. One hidden, disabled or unattached step is enough
                // to cut the item off.
                for (const MenuItem *at = &item; shown && at != nullptr; at = model.find(at->parentKey))
                    shown = at->attached && at->visible && at->enabled;
                if (shown && codeOfKey.contains(item.key))
                    reached.insert(codeOfKey.value(item.key));
            }
        });
        // Set by windows: the years-of-service list of the longevity steps, the negative net pay list,
        // the special project sheet.
        for (int code : {73, 117, 120, 121})
            reached.insert(code);
        QList<int> unreached;
        // The codes are gathered in catalogue order, so the list below must keep that order. It is
        // exact in both directions: a code that gains a menu item has to leave it, and one that
        // loses its last way in has to be added.
        for (const ReportCatalogueRow &row : reportCatalogue())
            if (!reached.contains(row.code))
                unreached << row.code;
        QCOMPARE(unreached, (QList<int>{49, 50, 65, 67, 69, 71, 110, 144, 147, 148, 152, 153}));
    }

    void toolbarPositions()
    {
        QStringList layout;
        int expected = 1;
        for (const ToolbarButton &button : toolbarCatalogue()) {
            // Positions run from 1 without gaps. After the loop expected is one past the last, so
            // 37 stands for 36 entries: 28 buttons and 8 separators.
            QCOMPARE(button.position, expected++);
            layout.append(*button.key ? QString::fromLatin1(button.key) : QStringLiteral("-"));
        }
        QCOMPARE(expected, 37);
        QCOMPARE(layout.count("-"), 8);
        // indexOf() counts from 0, so index 28 is position 29, the number the rights table below
        // uses for the journal.
        QCOMPARE(layout.indexOf("keyJournal"), 28);
        // One separator lies between them: payslip is at position 31, the separator at 32, the tax
        // reports at 33.
        QCOMPARE(layout.indexOf("keyTaxReportsMonthly"), layout.indexOf("keyPayslip") + 2);
    }

    void toolbarFollowsItsRights_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("employee file") << "keyEmployeesIndividual" << QList<int>{1};
        QTest::newRow("payslip file") << "keyPayrollBuildFile" << QList<int>{2};
        QTest::newRow("allowance") << "keyEmployeesAllowanceIndividual" << QList<int>{3};
        QTest::newRow("standing items") << "keyEmployeesData" << QList<int>{6, 7, 8, 9};
        QTest::newRow("company profile") << "keyCompanyProfile" << QList<int>{11};
        QTest::newRow("employee selection") << "keyEmployeeSelection" << QList<int>{12};
        QTest::newRow("tables") << "keySetupTables" << QList<int>{14, 15, 16, 17};
        QTest::newRow("payroll date") << "keySetPayrollDate" << QList<int>{19};
        QTest::newRow("process") << "keyProcessPayroll" << QList<int>{20};
        QTest::newRow("accumulate") << "keyAccumulateData" << QList<int>{21};
        QTest::newRow("year end") << "keyCloseYear" << QList<int>{22};
        QTest::newRow("data entry") << "keyDataEntryIndividual" << QList<int>{24};
        QTest::newRow("processed data") << "keyViewProcessedIndividual" << QList<int>{25};
        QTest::newRow("negative net pays") << "keyViewNegativeNetPays" << QList<int>{26};
        QTest::newRow("time form") << "keyTimeForm" << QList<int>{28};
        // The button's key and its right differ: the button is keyJournal, the right
        // keyJournalRegular.
        QTest::newRow("journal") << "keyJournalRegular" << QList<int>{29};
        QTest::newRow("journal summary") << "keyJournalSummary" << QList<int>{30};
        QTest::newRow("payslip") << "keyPayslip" << QList<int>{31};
        QTest::newRow("tax reports") << "keyTaxReports" << QList<int>{33};
        QTest::newRow("PhilHealth reports") << "keyPHICReports" << QList<int>{34};
        QTest::newRow("projected 13th month") << "keyProjected13thMonth" << QList<int>{36};
        // Granting this right changes no button, so the expected list is empty.
        QTest::newRow("a right of the menu only") << "keyProcessTax" << QList<int>{};
    }
    void toolbarFollowsItsRights()
    {
        QFETCH(QString, right);
        QFETCH(QList<int>, positions);
        // The right itself and two near misses: "Y" and " 1" must enable nothing.
        for (const QString &status : {QStringLiteral("1"), QStringLiteral("Y"), QStringLiteral(" 1")}) {
            MenuInputs inputs;
            for (const clsUserSettings::Right &each : clsUserSettings::rights())
                if (each.code == right)
                    inputs.rights.*each.member = status;
            QCOMPARE(enabledPositions(inputs.rights), status == "1" ? positions : QList<int>{});
        }
        // The hidden service-record button and the separators follow no right.
        MenuInputs all;
        setEveryRight(all, "1");
        // Having a value must go together with having a right; an empty result marks an entry
        // whose state rights do not decide.
        for (const ToolbarButton &button : toolbarCatalogue())
            QCOMPARE(toolbarButtonEnabled(button, all.rights).has_value(), button.right != nullptr);
        // All 28 buttons except the service-record one.
        QCOMPARE(enabledPositions(all.rights).size(), 27);
    }
};

// No application object is created, so tests in this class cannot use widgets or an event loop.
QTEST_APPLESS_MAIN(MenuModelTest)
#include "menumodel_test.moc"
