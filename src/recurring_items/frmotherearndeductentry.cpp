/*
 * Gives one amount, as a single-payment entry on the current payroll date, to every employee of a
 * chosen scope. The scope is narrowed by department, report group and employment type, each either
 * left at "all" or given by a code. Codes are looked up through gPayrollBuild, and their
 * descriptions serve as the test of whether a code exists. Saving runs validation, rights and lock
 * checks, a confirmation and a search for existing entries, and only then stores all entries in
 * one transaction. What is validated and what is stored both come from sent(), so the two agree on
 * which codes count.
 */
#include "recurring_items/frmotherearndeductentry.h"

#include "core/numbers.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "recurring_items/payslipfileaccess.h"
#include "recurring_items/tabularentry.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "standing_items/storeentry.h"
#include "platform/ui/textboxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString kBatchTitle = QStringLiteral("Other Earning/Deduction Entry");
// These numbers are the keys of m_code, m_pick and m_description, and they also end the object
// names, as in txtFileValue_2. The three scopes have entries in m_all and m_chosen too; the
// payroll file has none there.
constexpr int kDepartment = 2;
constexpr int kGroup = 3;
constexpr int kPayrollFile = 4;
constexpr int kEmploymentType = 5;

// Names the lookup member that knows the codes of a box. The employment type has no case of its
// own and comes from the default, so a new index needs its own case.
QString memberOf(int index)
{
    switch (index) {
    case kDepartment:
        return QStringLiteral("objdepartment");
    case kGroup:
        return QStringLiteral("objRepGroup");
    case kPayrollFile:
        return QStringLiteral("objBuildPayroll");
    default:
        return QStringLiteral("objEmployType");
    }
}

// True for a code that was not found and also for one not looked up yet, since the description
// label starts empty. The comparison with "UNKNOWN" is exact, capitals included.
bool unknown(const QString &description)
{
    return description.trimmed().isEmpty() || description == u"UNKNOWN";
}

// Capitals, one "." at most, no apostrophe: what a code box keeps of typed and pasted text.
QString codeText(const QString &text)
{
    return tabular::keptOfTyped(text).toUpper();
}

// Digits and one "." at most: what the amount box keeps.
QString amountDigits(const QString &text)
{
    // "1,250.5.0" becomes "1250.50": the comma and the second point are dropped and the digits
    // after them stay. A minus sign is dropped as well.
    QString result;
    bool point = false;
    for (QChar c : text) {
        // isDigit() also accepts the digits of other scripts; the limit of 128 leaves 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            result += c;
        } else if (c == u'.' && !point) {
            point = true;
            result += c;
        }
    }
    return result;
}

} // namespace

void frmOtherEarnDeductEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmOtherEarnDeductEntry>(QStringLiteral("frmOtherEarnDeductEntry"), ui::FormKind::Dialog);
}

frmOtherEarnDeductEntry::frmOtherEarnDeductEntry(QWidget *parent)
    : ui::Form(parent),
      m_amount(new QLineEdit),
      m_cmdSave(new QPushButton(QStringLiteral("   F2 - Save"))),
      m_cmdExit(new QPushButton(QStringLiteral(" ESC - Close")))
{
    setWindowTitle(QStringLiteral("Other Earnings / Deduction Batch Entry"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    auto *layout = new QVBoxLayout(this);
    struct FrameSpec {
        int index;
        const char *caption;
        const char *all;
        const char *chosen;
        const char *column; // the code's column: a longer code names none
    };
    // The order here is the order on screen. A frame without an "all" text gets no radio buttons,
    // which makes its code mandatory.
    const FrameSpec frames[] = {{kPayrollFile, " Payroll File ", nullptr, nullptr, "Code"},
                                {kDepartment, " Department Scope ", "All departments", "Choose a department", "DepartmentCode"},
                                {kGroup, " Report Group ", "All Groups", "Choose a particular group", "ReportGroupCode"},
                                {kEmploymentType, " Employment Type ", "Any Type", "Choose a Particular Employment Type",
                                  "EmploymentTypeCode"}};
    for (const FrameSpec &f : frames) {
        auto *box = new QGroupBox(QString::fromLatin1(f.caption));
        auto *grid = new QGridLayout(box);
        int row = 0;
        if (f.all) {
            auto *all = new QRadioButton(QString::fromLatin1(f.all));
            auto *chosen = new QRadioButton(QString::fromLatin1(f.chosen));
            all->setChecked(true);
            grid->addWidget(all, 0, 0);
            grid->addWidget(chosen, 0, 1, 1, 2);
            // Only scopes get into these two maps, so contains(index) tells a scope from the
            // payroll file in sent() and cmdShowList_Click().
            m_all.insert(f.index, all);
            m_chosen.insert(f.index, chosen);
            row = 1;
        }
        auto *code = new QLineEdit;
        code->setObjectName(QStringLiteral("txtFileValue_%1").arg(f.index));
        code->setMaximumWidth(120);
        ui::holdColumnLength(code, QString::fromLatin1(f.column));
        auto *pick = new QPushButton(QStringLiteral("..."));
        // In a dialog, Return could otherwise press an auto-default button while the user is still
        // filling in boxes.
        pick->setAutoDefault(false);
        pick->setObjectName(QStringLiteral("cmdShowList_%1").arg(f.index));
        auto *description = new QLabel;
        description->setFrameShape(QFrame::Panel);
        description->setFrameShadow(QFrame::Sunken);
        description->setMinimumWidth(260);
        grid->addWidget(code, row, 0);
        grid->addWidget(pick, row, 1);
        grid->addWidget(description, row, 2);
        m_code.insert(f.index, code);
        m_pick.insert(f.index, pick);
        m_description.insert(f.index, description);
        layout->addWidget(box);
        code->installEventFilter(this);
        // Copied so that the lambdas hold their own value; f refers to a local array that is gone
        // once the constructor ends.
        const int index = f.index;
        // The employment type is not looked up when its box is left. Its description is filled by
        // picking from the list or by ValidateEntry.
        if (index != kEmploymentType)
            ui::whenBoxLeft(code, [this, index] { describe(index); });
        connect(pick, &QPushButton::clicked, this, [this, index] { cmdShowList_Click(index); });
        // Catches what the key filter can't, such as pasted text.
        connect(code, &QLineEdit::textEdited, this, [code](const QString &text) {
            const QString kept = codeText(text);
            if (kept != text) {
                // setText() moves the cursor to the end, so the position is put back, limited to
                // the new length in case characters were dropped.
                const int cursor = code->cursorPosition();
                code->setText(kept);
                code->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
            }
        });
    }
    // The employment type is left out: going back to "Any Type" keeps its code in the box, but
    // sent() ignores it.
    for (int index : {kDepartment, kGroup}) {
        // clicked comes from the user alone. The setChecked() calls elsewhere in this form don't
        // raise it and so clear no code.
        connect(m_all.value(index), &QRadioButton::clicked, this, [this, index] {
            m_code.value(index)->clear();
            m_description.value(index)->clear();
        });
        connect(m_chosen.value(index), &QRadioButton::clicked, this, [this, index] { m_code.value(index)->setFocus(); });
    }

    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("Amount :")));
    m_amount->setObjectName(QStringLiteral("txtAmount_1"));
    m_amount->setAlignment(Qt::AlignRight);
    m_amount->installEventFilter(this);
    ui::holdFigureLength(m_amount);
    amountRow->addWidget(m_amount);
    layout->addLayout(amountRow);
    // Reduces pasted text to a plain figure; single keys are already filtered in eventFilter().
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = amountDigits(text);
        if (kept != text)
            m_amount->setText(kept);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cmdSave, m_cmdExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmOtherEarnDeductEntry::cmdFileValue_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &ui::Form::unloadForm);
}

void frmOtherEarnDeductEntry::formLoad()
{
    centreForm();
    m_code.value(kPayrollFile)->setFocus();
}

// Returns the "all" button for 1 and the "choose" button for any other value; the payroll file has
// neither.
QRadioButton *frmOtherEarnDeductEntry::option(int index, int which) const
{
    return which == 1 ? m_all.value(index) : m_chosen.value(index);
}

// Looks up the code in the box and shows its description. An empty box or an absent gPayrollBuild
// gives an empty description, which unknown() counts as not found, so a code can't pass validation
// without a lookup.
void frmOtherEarnDeductEntry::describe(int index)
{
    const QString code = m_code.value(index)->text().trimmed();
    QString description;
    if (!code.isEmpty() && gPayrollBuild)
        description = gPayrollBuild->member(memberOf(index)).GetItem(code);
    m_description.value(index)->setText(description);
}

void frmOtherEarnDeductEntry::cmdShowList_Click(int index)
{
    if (!gPayrollBuild)
        return;
    // Asking for the list already means choosing one, so the scope switches to "choose" and stays
    // there even if the list is cancelled. For the employment type the user has to set the button.
    if (m_chosen.contains(index) && index != kEmploymentType)
        m_chosen.value(index)->setChecked(true);
    lookup::LookupMember &member = gPayrollBuild->member(memberOf(index));
    // The department, group and payroll file lists get the text in the box as their search; the
    // employment type list gets an empty one.
    const QString search = index == kEmploymentType ? QString() : m_code.value(index)->text();
    // Nothing picked: the code and its description stay as they were.
    if (!member.ShowList(search, true))
        return;
    const QString code = member.Code();
    m_code.value(index)->setText(code);
    m_description.value(index)->setText(member.GetItem(code));
}

// Steers keys and focus for the amount and code boxes. Returning true swallows the event, so the
// box never sees that key.
bool frmOtherEarnDeductEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_amount && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return in the amount box moves on to the Save button without pressing it.
            m_cmdSave->setFocus();
            return true;
        }
        const QString typed = key->text();
        // Keys such as Backspace, the arrows and Tab carry no single printable character and pass
        // on to the box.
        if (typed.size() == 1 && typed.at(0).isPrint()) {
            const QChar c = typed.at(0);
            if (c == u'.')
                return m_amount->text().contains(QLatin1Char('.'));
            return !(c.isDigit() && c.unicode() < 128);
        }
        return false;
    }
    for (auto it = m_code.cbegin(); it != m_code.cend(); ++it) {
        if (watched != it.value())
            continue;
        const int index = it.key();
        // Entering the department or group box selects "choose", since a code typed while "all" is
        // set would not be sent. The employment type box does not do this.
        if (event->type() == QEvent::FocusIn && (index == kDepartment || index == kGroup)) {
            m_chosen.value(index)->setChecked(true);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Return opens the list only while the code has no valid description. The key is
                // swallowed either way, so it does nothing more in the box.
                if (unknown(m_description.value(index)->text()))
                    cmdShowList_Click(index);
                return true;
            }
            const QString typed = key->text();
            if (typed.size() == 1 && typed.at(0).isPrint()) {
                const QChar c = typed.at(0);
                if (c == u'\'' || (c == u'.' && it.value()->text().contains(QLatin1Char('.'))))
                    return true;
                // Typing "a" inserts "A" at the cursor, replacing any selected text, and the
                // original key is swallowed so that the letter doesn't appear twice.
                if (c != c.toUpper()) {
                    it.value()->insert(QString(c.toUpper()));
                    return true;
                }
            }
        }
        return false;
    }
    return false;
}

void frmOtherEarnDeductEntry::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        cmdFileValue_Click();
        return;
    case Qt::Key_F10:
        // F10 opens the department list wherever the focus is, and so also switches the department
        // scope to "choose".
        cmdShowList_Click(kDepartment);
        return;
    case Qt::Key_Escape:
        unloadForm();
        return;
    default:
        ui::Form::keyPressEvent(event);
    }
}

// Tells the user what is wrong and puts the focus on the box concerned. The result is always false
// so that ValidateEntry can return it directly.
bool frmOtherEarnDeductEntry::refuse(const QString &message, QWidget *focus)
{
    ui::ShowMessage(message, ui::vbOKOnly | ui::vbInformation, kBatchTitle);
    ui::focusBoxAtFault(focus);
    return false;
}

// The texts as they will be sent: a scope left at "all" sends none.
QString frmOtherEarnDeductEntry::sent(int index) const
{
    // A code left in the box after switching back to "all" does not count. The payroll file is not
    // in m_chosen, so its text is always returned.
    if (m_chosen.contains(index) && !m_chosen.value(index)->isChecked())
        return {};
    return m_code.value(index)->text().trimmed();
}

// In order, each code looked up again from the text that will be sent.
bool frmOtherEarnDeductEntry::ValidateEntry()
{
    try {
        // The description may belong to an earlier text: F2 saves while the focus is still in the
        // box, before leaving it would have triggered the lookup.
        describe(kPayrollFile);
        QLineEdit *code = m_code.value(kPayrollFile);
        if (unknown(m_description.value(kPayrollFile)->text()))
            return refuse(QStringLiteral("Invalid Payroll File. Please check."), code);
        // One amount for every employee of the scope is an other earning or an other deduction: a loan
        // or an insurance has its principal, payments and reference, given one employee at a time.
        const db::Rowset kind = db::calls().call(QStringLiteral("build.classType"), {sent(kPayrollFile)});
        // No row gives an empty class, which passes the loan and insurance test and is then
        // refused as an invalid payroll file.
        const QString classType = kind.isEmpty() ? QString() : kind.text(0, 0);
        if (classType == u"L" || classType == u"I")
            return refuse(QStringLiteral("Code %1 (%2) is %3: this entry gives other earnings and other deductions "
                                         "only.")
                              .arg(sent(kPayrollFile), m_description.value(kPayrollFile)->text().trimmed(),
                                   classType == u"L" ? QStringLiteral("a loan") : QStringLiteral("an insurance")),
                          code);
        // Only E and D go through; any class besides these and the two refused above ends here.
        if (!QStringList{"E", "D"}.contains(classType))
            return refuse(QStringLiteral("Invalid Payroll File. Please check."), code);
        const struct {
            int index;
            const char *message;
        } scopes[] = {{kDepartment, "Invalid Department Code. Please check."},
                      {kGroup, "Invalid Report Group Code. Please check."},
                      {kEmploymentType, "Invalid Employment Type. Please check."}};
        for (const auto &s : scopes) {
            // A scope left at "all" needs no code, so whatever its box still holds is not checked.
            if (!m_chosen.value(s.index)->isChecked())
                continue;
            describe(s.index);
            if (unknown(m_description.value(s.index)->text()))
                return refuse(QString::fromLatin1(s.message), m_code.value(s.index));
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
        return false;
    }
    // Above 0 as it is stored, to the centavo: 0.001 would give every employee an entry of 0.00.
    const ui::BoxFigure figure = ui::readBoxFigure(m_amount->text(), QStringLiteral("Amount"), core::Figure::Amount);
    // Tested first because a figure that is too large brings its own text, which says more than
    // the general message below.
    if (figure.tooLarge)
        return refuse(figure.refusal, m_amount);
    if (m_amount->text().trimmed().isEmpty() || !figure.ok() || figure.value <= core::Decimal())
        return refuse(QStringLiteral("Please check the amount."), m_amount);
    return true;
}

// The order of the steps matters: each check can end the save, and nothing is written before the
// transaction near the end. All questions to the user come before it, so no transaction stays open
// while a message waits for an answer.
void frmOtherEarnDeductEntry::cmdFileValue_Click()
{
    if (!ValidateEntry())
        return;
    // The code counts as the payslip file: the user's rights to it and its lock, as on the sheet.
    if (payslip_file::rightsAndLockApply()) {
        // Fresh from ValidateEntry, which has just looked the code up again.
        const QString description = m_description.value(kPayrollFile)->text().trimmed();
        try {
            // Rights come before the lock. If either check fails with an error, the save stops; it
            // does not go on as if the check had passed.
            if (!payslip_file::userMayEnter(gUserCode, sent(kPayrollFile))) {
                ui::ShowMessage(payslip_file::notAllowedMessage(description), ui::vbOKOnly | ui::vbExclamation,
                                QStringLiteral("Message"));
                return;
            }
            if (payslip_file::lockedOn(gCompanySetup->GetCurrentPayrollDate(), sent(kPayrollFile))) {
                ui::ShowMessage(payslip_file::lockedMessage(description), ui::vbOKOnly | ui::vbExclamation,
                                QStringLiteral("Message"));
                return;
            }
        } catch (const std::exception &error) {
            ShowCallError(error);
            return;
        }
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, kBatchTitle)
        != ui::vbYes)
        return;
    // Read once, so the search for existing entries, the messages and the stored entries all use
    // the same code and date.
    const QString code = sent(kPayrollFile);
    const QString date = gCompanySetup->GetCurrentPayrollDate();
    // The figure as validated: what every entry stores.
    const core::Decimal amount =
        ui::readBoxFigure(m_amount->text(), QStringLiteral("Amount"), core::Figure::Amount).value;
    // Both stay empty in the plain case: savedNote is filled only when employees are skipped,
    // employee only while an entry is being stored.
    QString savedNote;
    QString employee;
    try {
        db::Calls &calls = db::calls();
        // A scope at "all" is sent as empty text in its place, so the number and order of the
        // arguments never change.
        const db::Rowset employees = calls.call(QStringLiteral("sp_GetOtherEarnDeduct"),
                                                {sent(kDepartment), sent(kGroup), code, sent(kEmploymentType)});
        if (employees.isEmpty()) {
            ui::ShowMessage(QStringLiteral("No employee matches the chosen scope; nothing was saved."),
                            ui::vbOKOnly | ui::vbInformation, kBatchTitle);
            return;
        }
        // A second save of the same batch would give every employee the amount twice: ask first.
        const db::Rowset already = calls.call(QStringLiteral("store.startingOn"), {code, date});
        // Employee numbers as a set: someone with several entries on that date counts once.
        QSet<QString> holders;
        for (int i = 0; i < already.size(); ++i)
            holders.insert(already.text(i, 0));
        // Counts employees of the scope, not rows found. With 10 in the scope and 3 of them
        // holding an entry the question says 3 of the 10; holders outside the scope don't count.
        int repeated = 0;
        for (int i = 0; i < employees.size(); ++i)
            repeated += holders.contains(employees.text(i, 0)) ? 1 : 0;
        // No gives those who have one none: the others get theirs.
        const bool skipHolders =
            repeated > 0
            && ui::ShowMessage(QStringLiteral("%1 of the %2 employees already have an entry of %3 starting on %4.\r\n"
                                              "Do you want to give them another one?")
                                   .arg(repeated)
                                   .arg(employees.size())
                                   .arg(code, date),
                               ui::vbYesNo | ui::vbQuestion, kBatchTitle)
                   != ui::vbYes;
        // In that example Yes gives entries to all 10 and No to the other 7. Without holders no
        // question is asked and everyone is included.
        QStringList given;
        for (int i = 0; i < employees.size(); ++i)
            if (!skipHolders || !holders.contains(employees.text(i, 0)))
                given << employees.text(i, 0);
        // Happens only when the user answered No and every employee of the scope already has an
        // entry.
        if (given.isEmpty()) {
            ui::ShowMessage(QStringLiteral("No entry was given: the employees of the scope (%1) already have an entry of "
                                           "%2 starting on %3. Nothing was saved.")
                                .arg(employees.size())
                                .arg(code, date),
                            ui::vbOKOnly | ui::vbInformation, kBatchTitle);
            return;
        }
        // Kept for the final message, so that the user learns how many were left out only once the
        // save has succeeded.
        if (skipHolders)
            savedNote = QStringLiteral("%1 of the %2 employees got an entry of %3; %4 skipped.\r\n")
                            .arg(given.size())
                            .arg(employees.size())
                            .arg(code,
                                 repeated == 1 ? QStringLiteral("the one who already has one was")
                                               : QStringLiteral("the %1 who already have one were").arg(repeated));

        QApplication::setOverrideCursor(Qt::WaitCursor);
        // One transaction spans all employees and is committed after the last one, so a failure
        // halfway leaves no batch with only some of them paid.
        db::Transaction tx(calls);
        StoreEntry entry;
        entry.code = code;
        // All dates are the current payroll date and there is one payment equal to the amount
        // granted: 500 is stored as granted 500.00, amortization 500.00, 1 payment, 0 paid.
        entry.dateStart = date;
        entry.dateEnd = date;
        entry.dateGranted = date;
        entry.amountGranted = amount.toString(2);
        entry.payments = QStringLiteral("1");
        entry.amortization = amount.toString(2);
        entry.status = QStringLiteral("1");
        entry.pDateStart = date;
        entry.amountPaid = QStringLiteral("0");
        entry.userId = gUserCode;
        entry.loanGranted = QStringLiteral("0");
        // The same entry is reused, with only the employee number changing from one call to the
        // next.
        for (const QString &empNum : std::as_const(given)) {
            entry.empNum = empNum;
            // Remembered outside the try block so that the error message can name the employee
            // whose entry failed.
            employee = entry.empNum;
            calls.call(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(entry));
        }
        // Cleared before the commit: an error there concerns the whole batch and must not be put
        // down to the last employee.
        employee.clear();
        tx.commit();
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &error) {
        // The error may come from the calls made before the wait cursor was set, so it is restored
        // only if there is one. This comes before the message, which would otherwise appear under
        // the wait cursor.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // A refusal by the database layer carries its own text for the user; other errors show
        // what() as it is.
        const auto *refusal = dynamic_cast<const db::Refusal *>(&error);
        const QString text = refusal ? refusal->text() : QString::fromUtf8(error.what());
        ui::ShowMessage((employee.isEmpty() ? QString() : QStringLiteral("Employee # %1: ").arg(employee)) + text
                            + QStringLiteral("\r\nNothing was saved."),
                        ui::vbOKOnly | ui::vbCritical, kBatchTitle);
        return;
    }
    // The form stays open with its boxes filled, so a second Save of the same batch leads to the
    // question about existing entries.
    ui::ShowMessage(savedNote + QStringLiteral("Other Earning/Deduction File has been successfully saved."),
                    ui::vbOKOnly | ui::vbInformation, kBatchTitle);
}
