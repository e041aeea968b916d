// Every template's first page laid out with the longest data its fields hold (a 10,000,000.00 amount
// and total, names of 30 characters, a 60-character address, the longest titles and period texts the
// report dialog writes): no text under 6 points, none wider than its box, none running into another.
// And what the templates read: the reports of a processed half read that half.

#include "core/figurebounds.h"
#include "platform/db/signature.h"
#include "platform/reporting/reportlayout.h"
#include "platform/reporting/reporttemplate.h"
#include "reports/reportcatalogue.h"
#include "support/paintedtext.h"

#include <QtTest>

#include <QDir>
#include <QRegularExpression>

using core::Decimal;
using namespace reporting;

namespace {

const QString kName = QStringLiteral("DELA CRUZ-MACAPAGAL DE LOS REY"); // 30, the longest a name holds
const QString kWords40 = QStringLiteral("DEPARTMENT OF OBSTETRICS AND GYNECOLOGY "); // 40
const QString kAddress = QStringLiteral("Unit 1203 Tower 2, Provincial Capitol Road, Poblacion Norte"); // 60
const QString kSignatory = QStringLiteral("MA. CONCEPCION DELA CRUZ-SANTOS, CPA, MBA"); // 40

// The longest text a column holds, by its name: the lengths the entry boxes allow, the fixed texts a
// select computes, and 40 characters of words for a description without a limit.
QString longestText(const QString &column)
{
    static const QHash<QString, QString> byName{
        {QStringLiteral("Empnum"), QStringLiteral("0000012345")},
        {QStringLiteral("EmpNum"), QStringLiteral("0000012345")},
        {QStringLiteral("Code"), QStringLiteral("9999")},
        {QStringLiteral("JournalGroup"), QStringLiteral("9999")},
        {QStringLiteral("Lastname"), kName},
        {QStringLiteral("Firstname"), kName},
        {QStringLiteral("Middlename"), kName},
        {QStringLiteral("EmployeeName"), kName + QStringLiteral(", ") + kName + QStringLiteral(" D.")},
        {QStringLiteral("PatientName"), kName + QStringLiteral(", ") + kName + QStringLiteral(" D.")},
        {QStringLiteral("MI"), QStringLiteral("D.")},
        {QStringLiteral("TIN"), QStringLiteral("123-456-789-0000")},
        {QStringLiteral("GSNumber"), QStringLiteral("34-1234567-8")},
        {QStringLiteral("PHICNumber"), QStringLiteral("12-345678901-2")},
        {QStringLiteral("PagNumber"), QStringLiteral("1234-5678-9012")},
        {QStringLiteral("PeraaNumber"), QStringLiteral("1234-5678-9012")},
        {QStringLiteral("MemberId"), QStringLiteral("123456789012")},
        {QStringLiteral("BankAccount"), QStringLiteral("1234567890123456")},
        {QStringLiteral("AccountNum"), QStringLiteral("1234567890123456")},
        {QStringLiteral("CompanyAccount"), QStringLiteral("1234567890123456")},
        {QStringLiteral("Street"), kAddress},
        {QStringLiteral("Address"), kAddress + QStringLiteral(", Poblacion Norte, Calamba, Davao del Norte")},
        {QStringLiteral("Remarks"), kAddress},
        {QStringLiteral("ZIPCode"), QStringLiteral("4000")},
        {QStringLiteral("MobileNum"), QStringLiteral("0917-123-4567")},
        {QStringLiteral("RefNum"), QStringLiteral("REF-2026-000123")},
        {QStringLiteral("ORNumber"), QStringLiteral("OR-2026-0001234")},
        {QStringLiteral("HospNum"), QStringLiteral("HN-2026-0001234")},
        {QStringLiteral("EncodedBy"), QStringLiteral("CLERK00001")},
        {QStringLiteral("RemittanceDate"), QStringLiteral("09/30/2026")},
        {QStringLiteral("PeriodFrom"), QStringLiteral("01/01")},
        {QStringLiteral("PeriodTo"), QStringLiteral("12/31")},
        {QStringLiteral("EmployedFrom"), QStringLiteral("01/01/2026")},
        {QStringLiteral("EmployedTo"), QStringLiteral("12/31/2026")},
        {QStringLiteral("TimeStart"), QStringLiteral("12:59 PM")},
        {QStringLiteral("TimeEnd"), QStringLiteral("12:59 PM")},
        {QStringLiteral("ScheduleName"), QStringLiteral("SCHEDULE 1 - EMPLOYEES OTHER THAN MINIMUM WAGE EARNERS")},
        {QStringLiteral("MonthText"), QStringLiteral("September 2026")},
        {QStringLiteral("MonthName"), QStringLiteral("September")},
        {QStringLiteral("PeriodName"), QStringLiteral("September 2026")},
        {QStringLiteral("DayText"), QStringLiteral("Wednesday")},
        {QStringLiteral("CopyName"), QStringLiteral("COMPANY COPY")},
        {QStringLiteral("IsMwe"), QStringLiteral("YES")},
        {QStringLiteral("TaxStatus"), QStringLiteral("MWE")},
        {QStringLiteral("LoanType"), QStringLiteral("S")},
        {QStringLiteral("Posted"), QStringLiteral("A")},
        {QStringLiteral("HalfName"), QStringLiteral("Second Half")},
        // A line of the longest fixed-width file, the quarterly RF-1: 139 characters and three remarks.
        {QStringLiteral("LineText"), QString(139, u'9') + QStringLiteral("NH 12/01/2026SP 12/31/2026NE 12/01/2026")},
    };
    const auto it = byName.constFind(column);
    return it != byName.constEnd() ? *it : kWords40.trimmed();
}

// The largest figure a column holds: money 10,000,000.00 (and the totals of one such row), a rate
// 999,999.99, a count of days, hours or minutes 9,999.99, a percentage 100.00.
core::Decimal largestAmount(const QString &column)
{
    static const QStringList rates{"Rate", "DayRate", "DailyRate", "MonthRate", "BaseRate", "OldRate", "NewRate",
                                   "AmountDay", "AmountHour", "AmountMinutes", "Minimum"};
    static const QStringList quantities{"Days", "Hours", "Minutes", "NoOfDays", "WPDays", "WOPDays", "WPHours",
                                        "WOPHours", "WPMinutes", "WOPMinutes", "SLWP", "SLWOP", "VLWP", "VLWOP",
                                        "SickLeft", "SickTaken", "VacationLeft", "VacationTaken", "OtherTaken",
                                        "SickLeave", "VacationLeave", "PeriodsLeft", "RemainingMonths"};
    if (column == QLatin1String("Percentage"))
        return core::Decimal::fromInt(100);
    if (rates.contains(column))
        return *core::Decimal::parse(QStringLiteral("999999.99"));
    if (quantities.contains(column))
        return *core::Decimal::parse(QStringLiteral("9999.99"));
    return core::Decimal::fromInt(10000000);
}

qint64 largestNumber(const QString &column)
{
    if (column.endsWith(QLatin1String("Year")))
        return 2026;
    if (column == QLatin1String("QuarterNo"))
        return 4;
    if (column == QLatin1String("YearsOfService"))
        return 45;
    return 99999;
}

// The longest value of each parameter field, by the field's name.
QString longestParameter(const QString &name, const QString &title)
{
    static const QHash<QString, QString> byName{
        {QStringLiteral("CompanyName"), QStringLiteral("SAN ROQUE MEDICAL CENTER AND SCHOOL OF NURSING FOUNDATION INC")},
        {QStringLiteral("CompanyAddress"), kAddress},
        {QStringLiteral("PeriodText"), QStringLiteral("Deduction From 09/30/2026 To 12/31/2026")},
        {QStringLiteral("PayrollDate"), QStringLiteral("09/30/2026")},
        {QStringLiteral("DateFrom"), QStringLiteral("09/30/2026")},
        {QStringLiteral("DateTo"), QStringLiteral("09/30/2026")},
        {QStringLiteral("BonusSecondDate"), QStringLiteral("09/30/2026")},
        {QStringLiteral("ContactNumber"), QStringLiteral("(049) 545-1234 loc. 12")},
        {QStringLiteral("EmployerSSS"), QStringLiteral("34-1234567-8")},
        {QStringLiteral("SSSNumber"), QStringLiteral("34-1234567-8")},
        {QStringLiteral("EmployerPagibig"), QStringLiteral("1234-5678-9012")},
        {QStringLiteral("PagibigNumber"), QStringLiteral("1234-5678-9012")},
        {QStringLiteral("TIN"), QStringLiteral("123-456-789-0000")},
        {QStringLiteral("EmployerTIN"), QStringLiteral("123-456-789-0000")},
        {QStringLiteral("EmployerPhilHealth"), QStringLiteral("12-345678901-2")},
        {QStringLiteral("BankAccount"), QStringLiteral("1234567890123456")},
        {QStringLiteral("GroupName"), QStringLiteral("ALL EXCEPT MEDICAL STAFF SUPPORT")},
        {QStringLiteral("EmpName"), longestText(QStringLiteral("EmployeeName"))},
        {QStringLiteral("EmpNum"), QStringLiteral("0000012345")},
        {QStringLiteral("Code"), QStringLiteral("9999")},
        {QStringLiteral("RefNum"), QStringLiteral("REF-2026-000123")},
        {QStringLiteral("TaxYear"), QStringLiteral("2026")},
        {QStringLiteral("Schedule"), QStringLiteral("1")},
        {QStringLiteral("Half"), QStringLiteral("S")},
        {QStringLiteral("ProcessBonus"), QStringLiteral("1")},
        {QStringLiteral("Switch"), QStringLiteral("1")},
        {QStringLiteral("RemittanceMode"), QStringLiteral("1")},
    };
    if (name == QLatin1String("TitleLine"))
        return title + QStringLiteral(" for ALL EXCEPT MEDICAL STAFF SUPPORT EMPLOYEES");
    if (name.startsWith(QLatin1String("Signatory")))
        return kSignatory;
    const auto it = byName.constFind(name);
    return it != byName.constEnd() ? *it : QStringLiteral("CODE000001");
}

// What the windows that open a template put into the places where the report dialog puts other texts:
// the PhilHealth forms (the quarter, the ID type, the O.R. numbers and remittance dates of the months),
// the time-keeping sheets (the applicable and input dates); and where the dialog writes the quarter.
QHash<int, QString> valuesOfTheOpener(const QString &file)
{
    const QString receipt = QStringLiteral("OR-2026-0001234");
    const QString date = QStringLiteral("09/30/2026");
    if (file.startsWith(QLatin1String("MedicareM5Summary.RPT"), Qt::CaseInsensitive)
        || file.compare(QLatin1String("MEDICAREQUARTERLYREPORT.RPT"), Qt::CaseInsensitive) == 0
        || file.compare(QLatin1String("MedicareTransmittalLetter.RPT"), Qt::CaseInsensitive) == 0)
        return {{4, QStringLiteral("4")}, {24, QStringLiteral("2")}, {25, receipt}, {26, receipt}, {27, receipt},
                {28, date}, {29, date}, {30, date}};
    if (file.contains(QLatin1String("_Monthly"), Qt::CaseInsensitive)
        || file.compare(QLatin1String("MEDICAREMONTHLYREPORT_NEW.RPT"), Qt::CaseInsensitive) == 0)
        return {{4, QString()}, {25, receipt}, {28, date}};
    // The SSS quarterly report: the quarter's number.
    if (file.compare(QLatin1String("SSSQUARTERLYREPORT.RPT"), Qt::CaseInsensitive) == 0)
        return {{4, QStringLiteral("4")}};
    if (file.startsWith(QLatin1String("Buffer"), Qt::CaseInsensitive))
        return {{4, date}, {5, date}};
    return {};
}

// The longest catalogue title that opens the template.
QString titleOf(const QString &file)
{
    QString title = QStringLiteral("REMITTANCE OF MEDICARE CONTRIBUTION - SUMMARY");
    bool found = false;
    for (const ReportCatalogueRow &row : reportCatalogue()) {
        if (row.templateFile.toString().compare(file, Qt::CaseInsensitive) != 0)
            continue;
        if (!found || row.title.size() > title.size())
            title = row.title.toString();
        found = true;
    }
    return title;
}

// `count` rows of the longest data each column of the template holds.
db::Rowset longestRows(const ReportTemplate &t, int count)
{
    QList<db::Column> columns;
    QVariantList row;
    for (const ColumnSpec &c : t.source.columns) {
        switch (c.type) {
        case ColumnSpec::Type::Amount:
            columns << db::col(c.name, db::ColumnType::Numeric);
            row << QVariant::fromValue(largestAmount(c.name));
            break;
        case ColumnSpec::Type::Number:
            columns << db::col(c.name, db::ColumnType::Integer);
            row << QVariant(largestNumber(c.name));
            break;
        case ColumnSpec::Type::Date:
            columns << db::col(c.name, db::ColumnType::Date);
            row << QVariant(QDate(2026, 9, 30));
            break;
        case ColumnSpec::Type::Text:
            columns << db::col(c.name);
            row << QVariant(longestText(c.name));
            break;
        }
    }
    db::Rowset rows(columns);
    for (int i = 0; i < count; ++i)
        rows.appendRow(row);
    return rows;
}

// The longest values of the template's parameter fields, as its opener gives them.
QStringList longestValues(const QString &name, const ReportTemplate &t)
{
    QStringList values;
    const QString title = titleOf(name);
    for (const QString &parameter : t.parameters)
        values << longestParameter(parameter, title);
    const QHash<int, QString> opener = valuesOfTheOpener(name);
    for (auto it = opener.constBegin(); it != opener.constEnd(); ++it)
        if (it.key() <= values.size())
            values[it.key() - 1] = it.value();
    return values;
}

ReportContext longestContext(const QString &name)
{
    ReportContext context;
    context.companyName = longestParameter(QStringLiteral("CompanyName"), titleOf(name));
    context.companyAddress = kAddress;
    context.printDate = QDate(2026, 9, 30);
    context.currentPayrollDate = QDate(2026, 9, 30);
    return context;
}

} // namespace

class TemplateFitTest : public QObject {
    Q_OBJECT

private slots:
    void everyTemplateHoldsItsLongestData()
    {
        QStringList faults;
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        const QStringList files = folder.entryList(QDir::Files);
        QVERIFY(files.size() > 100);
        for (const QString &name : files) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            const db::Rowset rows = longestRows(t, 1);
            const QStringList values = longestValues(name, t);
            const ReportContext context = longestContext(name);
            const LaidReport laid = layoutReport(t, rows, values, context);
            QVERIFY2(!laid.pages.isEmpty(), qPrintable(name));
            const QSizeF page = t.page.pageSize();

            QList<PlacedText> placed;
            for (const LaidItem &it : laid.pages.first().items) {
                if (it.kind != LaidItem::Kind::Text || it.text.isEmpty())
                    continue;
                const FontSpec &spec = laid.fonts.at(it.font);
                if (spec.size < 6)
                    faults << QStringLiteral("%1: \"%2\" is printed at %3 points").arg(name, it.text).arg(spec.size);
                const PaintedText painted(spec);
                const double lineHeight = painted.lineHeight();
                const auto widthOf = [&](const QString &text) { return painted.width(text); };
                QRectF ink;
                if (it.wrap) {
                    // Broken into lines at the blanks, as wide as the box allows: its widest line with
                    // the painted glyphs' margin, in as many lines as the engine paints.
                    double widest = 0;
                    QString current;
                    for (const QString &word : it.text.split(u' ', Qt::SkipEmptyParts)) {
                        if (widthOf(word) > it.rect.width() + 0.5)
                            faults << QStringLiteral("%1: \"%2\" does not wrap into a box of %3")
                                          .arg(name, word).arg(it.rect.width());
                        const QString longer = current.isEmpty() ? word : current + u' ' + word;
                        if (!current.isEmpty() && widthOf(longer) > it.rect.width()) {
                            widest = std::max(widest, widthOf(current));
                            current = word;
                        } else {
                            current = longer;
                        }
                    }
                    widest = std::max(widest, widthOf(current));
                    ink = QRectF(PaintedText::left(it.rect, it.align, widest), it.rect.top(), widest,
                                 lineHeight * painted.lines(it.text, it.rect.width()));
                } else {
                    const double width = widthOf(it.text);
                    checkFitsItsBox(name, it.text, width, it.rect.width(), faults);
                    if (lineHeight > it.rect.height() + 1.5)
                        faults << QStringLiteral("%1: \"%2\" is %3 points high in a box of %4")
                                      .arg(name, it.text).arg(lineHeight, 0, 'f', 1).arg(it.rect.height());
                    ink = QRectF(PaintedText::left(it.rect, it.align, width), it.rect.top(), width,
                                 std::min(lineHeight, it.rect.height()));
                }
                if (ink.left() < -0.5 || ink.right() > page.width() + 0.5 || ink.bottom() > page.height() + 0.5)
                    faults << QStringLiteral("%1: \"%2\" runs off the page").arg(name, it.text);
                placed << PlacedText{it.text, ink, it.shownBy};
            }
            checkKeptApart(name, placed, faults);
        }
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QCOMPARE(faults.size(), 0);
    }

    // Every figure of every template, at the largest its column holds (a sum at the largest a half's
    // sums stay below, a count of a large company's rows), is printed whole inside its box: a figure
    // wider than its box is printed smaller, never cut at the box's edges or run into its neighbour.
    // (everyTemplateHoldsItsLongestData holds the figures a hospital has to a readable size.)
    void figuresAreDrawnWhole()
    {
        const Decimal largest = -core::figureRule(core::Figure::SignedAmount).most;
        const qint64 largestWhole = -core::figureRule(core::Figure::Whole, core::FigureColumn::Integer).most.units() / Decimal::Unit;
        QStringList faults;
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            bool counts = false;
            QList<const Band *> bands{&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter};
            for (const Group &g : t.groups)
                bands << &g.header << &g.footer;
            for (const Band *band : std::as_const(bands))
                for (const Item &it : band->items)
                    counts = counts || (it.kind == Item::Kind::Total && it.func == Item::TotalFunc::Count);
            // A report that counts its rows is laid out with as many rows as a large company has, each
            // figure a share of the largest, so that its sums reach the largest and not beyond.
            const int rowCount = counts ? 10000 : 1;
            const Decimal share = counts ? Decimal::div(largest, Decimal::fromInt(rowCount), 2, core::Rounding::Truncate) : largest;
            QList<db::Column> columns;
            for (const ColumnSpec &c : t.source.columns)
                columns << db::Column{c.name, db::ColumnType::Raw};
            db::Rowset rows(columns);
            QVariantList row;
            for (const ColumnSpec &c : t.source.columns) {
                switch (c.type) {
                case ColumnSpec::Type::Amount:
                    row << QVariant::fromValue(share);
                    break;
                case ColumnSpec::Type::Number:
                    row << (counts ? largestWhole / rowCount : largestWhole);
                    break;
                case ColumnSpec::Type::Date:
                    row << QDate(2026, 12, 31);
                    break;
                case ColumnSpec::Type::Text:
                    row << longestText(c.name);
                    break;
                }
            }
            for (int r = 0; r < rowCount; ++r)
                rows.appendRow(row);
            const LaidReport laid = layoutReport(t, rows, longestValues(name, t), longestContext(name));
            QList<PaintedText> painted;
            for (const FontSpec &f : laid.fonts)
                painted << PaintedText(f);
            QSet<QString> measured; // a text in its font and width, once
            for (const LaidPage &page : laid.pages) {
                for (const LaidItem &it : page.items) {
                    if (it.kind != LaidItem::Kind::Text || it.wrap || it.text.isEmpty())
                        continue;
                    const QString key = it.text + QLatin1Char('|') + QString::number(it.font) + QLatin1Char('|')
                                        + QString::number(qRound(it.rect.width() * 100));
                    if (measured.contains(key))
                        continue;
                    measured.insert(key);
                    checkFitsItsBox(name, it.text, painted.at(it.font).width(it.text), it.rect.width(), faults);
                }
            }
        }
        faults.removeDuplicates();
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QCOMPARE(faults.size(), 0);
    }

    // A report of many pages carries its headings on every page: the hospital and the title where the
    // first page prints them, the heading of the group a page continues; and its last page holds a row
    // beside the totals, never the totals alone.
    void everyPageCarriesItsHeadings()
    {
        QStringList faults;
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            const db::Rowset rows = longestRows(t, 60);
            const QStringList values = longestValues(name, t);
            const ReportContext context = longestContext(name);
            const LaidReport laid = layoutReport(t, rows, values, context);
            if (laid.pages.size() < 2)
                continue;
            QList<QSet<QString>> pages;
            for (const LaidPage &page : laid.pages) {
                QSet<QString> texts;
                for (const LaidItem &it : page.items)
                    if (it.kind == LaidItem::Kind::Text)
                        texts.insert(it.text);
                pages << texts;
            }
            // The texts every page must print: the title block, where the first page has the title line.
            QStringList headings;
            const qsizetype title = t.parameters.indexOf(QStringLiteral("TitleLine"));
            if (title >= 0 && pages.first().contains(values.value(title)))
                headings << context.companyName << values.value(title);
            // The headings of the groups: all the rows are of one group, which runs over every page.
            for (const Group &g : t.groups)
                for (const Item &it : g.header.items)
                    if (it.kind == Item::Kind::Field)
                        headings << formatValue(rows.value(0, t.columnIndex(it.field)), it.format);
            for (int p = 1; p < pages.size(); ++p)
                for (const QString &heading : std::as_const(headings))
                    if (!heading.isEmpty() && !pages.at(p).contains(heading))
                        faults << QStringLiteral("%1: page %2 does not print \"%3\"").arg(name).arg(p + 1).arg(heading);
            QStringList rowTexts;
            for (const Item &it : t.detail.items)
                if (it.kind == Item::Kind::Field)
                    rowTexts << formatValue(rows.value(0, t.columnIndex(it.field)), it.format);
            if (!rowTexts.isEmpty() && std::none_of(rowTexts.cbegin(), rowTexts.cend(), [&](const QString &text) {
                    return pages.last().contains(text);
                }))
                faults << QStringLiteral("%1: the last page holds no row").arg(name);
        }
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QCOMPARE(faults, QStringList());
    }

    // Two column captions on a line stand further apart than the words of one caption (six points,
    // half a point allowed for rounding): "TOTAL" over the amounts and "DATE HIRED" beside it never
    // read as one heading. Texts with a value printed between them are a label and the next label.
    void columnCaptionsStandApart()
    {
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        QStringList faults;
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            struct Placed {
                double top, left, right;
                QString text;
            };
            QList<Placed> texts, others;
            for (const Item &it : t.pageHeader.items) {
                if (it.kind == Item::Kind::Line || it.kind == Item::Kind::Box)
                    continue;
                if (it.kind != Item::Kind::Text) {
                    others << Placed{it.rect.top(), it.rect.left(), it.rect.right(), QString()};
                    continue;
                }
                if (it.text.trimmed().isEmpty())
                    continue;
                const double width = PaintedText(it.font).advance(it.text);
                const double left = PaintedText::left(it.rect, it.align, width);
                texts << Placed{it.rect.top(), left, left + width, it.text};
            }
            std::sort(texts.begin(), texts.end(), [](const Placed &a, const Placed &b) {
                return a.top < b.top || (a.top == b.top && a.left < b.left);
            });
            for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
                const Placed &a = texts.at(i), &b = texts.at(i + 1);
                if (a.top != b.top || b.left < a.right)
                    continue;
                const bool labelAndValue = std::any_of(others.cbegin(), others.cend(), [&](const Placed &o) {
                    return o.top == a.top && o.left >= a.right - 0.5 && o.left < b.left;
                });
                if (!labelAndValue && b.left - a.right < 5.5)
                    faults << QStringLiteral("%1: \"%2\" and \"%3\" are %4 points apart")
                                  .arg(name, a.text, b.text)
                                  .arg(b.left - a.right, 0, 'f', 1);
            }
        }
        QCOMPARE(faults, QStringList());
    }

    // A figure ends at its column's right edge and a text starts at its column's left: the two stand as
    // far apart as two captions (six points, half a point allowed for rounding), never one blank apart
    // ("-1,428.00 SYSTEM", "15,840.00 02/08/2010").
    void figuresStandApartFromTheTextBesideThem()
    {
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        QStringList faults;
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            for (const Item &figure : t.detail.items) {
                if (figure.kind != Item::Kind::Field || !(figure.align & Qt::AlignRight))
                    continue;
                for (const Item &text : t.detail.items) {
                    const bool beside = text.kind == Item::Kind::Field && (text.align & Qt::AlignLeft)
                                        && text.rect.top() == figure.rect.top() && text.rect.left() >= figure.rect.right() - 0.5
                                        && text.rect.left() - figure.rect.right() < 5.5;
                    if (beside)
                        faults << QStringLiteral("%1: %2 and %3 stand %4 points apart")
                                      .arg(name, figure.field, text.field)
                                      .arg(text.rect.left() - figure.rect.right(), 0, 'f', 1);
                }
            }
        }
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QCOMPARE(faults, QStringList());
    }

    // A listing that prints each row on two lines prints its captions on two lines too, the captions of
    // the row's first line on the first, each over a figure of that line: no caption of one line
    // stands over the captions of the other ("13TH MONTH (NT)" over "TAX DUE").
    void captionsOfTwoLineRowsStandOverTheirLine()
    {
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        QStringList faults;
        int listings = 0;
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            QList<double> lines; // the tops of the row's lines
            for (const Item &it : t.detail.items)
                if (it.kind == Item::Kind::Field && !lines.contains(it.rect.top()))
                    lines << it.rect.top();
            if (lines.size() < 2)
                continue;
            std::sort(lines.begin(), lines.end());
            // The column captions: the bold texts of the page header below its title block.
            QList<const Item *> captions;
            for (const Item &it : t.pageHeader.items)
                if (it.kind == Item::Kind::Text && it.font.bold && !it.text.trimmed().isEmpty() && it.rect.top() > 45) {
                    captions << &it;
                }
            // A form (a slip, a certificate) has no column captions.
            if (captions.isEmpty())
                continue;
            ++listings;
            QList<double> captionLines;
            for (const Item *c : std::as_const(captions))
                if (!captionLines.contains(c->rect.top()))
                    captionLines << c->rect.top();
            std::sort(captionLines.begin(), captionLines.end());
            if (captionLines.size() != lines.size()) {
                faults << QStringLiteral("%1: rows of %2 lines under captions of %3").arg(name).arg(lines.size()).arg(captionLines.size());
                continue;
            }
            for (const Item *c : std::as_const(captions)) {
                const double line = lines.at(captionLines.indexOf(c->rect.top()));
                const double width = PaintedText(c->font).advance(c->text);
                const double ink = PaintedText::left(c->rect, c->align, width);
                const bool over = std::any_of(t.detail.items.cbegin(), t.detail.items.cend(), [&](const Item &it) {
                    return it.kind == Item::Kind::Field && it.rect.top() == line && ink >= it.rect.left() - 0.5
                           && ink + width <= it.rect.right() + 0.5;
                });
                if (!over)
                    faults << QStringLiteral("%1: \"%2\" stands over no figure of its line").arg(name, c->text);
            }
        }
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY(listings >= 4);
        QCOMPARE(faults, QStringList());
    }

    // Every printed page says when it was printed and which page it is, in its footer (the disk-text
    // listing, the lines of a file and nothing else, has no footer).
    void everyPageFooterHasThePrintDateAndPageNumber()
    {
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        QStringList faults;
        for (const QString &name : folder.entryList(QDir::Files)) {
            if (name.compare(QLatin1String("DISKSTRINGREPORT.RPT"), Qt::CaseInsensitive) == 0)
                continue;
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            QSet<Item::Kind> kinds;
            for (const Item &it : t.pageFooter.items)
                kinds.insert(it.kind);
            if (!kinds.contains(Item::Kind::PrintDate) || !kinds.contains(Item::Kind::PageNofM))
                faults << name;
        }
        QCOMPARE(faults, QStringList());
    }

    // A report that the catalogue opens once the half is processed, before it is accumulated, reads
    // the year through the views that hold the processed half (vwPayrollLinesProcessed,
    // vwContributionMonthProcessed), never through the accumulated lines alone: there the half's pay
    // is missing until it is accumulated (PROCESSED_HALF in scripts/reports/make_templates.py).
    void processedHalfReportsReadTheProcessedHalf()
    {
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        QHash<QString, QString> byLowerName;
        for (const QString &name : folder.entryList(QDir::Files))
            byLowerName.insert(name.toLower(), name);
        static const QRegularExpression accumulatedOnly(QStringLiteral("\\b(vwPayrollLinesYear|vwContributionMonth)\\b"),
                                                        QRegularExpression::CaseInsensitiveOption);
        QStringList faults;
        for (const ReportCatalogueRow &row : reportCatalogue()) {
            const QString name = byLowerName.value(row.templateFile.toString().toLower());
            if (row.guard != Guard::EP || name.isEmpty())
                continue;
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            const QRegularExpressionMatch m = accumulatedOnly.match(t.source.select);
            if (m.hasMatch())
                faults << QStringLiteral("%1 (report %2) reads %3").arg(name).arg(row.code).arg(m.captured(1));
        }
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QCOMPARE(faults, QStringList());
    }
};

QTEST_MAIN(TemplateFitTest)
#include "templatefit_test.moc"
