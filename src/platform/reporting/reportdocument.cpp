/*
 * Ties a template and its rows to a LayoutRun and keeps the finished pages. While m_run exists the
 * layout is under way; layout() completes it, moves the result into m_layout and drops the run, so
 * later calls return the stored pages.
 */
#include "platform/reporting/reportdocument.h"

namespace reporting {

std::shared_ptr<ReportDocument> ReportDocument::open(db::Calls &calls, const QString &path, const QStringList &values,
                                                     const ReportContext &context)
{
    ReportTemplate t = ReportTemplate::load(path);
    db::Rowset rows = readRows(calls, t, values, context);
    return fromRows(std::move(t), std::move(rows), values, context);
}

std::shared_ptr<ReportDocument> ReportDocument::fromRows(ReportTemplate t, db::Rowset rows, const QStringList &values,
                                                         const ReportContext &context)
{
    auto doc = std::make_shared<ReportDocument>();
    doc->m_template = std::move(t);
    doc->m_values = values;
    doc->m_rows = std::move(rows);
    // Built last, from the document's own members: the run keeps references to them, not copies.
    doc->m_run = std::make_unique<LayoutRun>(doc->m_template, doc->m_rows, doc->m_values, context);
    return doc;
}

const LaidReport &ReportDocument::layout() const
{
    if (m_run) {
        m_layout = m_run->take();
        m_run.reset();
    }
    return m_layout;
}

bool ReportDocument::layoutMore(int rows)
{
    if (!m_run)
        return true;
    if (m_run->step(rows))
        layout();
    return !m_run;
}

} // namespace reporting
