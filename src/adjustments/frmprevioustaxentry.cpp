/*
 * Shows one employee's twelve annual tax items for the company's tax year and stores the
 * adjustments the clerk makes to them. LoadEmployee() fills the employee boxes, then
 * LoadAnnualTaxData() reads three columns and derives the New one. Typing marks a box in
 * m_pending, and leaveItem() derives its partner in the other column once per edit. The new tax
 * due is asked of the tax table from the New boxes, so those must be filled first. save() derives
 * what is still being typed, sends the Adjustment column only and loads the employee again.
 */
#include "adjustments/frmprevioustaxentry.h"

#include "adjustments/adjustmentmath.h"
#include "core/formats.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/formerrors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTaxTitle = QStringLiteral("Employee PayrollDataEntry");
constexpr int kExemption = 7;
constexpr int kTaxDue = 8;
// The items the taxable income is reckoned from: the taxable 13th month and salaries, less the
// health insurance premium and the exemption.
constexpr int kTaxableItems[] = {2, 4, 6, 7};

// One item's label text and the result column its amount is read from. The same field name serves
// the actual, computed and adjustment results, and item n stands at index n - 1 of the table
// below.
struct TaxItem {
    const char *caption;
    const char *field;
};

// Items 1 to 12: the left block holds 1-6, the right block 7-12.
const TaxItem kTaxItems[12] = {{"Non-Taxable 13th Month && Other Benefits ", "NonTaxable13thMonth"},
                               {"Taxable 13th Month && Other Benefits ", "Taxable13thMonth"},
                               {"Non-Taxable SSS, PHIC, Pag-IBIG, Union Dues", "BasicDeds"},
                               {"Taxable Salaries && Other Income", "TaxableIncome"},
                               {"Non-Taxable Salaries && Other Income", "NonTaxableIncome"},
                               {"Premium Paid on Health && Hospital Insurance", "HealthInsurance"},
                               {"Amount of Exemption", "Exemption"},
                               {"Tax Due ( Jan - Dec )", "TaxDue"},
                               {"Tax Withheld ( Jan - Nov )", "TaxJanNov"},
                               {"Amount Withheld in December", "PaidForDec"},
                               {"Overwithheld ( Tax Refunded )", "Refund"},
                               {"Amount Withheld as Adjusted", "WithHeldAdjust"}};

// An item's caption as its label shows it.
QString itemCaption(int item)
{
    // The table keeps "&&", which Qt widgets with mnemonics draw as one ampersand. A label without
    // a buddy and a message text show the characters as they stand, so the pair is reduced here.
    QString caption = QString::fromLatin1(kTaxItems[item - 1].caption);
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return caption;
}

// The withholding in December, the refund and the withholding as adjusted are the record of what the
// year's payrolls withheld and refunded: an adjustment of them changes what this window reads, and
// no payroll withholds or refunds anything for it (the year end settles the tax due against the tax
// withheld), nor do the annual forms carry it.
constexpr int kRecordItems[] = {10, 11, 12};

QString recordOnlyText(int item)
{
    return QStringLiteral("An adjustment of \"%1\" moves nothing: it changes only what this window shows. No payroll "
                          "withholds or refunds it, and the annual forms carry what the payroll withheld and refunded. "
                          "To have the year end withhold or refund more, adjust \"%2\" or \"%3\".")
        .arg(itemCaption(item).trimmed(), itemCaption(kTaxDue).trimmed(), itemCaption(9).trimmed());
}

// The order of the amounts of the save: item 2 before item 1, item 7 never sent.
const int kSaveOrder[11] = {2, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12};

adjustments::AdjustmentFrame::Setup taxSetup()
{
    adjustments::AdjustmentFrame::Setup s;
    s.title = kTaxTitle;
    s.firstMessage = QStringLiteral("You are at the FIRST Employee of this Department.");
    s.lastMessage = QStringLiteral("You are at the LAST Employee of this Department.");
    s.keys = {QStringLiteral("keyTaxReportsAnnualAdjustmentIndividual"),
              QStringLiteral("keyTaxReportsAnnualAdjustmentDepartment"), QStringLiteral("keyTaxReportsAnnualAdjustmentA2Z")};
    s.taxLists = true;
    s.allEmployees = true;
    s.pickInList = true;
    s.positionKeys = true;
    s.exitCaption = QStringLiteral(" ESC - Close");
    return s;
}

} // namespace

void frmPreviousTaxEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmPreviousTaxEntry>(QStringLiteral("frmPreviousTaxEntry"), ui::FormKind::MdiChild);
}

// The pages are built by one loop, and each box is kept in m_items under column * 100 + item: item
// 8 of the Adjustment column (2) is 208. The maps hold plain pointers; the boxes belong to their
// Qt parents once the layouts are in place.
frmPreviousTaxEntry::frmPreviousTaxEntry(QWidget *parent)
    : adjustments::AdjustmentFrame(taxSetup(), parent),
      m_tabs(new QTabWidget),
      m_cmdSave(makeButton(QStringLiteral("   F2 - Save"), QStringLiteral("cmdFileValue_3")))
{
    setWindowTitle(QStringLiteral("Previous Tax Data Entry"));
    m_tabs->setObjectName(QStringLiteral("sstFileValue"));

    auto *info = new QGroupBox(QStringLiteral(" Employee Info "));
    auto *infoGrid = new QGridLayout(info);
    const std::pair<int, const char *> employeeBoxes[] = {
        {0, "Employee # "}, {3, "Name "}, {1, "Tax Status "}, {4, "Department "}, {5, "T.I.N."},
        {2, "Sal. Scheme "}, {6, "Gender "}, {7, "Group Type"}, {36, "Children"}};
    // n counts the boxes in list order, three label and box pairs to a row: the fifth, T.I.N., has
    // n = 4 and lands in row 1, columns 2 and 3.
    int n = 0;
    for (const auto &[index, caption] : employeeBoxes) {
        auto *b = new adjustments::EntryBox(QStringLiteral("txtFileValue_%1").arg(index));
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        m_employee.insert(index, b);
        infoGrid->addWidget(new QLabel(QString::fromLatin1(caption)), n / 3, (n % 3) * 2);
        infoGrid->addWidget(b, n / 3, (n % 3) * 2 + 1);
        ++n;
    }

    static const char *const kTabs[] = {"Actual Tax Data", "Computed Amount", "Adjustment Amount", "New Adjustment"};
    static const char *const kArrays[] = {"txtCurrent", "txtComputed", "txtAdjustment", "txtNew"};
    for (int column = Current; column <= New; ++column) {
        auto *page = new QWidget;
        auto *grid = new QGridLayout(page);
        for (int item = 1; item <= 12; ++item) {
            // The Current and Computed columns are for reading only, and so is the exemption in
            // all four columns, which fits its absence from the save.
            const bool editable = (column == Adjustment || column == New) && item != kExemption;
            auto *b = new adjustments::EntryBox(QStringLiteral("%1_%2").arg(QLatin1String(kArrays[column])).arg(item));
            b->setAlignment(Qt::AlignRight);
            b->setReadOnly(!editable);
            m_items.insert(column * 100 + item, b);
            // Items 1-6 fill the left pair of grid columns and 7-12 the right pair: item 9 goes to
            // row 2, label in column 2 and box in column 3.
            const int half = item <= 6 ? 0 : 2;
            const int row = (item - 1) % 6;
            grid->addWidget(new QLabel(itemCaption(item)), row, half);
            grid->addWidget(b, row, half + 1);
            if (editable) {
                ui::holdFigureLength(b);
                // textEdited is emitted for the clerk's typing but not for setText(), so loading,
                // deriving and formatting never mark a box as pending or enable the Save button.
                connect(b, &QLineEdit::textEdited, this, [this, column, item] {
                    setChanged(true);
                    m_pending[column * 100 + item] = true;
                    m_cmdSave->setEnabled(true);
                });
                ui::whenBoxLeft(b, [this, column, item] { leaveItem(column, item); });
            }
        }
        m_tabs->addTab(page, QString::fromLatin1(kTabs[column]));
    }

    connect(m_cmdSave, &QPushButton::clicked, this, &frmPreviousTaxEntry::save);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_cmdSave);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(saveRow);
    layout->addWidget(frameBar());

    // The focus order: the Current items, then the Computed, Adjustment and New items in the order
    // of the save (item 2 first), then the Save button; item 7 last of all.
    QWidget *previous = nullptr;
    // Links each widget after the one before it. This runs after the layouts are set, because
    // setTabOrder() needs both widgets in the same window.
    const auto chain = [&previous](QWidget *w) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    };
    for (int item : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12})
        chain(box(Current, item));
    for (int column = Computed; column <= New; ++column)
        for (int item : kSaveOrder)
            chain(box(column, item));
    chain(m_cmdSave);
    for (int column = Current; column <= New; ++column)
        chain(box(column, kExemption));
    m_cmdSave->setEnabled(false);
}

QList<std::pair<QKeyCombination, std::function<void()>>> frmPreviousTaxEntry::formKeys()
{
    // F6 switches between the first two tabs; from the third or fourth it goes back to the first.
    return {{QKeyCombination(Qt::Key_F6), [this] { m_tabs->setCurrentIndex(m_tabs->currentIndex() == 0 ? 1 : 0); }}};
}

void frmPreviousTaxEntry::dataLoad()
{
    ClearDataEntry();
    m_tabs->setCurrentIndex(0);
}

// Blanks the item boxes of all four columns and leaves the employee boxes alone. The pending marks
// must go with the texts, or leaving a box later would derive from the next employee's figures as
// if they had been typed.
void frmPreviousTaxEntry::ClearDataEntry()
{
    for (QLineEdit *b : std::as_const(m_items))
        b->clear();
    m_pending.clear();
    setChanged(false);
}

// Blanks the old tax figures before the employee is read, so a failed read does not leave them on
// show. The number handed on is the one in the employee box, not the argument.
void frmPreviousTaxEntry::LoadEmployee(const QString &empNum)
{
    ClearDataEntry();
    if (!adjustments::readEmployee(empNum))
        return;
    adjustments::showEmployeeInfo(m_employee);
    LoadAnnualTaxData(m_employee[0]->text());
}

// Fills the columns in the order their values depend on each other: the three stored ones, then
// New, then the new tax due. An empty employee number leaves the boxes blank, and a failed call
// shows its error and stops there.
void frmPreviousTaxEntry::LoadAnnualTaxData(const QString &empNum)
{
    ClearDataEntry();
    if (empNum.isEmpty())
        return;
    const QString year = gCompanySetup->AnnualYear;
    // Kinds 1, 2 and 3 fill the Current, Computed and Adjustment columns, so the column is kind -
    // 1 and the order of the enum must match the procedure's kinds.
    for (int kind = 1; kind <= 3; ++kind) {
        db::Rowset r;
        try {
            r = db::calls().call(QStringLiteral("sp_GetEmployeeAnnualTaxData"), {kind, empNum, year});
        } catch (const std::exception &error) {
            ShowCallError(error);
            return;
        }
        // A kind with no row leaves its column blank and the others are still read.
        if (r.isEmpty())
            continue;
        for (int item = 1; item <= 12; ++item)
            box(kind - 1, item)->setText(r.amount(0, QString::fromLatin1(kTaxItems[item - 1].field)).toPlainText());
    }
    // The set is known by employee number and year together. It is loaded again on each call, so a
    // second save after a successful one claims the version that the first one left.
    try {
        m_set.load(db::calls(), QStringLiteral("%1 %2").arg(empNum, year));
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    for (int item = 1; item <= 12; ++item)
        box(New, item)->setText(adjustments::newAmountFromAdjustment(box(Computed, item)->text(),
                                                                     box(Adjustment, item)->text()));
    // Must follow the loop, as the table's tax is reckoned from the New boxes. It replaces the
    // computed plus adjustment just put in item 8; when no table tax is had, that sum stays.
    showNewTaxDue();
    FormatNumerics();
    setChanged(false);
}

// Passes the tax year and then the New amounts in the order of kTaxableItems, which the procedure
// takes by position. With no row in the answer it returns false without a message, and taxDue is
// untouched whenever false is returned.
bool frmPreviousTaxEntry::newTableTaxDue(core::Decimal &taxDue)
{
    db::Values args{gCompanySetup->AnnualYear};
    for (int item : kTaxableItems)
        args << core::FormatAmount(box(New, item)->text(), 1);
    try {
        const db::Rowset r = db::calls().call(QStringLiteral("annualtax.tableTaxDue"), args);
        if (r.isEmpty())
            return false;
        taxDue = r.amount(0, 0);
        return true;
    } catch (const std::exception &error) {
        ShowCallError(error);
        return false;
    }
}

void frmPreviousTaxEntry::showNewTaxDue()
{
    core::Decimal taxDue;
    if (newTableTaxDue(taxDue))
        box(New, kTaxDue)->setText(adjustments::boxText(taxDue + adjustments::boxValue(box(Adjustment, kTaxDue)->text())));
}

// Empty boxes are skipped, so an item without a figure stays blank.
void frmPreviousTaxEntry::FormatNumerics()
{
    for (QLineEdit *b : std::as_const(m_items)) {
        if (!b->text().isEmpty())
            b->setText(ui::amountBoxText(b->text()));
    }
}

// Derives the partner of an edited box, then formats all boxes. Without a pending edit nothing is
// derived, so tabbing through the boxes does not recompute an amount from its rounded or formatted
// partner.
void frmPreviousTaxEntry::leaveItem(int column, int item)
{
    const int key = column * 100 + item;
    if (m_pending.value(key)) {
        // The mark is taken off before any call or message, so leaving the box again, or save()
        // calling here for the focused box, does not derive the same edit twice.
        m_pending.remove(key);
        const bool recordOnly = std::find(std::begin(kRecordItems), std::end(kRecordItems), item) != std::end(kRecordItems);
        if (item == kTaxDue) {
            // The tax due derives from the table's tax on the new taxable income, not from the
            // computed tax due: the new tax due is that tax plus the adjustment.
            core::Decimal tableTax;
            // With a table tax of 12,000.00, an adjustment of 500.00 gives a new tax due of
            // 12,500.00, and a new tax due of 11,000.00 gives an adjustment of -1,000.00. When the
            // tax cannot be had, the partner box keeps its old figure.
            if (newTableTaxDue(tableTax)) {
                if (column == Adjustment)
                    box(New, item)->setText(
                        adjustments::boxText(tableTax + adjustments::boxValue(box(Adjustment, item)->text())));
                else if (column == New)
                    box(Adjustment, item)->setText(
                        adjustments::boxText(adjustments::boxValue(box(New, item)->text()) - tableTax));
            }
        } else {
            // With 300,000.00 computed for item 4, an adjustment of 5,000.00 gives a new amount of
            // 305,000.00; typing 305,000.00 gives back 5,000.00. Item 4 is taxable, so the tax due
            // is then asked for again on the new amount.
            const QString computed = box(Computed, item)->text();
            if (column == Adjustment)
                box(New, item)->setText(adjustments::newAmountFromAdjustment(computed, box(Adjustment, item)->text()));
            else if (column == New)
                box(Adjustment, item)->setText(adjustments::adjustmentFromNewAmount(computed, box(New, item)->text()));
            // A new taxable income moves the new tax due with it.
            if (std::find(std::begin(kTaxableItems), std::end(kTaxableItems), item) != std::end(kTaxableItems))
                showNewTaxDue();
        }
        // Looks at the Adjustment box after the derivation, so the notice also comes when the
        // clerk typed the new figure, and stays away when the result is no adjustment at all.
        if (recordOnly && !adjustments::boxValue(box(Adjustment, item)->text()).isZero())
            ui::ShowMessage(recordOnlyText(item), ui::vbInformation, kTaxTitle);
    }
    FormatNumerics();
}

// Derives, checks the figures, asks, writes and reloads, in that order. The derivation has to come
// first because only the Adjustment column is sent: a new figure still being typed would otherwise
// be left out.
void frmPreviousTaxEntry::save()
{
    // A box still being typed in is derived first.
    for (int column : {Adjustment, New})
        for (int item = 1; item <= 12; ++item)
            if (box(column, item) == focusWidget())
                leaveItem(column, item);
    const QString empNum = m_employee[0]->text();
    if (empNum.isEmpty())
        return;
    // Indexed by column == New, which is 0 for Adjustment and 1 for New.
    static const char *const kEditedTabs[] = {"Adjustment Amount", "New Adjustment"};
    for (int column : {Adjustment, New}) {
        for (int item = 1; item <= 12; ++item) {
            const QString caption =
                QStringLiteral("%1, %2").arg(QLatin1String(kEditedTabs[column == New]), itemCaption(item).trimmed());
            // Both edited columns are checked before the question is asked, and the first refused
            // figure ends the save with nothing written.
            if (ui::refuseFigureNoBoxHolds(box(column, item), caption, kTaxTitle))
                return;
        }
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo + ui::vbQuestion,
                        kTaxTitle)
        != ui::vbYes)
        return;
    // Thirteen values by position: employee, year and the eleven adjustments in kSaveOrder.
    // Changing that order would put amounts under the wrong items.
    db::Values args{empNum, gCompanySetup->AnnualYear};
    for (int item : kSaveOrder)
        args << core::FormatAmount(box(Adjustment, item)->text(), 1);
    // Filled from the first cell of the procedure's answer; it stays empty when there is no row,
    // which selects the plain success message below.
    QString warning;
    try {
        // The adjustments as this window read them: another clerk's save since refuses this one.
        m_set.save(db::calls(), [&] {
            const db::Rowset r = db::calls().call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
            if (!r.isEmpty())
                warning = r.text(0, 0);
        });
    } catch (const std::exception &error) {
        // Returns before the changed flag and the Save button are reset, so the clerk's figures
        // stay in the boxes and can be saved again.
        ShowSaveError(error);
        return;
    }
    setChanged(false);
    // Saved after the year's last payroll was accumulated: the clerk is told that no payroll settles
    // it any more.
    if (warning.isEmpty())
        ui::ShowMessage(QStringLiteral("Annual Tax data has been successfully saved."), ui::vbInformation, kTaxTitle);
    else
        ui::ShowMessage(QStringLiteral("Annual Tax data has been successfully saved.\n\n") + warning, ui::vbExclamation,
                        kTaxTitle);
    m_cmdSave->setEnabled(false);
    // Shows the figures as stored and takes up the new version for the next save. The reload uses
    // setText(), so the Save button stays disabled.
    LoadAnnualTaxData(empNum);
}
