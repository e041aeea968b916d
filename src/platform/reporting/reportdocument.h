#pragma once

#include "platform/db/calls.h"
#include "platform/reporting/reportlayout.h"
#include "platform/reporting/reportquery.h"
#include "platform/reporting/reporttemplate.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace reporting {

// One opened report: its template, the values the caller gave, its rows and its laid-out pages, and
// the export settings a caller presets (the workbook a Yes in the viewer writes). Each viewer owns its
// own document.
class ReportDocument {
public:
    // Loads the template at `path` (found without regard to case), reads its rows on `calls` and lays
    // them out. Throws ReportError naming the template.
    static std::shared_ptr<ReportDocument> open(db::Calls &calls, const QString &path, const QStringList &values,
                                                const ReportContext &context);
    // The same from a template and rows already at hand (tests, benchmarks).
    static std::shared_ptr<ReportDocument> fromRows(ReportTemplate t, db::Rowset rows, const QStringList &values,
                                                    const ReportContext &context);

    const ReportTemplate &reportTemplate() const { return m_template; }
    const QStringList &values() const { return m_values; }
    const db::Rowset &rows() const { return m_rows; }
    // The whole layout: what is not laid out yet is laid out first.
    const LaidReport &layout() const;
    int pageCount() const { return static_cast<int>(layout().pages.size()); }
    QString textDump() const { return reporting::textDump(layout()); }

    // The layout a little at a time, for a viewer that shows the first page at once: the rows are
    // laid out on demand, `rows` more at each call, until the report is laid out.
    bool layoutDone() const { return !m_run; }
    bool layoutMore(int rows);
    // The pages laid out so far (their "page n of m" texts are final once the layout is done) and how
    // many of them are complete.
    const LaidReport &pagesSoFar() const { return m_run ? m_run->laid() : m_layout; }
    int pagesComplete() const { return m_run ? m_run->pagesClosed() : static_cast<int>(m_layout.pages.size()); }

    // The file a workbook export writes (empty: none preset).
    const QString &exportFileName() const { return m_exportFileName; }
    void setExportFileName(const QString &path) { m_exportFileName = path; }

private:
    ReportTemplate m_template;
    QStringList m_values;
    db::Rowset m_rows;
    mutable std::unique_ptr<LayoutRun> m_run; // the layout under way; none once it is done
    mutable LaidReport m_layout;
    QString m_exportFileName;
};

} // namespace reporting
