/*
 * Edits one employee's provincial address: street, barangay and ZIP code, with the ZIP code's
 * description shown beneath. The employee number comes from the form's EmpNum property, which must
 * be set before formLoad reads the address. formLoad also loads m_set, which cmdSave_Click claims
 * before it writes. A change to a box enables Save, and a successful save closes the window.
 */
#include "employees/frmprovaddress.h"

#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "platform/ui/textboxes.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kProvTitle = QStringLiteral("Employee Training File");

// Typed and pasted apostrophes become back-quotes.
void provBackQuote(QLineEdit *box)
{
    // Listens to textEdited, which setText does not raise, so a stored value put in by formLoad
    // keeps its apostrophes and the setText below does not come back here. Typing O'Neil leaves
    // O`Neil.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (!text.contains(u'\''))
            return;
        // One character replaces one character, so the old cursor position is still right after
        // setText has moved the cursor to the end.
        const int at = box->cursorPosition();
        box->setText(QString(text).replace(u'\'', u'`'));
        box->setCursorPosition(at);
    });
}

} // namespace

void frmProvAddress::registerWith(ui::FormHost &host)
{
    host.registerForm<frmProvAddress>(QStringLiteral("frmProvAddress"), ui::FormKind::Dialog);
}

frmProvAddress::frmProvAddress(QWidget *parent)
    : ui::Form(parent),
      m_street(new QLineEdit),
      m_barangay(new QLineEdit),
      m_zip(new QLineEdit),
      m_description(new QPlainTextEdit),
      m_cmdLookup(new QPushButton(QStringLiteral("..."))),
      m_cmdSave(new QPushButton(QStringLiteral("F2 - Save   "))),
      m_cmdClear(new QPushButton(QStringLiteral("Clear     "))),
      m_cmdBack(new QPushButton(QStringLiteral("                    Back")))
{
    setWindowTitle(QStringLiteral("Provincial Address"));
    setWindowBorder({.sizable = false, .controlBox = false, .minButton = false, .maxButton = false});
    m_street->setObjectName(QStringLiteral("txtStreet"));
    m_barangay->setObjectName(QStringLiteral("txtBarangay"));
    m_zip->setObjectName(QStringLiteral("txtZIPCode"));
    ui::holdColumnLength(m_street, QStringLiteral("tbpEmployeeProvAddress"), QStringLiteral("Street"));
    ui::holdColumnLength(m_barangay, QStringLiteral("tbpEmployeeProvAddress"), QStringLiteral("Barangay"));
    ui::holdColumnLength(m_zip, QStringLiteral("tbpEmployeeProvAddress"), QStringLiteral("ZIPCode"));
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_cmdLookup->setObjectName(QStringLiteral("cmdShowList"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    m_cmdBack->setObjectName(QStringLiteral("cmdBack"));
    m_cmdBack->setToolTip(QStringLiteral("Exit this window (Esc)"));
    // The description follows from the ZIP code; it is for display only and is not among the
    // values saved.
    m_description->setReadOnly(true);
    m_description->setMaximumHeight(60);
    for (QPushButton *b : {m_cmdLookup, m_cmdSave, m_cmdClear, m_cmdBack})
        b->setAutoDefault(false);
    const QString colours = ui::entryFieldStyle();
    for (QLineEdit *box : {m_street, m_barangay, m_zip}) {
        box->setStyleSheet(colours);
        provBackQuote(box);
        // Sends the box's key presses through eventFilter below, which handles Escape, the arrows,
        // Enter and F3. The buttons and the description are not watched.
        box->installEventFilter(this);
        // textChanged also fires when code sets the text, so picking a different ZIP code from the
        // list enables Save too, and formLoad has to disable it again after filling the boxes.
        connect(box, &QLineEdit::textChanged, this, [this] { m_cmdSave->setEnabled(true); });
    }

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Street")), 0, 0);
    grid->addWidget(m_street, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Barangay")), 1, 0);
    grid->addWidget(m_barangay, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("ZIP Code")), 2, 0);
    grid->addWidget(m_zip, 2, 1);
    grid->addWidget(m_cmdLookup, 2, 2);
    grid->addWidget(m_description, 3, 1, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdClear);
    buttons->addWidget(m_cmdBack);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // This chain is also the path of Enter, Down and Up, since eventFilter moves through
    // focusNextPrevChild. From the ZIP code the next stop is Save, or Back while Save is disabled.
    setTabOrder(m_cmdLookup, m_street);
    setTabOrder(m_street, m_barangay);
    setTabOrder(m_barangay, m_zip);
    setTabOrder(m_zip, m_cmdSave);
    setTabOrder(m_cmdSave, m_cmdBack);
    setTabOrder(m_cmdBack, m_cmdClear);

    connect(m_cmdLookup, &QPushButton::clicked, this, &frmProvAddress::zipLookup);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmProvAddress::cmdSave_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, &frmProvAddress::clearBoxes);
    connect(m_cmdBack, &QPushButton::clicked, this, &frmProvAddress::unloadForm);
}

// Clears the window only; the stored address changes when Save is pressed, which then sends three
// empty texts. Clearing boxes that are already empty raises no textChanged and so does not enable
// Save.
void frmProvAddress::clearBoxes()
{
    m_street->clear();
    m_barangay->clear();
    m_zip->clear();
    m_description->clear();
}

void frmProvAddress::formLoad()
{
    clearBoxes();
    try {
        const QString empNum = properties().text(QStringLiteral("EmpNum"));
        const db::Rowset r = gEmployeeProfile->GetProvAddress(empNum);
        // An employee without an address row simply gets empty boxes.
        if (!r.isEmpty()) {
            m_street->setText(r.text(0, QStringLiteral("Street")));
            m_barangay->setText(r.text(0, QStringLiteral("Barangay")));
            m_zip->setText(r.text(0, QStringLiteral("ZIPCode")));
            m_description->setPlainText(gPayrollBuild->objzipcode().GetItem(m_zip->text()));
        }
        // Loaded outside the test above, because a first address is claimed on saving just as a
        // changed one is.
        m_set.load(db::calls(), empNum);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Must come after the boxes are filled, as each setText that changes a box enables Save.
    m_cmdSave->setEnabled(false);
    centreForm();
    m_street->setFocus();
}

void frmProvAddress::zipLookup()
{
    lookup::LookupMember &zip = gPayrollBuild->objzipcode();
    // When nothing is chosen from the list, both the code and its description stay as they were.
    if (zip.ShowList(m_zip->text(), true)) {
        m_zip->setText(zip.Code());
        m_description->setPlainText(zip.GetItem(zip.Code()));
    }
}

void frmProvAddress::cmdSave_Click()
{
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kProvTitle) != ui::vbYes)
        return;
    // Disabled while the save runs so that it cannot be started twice; the failure path enables it
    // again.
    m_cmdSave->setEnabled(false);
    try {
        // The address as this window read it: another clerk's save since refuses this one.
        db::Transaction tx(db::calls());
        // The claim comes before the write and in the same transaction, so a refused claim throws
        // before the address is touched.
        m_set.claim(db::calls());
        db::calls().exec(QStringLiteral("sp_SaveEmployeeProvAddress"),
                         {properties().text(QStringLiteral("EmpNum")), m_street->text(), m_barangay->text(),
                          m_zip->text()});
        tx.commit();
        // Reached only once the commit has succeeded, so m_set is not marked as saved for a write
        // that failed.
        m_set.saved();
    } catch (const std::exception &error) {
        ShowSaveError(error);
        // After a failure the window stays open with the typed address intact, ready for another
        // try.
        m_cmdSave->setEnabled(true);
        return;
    }
    ui::ShowMessage(QStringLiteral("Provincial address has been successfully saved."), ui::vbInformation, kProvTitle);
    unloadForm();
}

// Returning true consumes the key, so the box never sees it. Keys not listed here go on to the
// base form's filter.
bool frmProvAddress::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return ui::Form::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        unloadForm();
        return true;
    case Qt::Key_Up:
        ui::pumpWindowEvents();
        focusNextPrevChild(false);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    // Key_Return is the main Enter key and Key_Enter the one on the keypad; both act like Down.
    case Qt::Key_Enter:
        ui::pumpWindowEvents();
        focusNextPrevChild(true);
        return true;
    case Qt::Key_F3:
        // F3 opens the list only from the ZIP code box; in the other two the key goes on to the
        // box itself.
        if (watched == m_zip) {
            zipLookup();
            return true;
        }
        return false;
    default:
        return ui::Form::eventFilter(watched, event);
    }
}
