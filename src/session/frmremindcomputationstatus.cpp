#include "session/frmremindcomputationstatus.h"

#include "platform/db/calls.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/workarea.h"
#include "session/formerrors.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kFormName = QStringLiteral("frmRemindComputationStatus");
const QString kDataEntry = QStringLiteral("frmPayrollDataEntry");
const QStringList kHeaders = {QStringLiteral("Empnum"), QStringLiteral("Employee Name"),
                              QStringLiteral("Computation Status")};
constexpr int kColumnTwips[] = {1200, 3000, 2000};

// Every cell aligned left, numbers included (the employee numbers are digits).
class LeftAlignedDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
};

} // namespace

void frmRemindComputationStatus::registerWith(ui::FormHost &host)
{
    host.registerForm<frmRemindComputationStatus>(kFormName, ui::FormKind::Dialog);
}

frmRemindComputationStatus::frmRemindComputationStatus(QWidget *parent)
    : ui::Form(parent), m_mshList(new QTableView(this))
{
    setWindowTitle(QStringLiteral("Inactive Computation Status"));
    // A fixed dialog border: the close box, no minimise or maximise.
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_mshList->setObjectName(QStringLiteral("mshList"));
    m_mshList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_mshList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_mshList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mshList->setItemDelegate(new LeftAlignedDelegate(m_mshList));
    m_mshList->verticalHeader()->hide();
    m_mshList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_mshList->setMinimumSize(430, 260);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mshList);

    connect(m_mshList, &QTableView::doubleClicked, this, &frmRemindComputationStatus::mshList_DblClick);
    // A double-click on the header row opens the current data row's employee.
    connect(m_mshList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &frmRemindComputationStatus::mshList_DblClick);
}

void frmRemindComputationStatus::formLoad()
{
    centreForm();
    applyGridLayout();
    const db::Rowset found = db::calls().call(QStringLiteral("sp_CheckComputationStatus"));
    // The first column is the employee number, whatever the result calls its columns.
    QList<db::Column> columns = found.columns();
    for (int c = 0; c < columns.size() && c < kHeaders.size(); ++c)
        columns[c].label = kHeaders[c];
    ui::FillGrid(m_mshList, db::Rowset(columns, found.rows()), QStringLiteral("(0)(1)(2)"), QString());
    applyGridLayout();
}

void frmRemindComputationStatus::applyGridLayout()
{
    auto *model = qobject_cast<ui::GridModel *>(m_mshList->model());
    if (!model || model->rowCount() == 0) {
        // No rows: the three headers over an empty, disabled list.
        QAbstractItemModel *old = m_mshList->model();
        QItemSelectionModel *oldSelection = m_mshList->selectionModel();
        m_mshList->setModel(new ui::GridModel(kHeaders, {}, m_mshList));
        if (oldSelection)
            oldSelection->deleteLater();
        if (old && old->parent() == m_mshList)
            old->deleteLater();
        m_mshList->setEnabled(false);
    }
    const double pixelsPerTwip = qMax(1, m_mshList->logicalDpiX()) / 1440.0;
    for (int c = 0; c < m_mshList->model()->columnCount(); ++c) {
        m_mshList->setColumnHidden(c, c > 2);
        if (c <= 2)
            m_mshList->setColumnWidth(c, qRound(kColumnTwips[c] * pixelsPerTwip));
    }
    // The design widths at least, wider where a name or a list of switches needs it; the window
    // opens showing the columns side by side.
    ui::keepFiguresWhole(m_mshList);
    ui::showGridColumns(m_mshList, 10, ui::workAreaOf(this) - QSize(60, 200), true);
}

void frmRemindComputationStatus::mshList_DblClick()
{
    auto *model = qobject_cast<ui::GridModel *>(m_mshList->model());
    if (!model || model->rowCount() == 0 || !m_mshList->isEnabled())
        return;
    const QModelIndex current = m_mshList->currentIndex();
    const QString empNum = model->text(current.isValid() ? current.row() : 0, 0);

    try {
        ui::FormHost *formHost = host();
        // A data entry still open for someone else gives way first (it may refuse: unsaved changes).
        if (formHost->isLoaded(kDataEntry) && !formHost->unload(kDataEntry))
            return;
        hideForm();
        ui::FormProperties &entry = formHost->properties(kDataEntry);
        entry.set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        entry.set(QStringLiteral("ModeKey"), empNum);
        entry.set(QStringLiteral("FormToCall"), kFormName);
        if (ui::Form *dataEntry = formHost->show(kDataEntry))
            // Queued: the list comes back once the data entry is gone, and not at all when this
            // window goes first (everything unloading).
            connect(dataEntry, &QObject::destroyed, this, &frmRemindComputationStatus::dataEntryClosed,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        else
            dataEntryClosed();
    } catch (const std::exception &error) {
        dataEntryClosed();
        ShowCallError(error);
    }
}

void frmRemindComputationStatus::dataEntryClosed()
{
    // Back to the list (the data entry shows its FormToCall again; this covers one that does not).
    ui::FormHost *formHost = host();
    if (formHost && formHost->isLoaded(kFormName) && frame()->isHidden())
        formHost->show(kFormName);
}
