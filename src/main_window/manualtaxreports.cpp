/*
 * Works out the employer number, year and schedule for a manual tax form from the site options,
 * with the company profile as the fallback, and opens the report with them.
 */
#include "main_window/manualtaxreports.h"

#include "core/dates.h"
#include "main_window/commands.h"
#include "platform/db/calls.h"
#include "reports/modreports.h"
#include "session/clscompanysetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    }
    return digits;
}

} // namespace

ManualTaxReport prepareManualTaxReport(const QString &title, const QString &templateFile, const QString &schedule)
{
    QString employer = digitsOf(siteOption(db::calls(), QStringLiteral("MANUALTAXTIN")).value_or(QString()));
    // Judged after the digits are taken, so an option holding only dashes falls back as well.
    if (employer.isEmpty())
        employer = digitsOf(gCompanySetup->TIN);

    QString year = siteOption(db::calls(), QStringLiteral("MANUALTAXYEAR")).value_or(QString()).trimmed();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // " 2012 " passes, since it was trimmed above; "12" and "20123" fail and give way to the
    // profile's year.
    if (!fourDigits.match(year).hasMatch()) {
        const std::optional<QDate> annual = core::parseDateText(gCompanySetup->AnnualYear);
        year = QString::number(annual ? annual->year() : core::today().year());
    }

    ManualTaxReport report;
    report.title = title;
    report.templatePath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("REPORTS/") + templateFile);
    // "123-456-789-000" becomes "123456789"; a shorter number is passed on without padding.
    report.parameters = {employer.left(9), year, schedule};
    return report;
}

void RunManualTaxReport(const QString &title, const QString &templateFile, const QString &schedule)
{
    const ManualTaxReport report = prepareManualTaxReport(title, templateFile, schedule);
    // The viewer opens only if the report did.
    if (OpenReport(report.templatePath, report.parameters))
        ShowReportViewer(false, report.title, false);
}
