/*
 * Shows one report document in a window, painting just the current page, and exports or prints it.
 * The constructor lays out enough rows for page 1, then layoutSlice continues from the event loop
 * until layoutFinished fills the group tree and sets the page limit. Page turns from the buttons,
 * tree, page box, keys and wheel end in showPage, which clamps the page and refreshes the
 * controls. While m_fitWidth holds, m_zoom follows the window's width. Exporting and printing ask
 * the document for its whole layout, so whatever is left is laid out first.
 */
#include "platform/reporting/frmreportviewer.h"

#include "platform/db/connectionsettings.h"
#include "platform/reporting/reportoutput.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace reporting {

// The current page, painted when it is shown.
class PageView : public QWidget {
public:
    explicit PageView(frmReportViewer *viewer) : QWidget(viewer), m_viewer(viewer)
    {
        // Qt does not clear the background of an opaque widget, so paintEvent has to fill the
        // whole rectangle before it draws or returns early.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setScale(double scale)
    {
        m_scale = scale;
        // `scale` is pixels per point: a page 612 points wide at 4/3 becomes 816 pixels.
        const QSizeF page = m_viewer->document()->reportTemplate().page.pageSize();
        setFixedSize(qCeil(page.width() * scale), qCeil(page.height() * scale));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const ReportDocument &doc = *m_viewer->document();
        // layout() would finish a layout under way inside this paint, so it is asked only once
        // nothing is left to do.
        if (doc.layoutDone()) {
            paintPage(painter, doc.layout(), m_viewer->currentPage(), m_scale);
            return;
        }
        // A page shown while the rest is laid out: its page count is not known yet.
        const LaidReport &soFar = doc.pagesSoFar();
        if (m_viewer->currentPage() >= soFar.pages.size())
            return;
        // The placeholders are filled in on a copy, because the layout looks for them in its own
        // items when it numbers the pages at the end. The fonts go along since items name them by
        // index.
        LaidReport one;
        one.page = soFar.page;
        one.fonts = soFar.fonts;
        one.pages << soFar.pages.at(m_viewer->currentPage());
        for (LaidItem &it : one.pages.first().items)
            it.text.replace(QLatin1String("{n}"), QString::number(m_viewer->currentPage() + 1))
                .replace(QLatin1String("{m}"), QStringLiteral("..."));
        paintPage(painter, one, 0, m_scale);
    }

private:
    frmReportViewer *m_viewer;
    double m_scale = 1;
};

namespace {

// The rows laid out at a time while the viewer is shown: a few milliseconds of work.
constexpr int kRowsPerSlice = 200;

QToolButton *toolButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// The reports folder beside the databases the program was started on.
QString reportsFolder()
{
    return QDir(db::sessionFilesFolder()).filePath(QStringLiteral("Reports"));
}

} // namespace

frmReportViewer::frmReportViewer(std::shared_ptr<ReportDocument> document, QWidget *parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document))
{
    setObjectName(QStringLiteral("frmReportViewer"));
    // Closed as every window of the program is closed from the keyboard.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_F4),
                                    QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    chooseSaveFile = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, tr("Export report"), suggested,
                                            tr("PDF document (*.pdf);;Excel workbook (*.xlsx)"));
    };

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_first = toolButton(QStringLiteral("|<"), tr("First page"), this);
    m_prev = toolButton(QStringLiteral("<"), tr("Previous page"), this);
    m_pageBox = new QLineEdit(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setFixedWidth(50);
    // The range opens at 1 to 1; layoutFinished raises the top once the page count is known.
    m_pageBox->setValidator(new QIntValidator(1, 1, m_pageBox));
    m_pageCount = new QLabel(this);
    m_next = toolButton(QStringLiteral(">"), tr("Next page"), this);
    m_last = toolButton(QStringLiteral(">|"), tr("Last page"), this);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // The 0 stands for fitting the width; the handler below tells it from real factors by z <= 0.
    m_zoomBox->addItem(tr("Page width"), 0.0);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    auto *print = toolButton(tr("Print"), tr("Print the report"), this);
    print->setObjectName(QStringLiteral("printButton"));
    auto *exportButton = toolButton(tr("Export"), tr("Export the report"), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_prev, m_pageBox, m_pageCount, m_next, m_last})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(m_zoomBox);
    bar->addSpacing(12);
    bar->addWidget(print);
    bar->addWidget(exportButton);
    bar->addStretch();

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("groupTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setVisible(false);
    // The report follows the employee list, by the mouse and by the keys.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showPage(item->data(0, Qt::UserRole).toInt()); });
    // The item is null when the tree is cleared, as layoutFinished does. A click on the item that
    // is already current changes nothing here, which is why itemClicked is connected too.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            showPage(item->data(0, Qt::UserRole).toInt());
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(this);
    m_scroll->setWidget(m_view);
    // The page width is fitted to the room the page has, also when the employee list takes its
    // part of the window after the report is laid out.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_pageBox->installEventFilter(this);

    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 900});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_prev, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] {
        // pageCount() alone would finish the layout too, but would leave the tree and the page
        // box's limit as they were.
        layoutFinished();
        showPage(m_document->pageCount() - 1);
    });
    connect(m_pageBox, &QLineEdit::returnPressed, this, [this] { showPage(m_pageBox->text().toInt() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const double z = m_zoomBox->itemData(index).toDouble();
        if (z <= 0)
            zoomToPageWidth();
        else
            setZoom(z);
    });
    connect(print, &QToolButton::clicked, this, &frmReportViewer::printReport);
    connect(exportButton, &QToolButton::clicked, this, &frmReportViewer::exportReport);

    m_view->setScale(pointsToPixels());
    // Page 1 now; the rest is laid out while it is read.
    while (m_document->pagesComplete() < 1 && !m_document->layoutMore(kRowsPerSlice)) {
    }
    // A page counts as complete when the next one begins or the report ends, so the loop above may
    // take several slices. A short report is finished by then; otherwise the zero timer lets the
    // event loop paint page 1 between slices.
    if (m_document->layoutDone())
        layoutFinished();
    else
        QTimer::singleShot(0, this, &frmReportViewer::layoutSlice);
    updateControls();
}

frmReportViewer::~frmReportViewer() = default;

// Lays out one slice and queues itself again until the report ends: 1000 rows take five slices in
// all, the constructor's included. If showPage has finished the layout between two turns, the
// chain stops at the first test.
void frmReportViewer::layoutSlice()
{
    if (m_document->layoutDone())
        return;
    if (m_document->layoutMore(kRowsPerSlice)) {
        layoutFinished();
        return;
    }
    updateControls();
    QTimer::singleShot(0, this, &frmReportViewer::layoutSlice);
}

// Asking for layout() is what lays out the remaining rows. The tree is cleared first, so a second
// call rebuilds it instead of doubling it.
void frmReportViewer::layoutFinished()
{
    const LaidReport &laid = m_document->layout();
    m_tree->clear();
    QList<QTreeWidgetItem *> parents;
    for (const TreeNode &node : laid.tree) {
        QTreeWidgetItem *item = nullptr;
        // `parents` holds the path to the last item. For levels 0, 1, 1, 0 the second 1 drops its
        // sibling and hangs under the first 0, and the last 0 empties the path and becomes a
        // top-level item.
        while (parents.size() > node.level)
            parents.removeLast();
        if (parents.isEmpty())
            item = new QTreeWidgetItem(m_tree);
        else
            item = new QTreeWidgetItem(parents.last());
        item->setText(0, node.label);
        item->setData(0, Qt::UserRole, node.page);
        parents << item;
    }
    m_tree->setVisible(m_wantTree && m_tree->topLevelItemCount() > 0);
    static_cast<QIntValidator *>(const_cast<QValidator *>(m_pageBox->validator()))->setTop(std::max(1, m_document->pageCount()));
    updateControls();
    m_view->update();
}

// Must not ask for pageCount() while the layout is under way, since that would run it to the end.
// The minimum of 1 stands for the page being filled.
int frmReportViewer::pagesKnown() const
{
    return m_document->layoutDone() ? m_document->pageCount() : std::max(1, m_document->pagesComplete());
}

void frmReportViewer::setShowGroupTree(bool show)
{
    // Remembered because the tree may still be empty; layoutFinished applies the wish once there
    // are nodes.
    m_wantTree = show;
    m_tree->setVisible(show && m_tree->topLevelItemCount() > 0);
}

bool frmReportViewer::groupTreeShown() const
{
    // isHidden() reads the tree's own flag, so the answer holds before the window is shown, when
    // isVisible() would be false.
    return !m_tree->isHidden();
}

void frmReportViewer::setDirectPrint(bool directPrint)
{
    m_directPrint = directPrint;
}

double frmReportViewer::pointsToPixels() const
{
    // At zoom 1.5 on a 96 dpi screen, a point is 1.5 * 96 / 72 = 2 pixels.
    return m_zoom * logicalDpiX() / 72.0;
}

void frmReportViewer::showPage(int page)
{
    // A page beyond those laid out waits for them.
    if (page >= pagesKnown() && !m_document->layoutDone())
        layoutFinished();
    // Counted again, as layoutFinished may have raised it. With 10 pages, a request for 12 gives
    // index 9 and one for -1 gives 0.
    const int count = pagesKnown();
    m_page = std::clamp(page, 0, std::max(0, count - 1));
    m_view->update();
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

void frmReportViewer::setZoom(double zoom)
{
    // An explicit zoom ends the fitting; otherwise the next resize would overwrite it.
    m_fitWidth = false;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_view->setScale(pointsToPixels());
}

void frmReportViewer::zoomToPageWidth()
{
    m_fitWidth = true;
    // The room beside the vertical scroll bar, whether it shows now or not: fitting the width
    // brings it (a page is taller than wide), and the fit must not change with it.
    const double available = m_scroll->width() - 2 * m_scroll->frameWidth()
                             - m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll) - 16;
    const double pageWidth = m_document->reportTemplate().page.pageSize().width() * logicalDpiX() / 72.0;
    // With 1020 pixels of room and a page of 816 at full size, the zoom is 1.25. In a very narrow
    // window the previous zoom stays.
    if (available > 50 && pageWidth > 0)
        m_zoom = available / pageWidth;
    m_view->setScale(pointsToPixels());
    // Setting the index from code does not emit activated, so the zoom handler is not run again.
    m_zoomBox->setCurrentIndex(0);
}

bool frmReportViewer::scrollOnto(bool forward)
{
    const int target = m_page + (forward ? 1 : -1);
    // While rows are left, a target past the known pages is let through: showPage lays out the
    // rest. If the report turns out to have no such page, showPage clamps and the comparison below
    // reports false.
    if (target < 0 || (target >= pagesKnown() && m_document->layoutDone()))
        return false;
    showPage(target);
    if (m_page != target)
        return false;
    // showPage went to the top; reading backwards continues from the bottom of the earlier page.
    if (!forward)
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    return true;
}

// Enter on a focused button (a page button, Print, Export) presses it, as in every form.
void frmReportViewer::keyPressEvent(QKeyEvent *event)
{
    if (ui::pressButtonOnEnter(this, event))
        return;
    QWidget::keyPressEvent(event);
}

bool frmReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize) {
        if (m_fitWidth)
            zoomToPageWidth();
        return false;
    }
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (event->type() == QEvent::KeyPress && (watched == m_pageBox || watched == m_scroll)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_PageDown && key != Qt::Key_PageUp)
            return false;
        const bool forward = key == Qt::Key_PageDown;
        // In the page box the page keys turn the pages; over the page they scroll it, and turn it
        // at its end.
        if (watched == m_pageBox) {
            showPage(m_page + (forward ? 1 : -1));
            return true;
        }
        // A page that fits the window has equal minimum and maximum, so either page key turns it
        // at once. Returning true keeps the scroll area from also scrolling the new page.
        if (forward ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum())
            return scrollOnto(forward);
        return false;
    }
    if (event->type() == QEvent::Wheel && watched == m_scroll->viewport()) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta < 0 && bar->value() >= bar->maximum())
            return scrollOnto(true);
        if (delta > 0 && bar->value() <= bar->minimum())
            return scrollOnto(false);
    }
    return QWidget::eventFilter(watched, event);
}

void frmReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitWidth)
        zoomToPageWidth();
}

void frmReportViewer::showEvent(QShowEvent *event)
{
    // The fit is made again here because the scroll area may not have its final width before the
    // window is shown.
    QWidget::showEvent(event);
    if (m_fitWidth)
        zoomToPageWidth();
}

void frmReportViewer::updateControls()
{
    const int count = pagesKnown();
    m_pageBox->setText(QString::number(m_page + 1));
    // Reads "of 3+" while three pages are complete and rows are left, then "of 12" when done.
    // layoutSlice calls this after each slice, so Next becomes enabled as pages complete.
    m_pageCount->setText(m_document->layoutDone() ? tr("of %1").arg(count) : tr("of %1+").arg(count));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
}

void frmReportViewer::exportReport()
{
    const int answer = ui::ShowMessage(QStringLiteral("Do you wish to export to Excel file?"), ui::vbYesNo + ui::vbQuestion,
                                       QStringLiteral("Export to EXCEL file"));
    if (answer != ui::vbYes) {
        saveAs();
        return;
    }
    QString path = m_document->exportFileName();
    if (path.isEmpty()) {
        // A report opened without a preset: a workbook named after its template in the reports folder
        // beside the databases.
        path = QDir(reportsFolder()).filePath(QFileInfo(m_document->reportTemplate().name).completeBaseName()
                                              + QStringLiteral(".xlsx"));
    }
    try {
        // The folder has to exist before the workbook is written.
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeWorkbook(m_document->layout(), path);
    } catch (const ReportError &e) {
        ui::ShowMessage(e.text(), ui::vbExclamation, QStringLiteral("Payroll Message"));
        return;
    }
    ui::ShowMessage(QStringLiteral("Finish Exporting to ") + QDir::toNativeSeparators(path), ui::vbInformation,
                    QStringLiteral("Payroll Message"));
}

void frmReportViewer::saveAs()
{
    const QString base = QFileInfo(m_document->reportTemplate().name).completeBaseName();
    // The dialog opens in the reports folder beside the data, as the workbook export writes there:
    // a folder that is not there would leave it in whatever folder the program was started from.
    const QString folder = reportsFolder();
    QDir().mkpath(folder);
    // An unset chooseSaveFile counts as a cancelled dialog.
    const QString path = chooseSaveFile ? chooseSaveFile(QDir(folder).filePath(base + QStringLiteral(".pdf"))) : QString();
    if (path.isEmpty())
        return;
    try {
        // The suffix alone chooses the format: ".XLSX" writes a workbook, and any other name, even
        // one without a suffix, a PDF.
        if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            writeWorkbook(m_document->layout(), path);
        else
            writePdf(m_document->layout(), path, windowTitle());
    } catch (const ReportError &e) {
        ui::ShowMessage(e.text(), ui::vbExclamation, QStringLiteral("Payroll Message"));
    }
}

void frmReportViewer::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // Laid-out positions already include the page margins, so the origin has to be the corner of
    // the paper, not of the printable area.
    printer.setFullPage(true);
    printer.setFromTo(1, m_document->pageCount());
    if (!m_directPrint) {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, m_document->pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Both stay 0 unless a page range or the current page was chosen. Printer pages count from 1,
    // m_page from 0.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    paintPages(printer, m_document->layout(), from, to);
}

} // namespace reporting
