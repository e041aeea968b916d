#include "session/frmselectcompany.h"

#include "platform/db/calls.h"
#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

void frmSelectCompany::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSelectCompany>(QStringLiteral("frmSelectCompany"), ui::FormKind::Dialog);
}

frmSelectCompany::frmSelectCompany(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QString());
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("COMPANY LIST"), this);
    title->setObjectName(QStringLiteral("lblCompanyList"));
    title->setStyleSheet(QStringLiteral("background: #1f3b73; color: white; font-weight: bold; font-size: 12pt; "
                                        "padding: 4px;"));
    layout->addWidget(title);
    m_mshList = new QTableView(this);
    m_mshList->setObjectName(QStringLiteral("mshList"));
    m_mshList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_mshList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_mshList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mshList->verticalHeader()->hide();
    m_mshList->setMinimumSize(380, 220);
    m_mshList->installEventFilter(this);
    connect(m_mshList, &QTableView::doubleClicked, this, [this] { pick(); });
    // A double-click on the header row picks the current data row (the first one right after loading).
    connect(m_mshList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { pick(); });
    layout->addWidget(m_mshList);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdSave = new QPushButton(QStringLiteral("Select"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdExit = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdExit);
    layout->addLayout(buttons);
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { pick(); });
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void frmSelectCompany::formLoad()
{
    db::Rowset companies = db::calls().call(QStringLiteral("company.list"));
    // Sorted by the name as shown, folded so that "ñ" sorts with "n" as on both databases.
    QList<QVariantList> rows = companies.rows();
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
        return a.value(1).toString().toUpper() < b.value(1).toString().toUpper();
    });
    const db::Rowset sorted({db::col(QStringLiteral("CODE")), db::col(QStringLiteral("COMPANY NAME"))}, rows);
    ui::FillGrid(m_mshList, sorted, QStringLiteral("(1)"), QString());
    // The list's width at the least; a longer name shows whole, the window as wide as it needs.
    if (!sorted.isEmpty())
        m_mshList->setColumnWidth(1, qMax(358, m_mshList->columnWidth(1)));
    ui::showGridColumns(m_mshList, 10, ui::workAreaOf(this) - QSize(80, 200), true);
    // The first company is the current row, the one the arrows move from.
    if (!sorted.isEmpty())
        m_mshList->setCurrentIndex(m_mshList->model()->index(0, 1));
    centreForm();
}

// Another company's records must not stay open under the new one (a clerk would edit company 01's
// employee while the session is company 02's): every other window closes first, each asking about
// its unsaved changes, and forgets the employee or department it was open for. A window that keeps
// its changes keeps the session's company too.
bool frmSelectCompany::closeOtherCompanyWindows()
{
    ui::FormHost *forms = host();
    if (!forms)
        return true;
    if (!forms->unloadAll(formName())) {
        ui::ShowMessage(QStringLiteral("The company has not been switched: save or close the window that is still open, "
                                       "then choose the company again."),
                        ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Quorvel"));
        return false;
    }
    for (const QString &name : forms->registeredForms()) {
        ui::FormProperties &p = forms->properties(name);
        for (const QString &key : {QStringLiteral("ModeKey"), QStringLiteral("EmpNum")}) {
            if (p.contains(key))
                p.set(key, QString());
        }
    }
    return true;
}

void frmSelectCompany::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The arrows move in the list from the start; Enter there picks.
    m_mshList->setFocus(Qt::OtherFocusReason);
}

void frmSelectCompany::pick()
{
    auto *model = qobject_cast<ui::GridModel *>(m_mshList->model());
    const int row = m_mshList->currentIndex().isValid() ? m_mshList->currentIndex().row() : 0;
    const bool onRow = model && model->rowCount() > 0 && m_mshList->isEnabled();
    if ((onRow ? model->text(row, 0) : QString()) != gCompanyCode && !closeOtherCompanyWindows())
        return;
    const QString previousCode = gCompanyCode;
    const QString previousName = gCompanyName;
    const auto select = [](const QString &code, const QString &name) {
        gCompanyCode = code;
        gCompanyName = name;
        db::CallContext context = db::calls().context();
        context.companyCode = code;
        db::calls().setContext(context);
        gCompanySetup->RefreshCompany();
    };
    try {
        if (onRow)
            select(model->text(row, 0), model->text(row, 1));
        else
            select(QStringLiteral(""), QStringLiteral(""));
    } catch (const std::exception &error) {
        // The company whose profile could not be read is not selected: the session stays with the
        // company it had, and the window stays open.
        try {
            select(previousCode, previousName);
        } catch (...) {
        }
        ShowCallError(error);
        return;
    }
    unloadForm();
}

bool frmSelectCompany::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mshList && event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
            || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)) {
        pick();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}
