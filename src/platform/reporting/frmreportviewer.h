#pragma once

#include "platform/reporting/reportdocument.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QTreeWidget;

namespace reporting {

class PageView;

// The report viewer: a window of its own (a top-level window, also when it has an owner), one report
// per window, which the window owns (several viewers keep and export their own reports). Page
// navigation and a page box, zoom (opening at the page width), the group tree when asked, print, and
// the export button; Esc, Ctrl+F4 and Ctrl+W close it. Pages are painted on demand.
class frmReportViewer : public QWidget {
    Q_OBJECT

public:
    explicit frmReportViewer(std::shared_ptr<ReportDocument> document, QWidget *parent = nullptr);
    ~frmReportViewer() override;

    // Write-only switches of the caller, in this order.
    void setShowGroupTree(bool show);
    void setDirectPrint(bool directPrint);

    const std::shared_ptr<ReportDocument> &document() const { return m_document; }

    int currentPage() const { return m_page; } // 0-based
    void showPage(int page);
    double zoom() const { return m_zoom; } // 1.0 = the page at its printed size
    void setZoom(double zoom);
    void zoomToPageWidth();
    bool groupTreeShown() const;

    // The export button: asks whether to write the preset workbook; Yes writes it and says where,
    // No offers the viewer's own save (PDF or workbook).
    void exportReport();
    void printReport();

    // Where the viewer's own save writes (a file dialog unless a test replaces it); "" cancels.
    std::function<QString(const QString &suggested)> chooseSaveFile;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveAs();
    // Scrolling past the bottom of a page goes on to the next one (past the top, back to the end of
    // the one before). False where there is no page to go to.
    bool scrollOnto(bool forward);
    void updateControls();
    double pointsToPixels() const;
    // The layout of the rest of the report, a slice at each turn of the event loop.
    void layoutSlice();
    // Lays out what is left and shows what depends on the whole report (page count, group tree).
    void layoutFinished();
    // The pages that can be shown now.
    int pagesKnown() const;

    std::shared_ptr<ReportDocument> m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitWidth = true;
    bool m_directPrint = false;
    bool m_wantTree = false;
    QTreeWidget *m_tree = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    QLineEdit *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
};

} // namespace reporting
