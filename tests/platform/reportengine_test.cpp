// The report engine without a database: a template laid out from fixture rows (golden text dump),
// totals summed in Decimal, keep-together and page numbering, the caller's parameter list, templates
// found without regard to case, and the PDF, workbook and text outputs.

#include "core/dates.h"
#include "core/decimal.h"
#include "platform/db/connectionsettings.h"
#include "platform/reporting/frmreportviewer.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reportoutput.h"
#include "platform/ui/form.h"
#include "support/fakemessages.h"
#include "support/golden.h"
#include "support/paintedtext.h"
#include "support/xlsxreader.h"

#include <QtTest>
#include <QAbstractButton>

#include <QImage>
#include <QTreeWidget>
#include <QScrollBar>
#include <QScrollArea>
#include <QLineEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>

using core::Decimal;
using namespace reporting;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/reports/") + name;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Rows of a fixture: JSON arrays of texts, typed by the template's columns.
db::Rowset rowsOf(const ReportTemplate &t, const QByteArray &json)
{
    QList<db::Column> columns;
    for (const ColumnSpec &c : t.source.columns)
        columns << db::Column{c.name, db::ColumnType::Raw};
    db::Rowset rows(columns);
    for (const QJsonValue &rv : QJsonDocument::fromJson(json).array()) {
        const QJsonArray a = rv.toArray();
        QVariantList row;
        for (int i = 0; i < t.source.columns.size(); ++i) {
            const QString text = a.at(i).toString();
            switch (t.source.columns.at(i).type) {
            case ColumnSpec::Type::Amount:
                row << QVariant::fromValue(*Decimal::parse(text));
                break;
            case ColumnSpec::Type::Number:
                row << text.toLongLong();
                break;
            case ColumnSpec::Type::Date:
                row << core::parseDateText(text).value_or(QDate());
                break;
            case ColumnSpec::Type::Text:
                row << text;
                break;
            }
        }
        rows.appendRow(row);
    }
    return rows;
}

QStringList stringsOf(const QByteArray &json)
{
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
        out << v.toString();
    return out;
}

ReportContext context()
{
    ReportContext c;
    c.companyName = QStringLiteral("ST. JUDE'S HOSPITAL");
    c.companyAddress = QStringLiteral("12 Rizal St., Poblacion, Cebu City");
    c.printDate = QDate(2025, 1, 16);
    c.currentPayrollDate = QDate(2025, 1, 15);
    return c;
}

std::shared_ptr<ReportDocument> openFixture(const QString &folder, const QStringList *values = nullptr,
                                            const ReportContext &company = context())
{
    ReportTemplate t = ReportTemplate::load(fixture(folder + QStringLiteral("/template.rpt")));
    db::Rowset rows = rowsOf(t, readFile(fixture(folder + QStringLiteral("/rows.json"))));
    const QStringList v = values ? *values : stringsOf(readFile(fixture(folder + QStringLiteral("/values.json"))));
    return ReportDocument::fromRows(std::move(t), std::move(rows), v, company);
}

// JSON written with ' for " (easier to read in a C++ string).
QByteArray templateJson(const QString &text)
{
    return QString(text).replace(QLatin1Char('\''), QLatin1Char('"')).toUtf8();
}

class RecordingSheet : public SheetWriter {
public:
    QMap<QPair<int, int>, QString> cells;
    bool closed = false;
    void text(int row, int column, const QString &value, bool bold) override
    {
        cells[{row, column}] = (bold ? QStringLiteral("b:") : QStringLiteral("t:")) + value;
    }
    void number(int row, int column, const Decimal &value, const QString &format) override
    {
        cells[{row, column}] = QStringLiteral("n:") + value.toString(2) + QLatin1Char('|') + format;
    }
    void date(int row, int column, const QDate &value, const QString &format) override
    {
        cells[{row, column}] = QStringLiteral("d:") + value.toString(Qt::ISODate) + QLatin1Char('|') + format;
    }
    void close() override { closed = true; }
};

// The grouped fixture's report with its employee name in a growing box `width` points wide (rows of
// `height` points, unless 0), after `change` has had the template's other changes.
std::shared_ptr<ReportDocument> growingNameReport(double width, int height,
                                                  const std::function<void(QJsonObject &)> &change = {})
{
    QJsonObject t = QJsonDocument::fromJson(readFile(fixture(QStringLiteral("grouped/TEMPLATE.RPT")))).object();
    if (change)
        change(t);
    QJsonObject bands = t.value("bands").toObject();
    QJsonObject detail = bands.value("detail").toObject();
    if (height > 0)
        detail.insert("height", height);
    QJsonArray items = detail.value("items").toArray();
    QJsonObject name = items.at(1).toObject();
    name.insert("w", width);
    name.insert("grow", true);
    items[1] = name;
    detail.insert("items", items);
    bands.insert("detail", detail);
    t.insert("bands", bands);
    ReportTemplate tpl = ReportTemplate::parse(QJsonDocument(t).toJson(), QStringLiteral("GROWING.RPT"));
    db::Rowset rows = rowsOf(tpl, readFile(fixture(QStringLiteral("grouped/rows.json"))));
    return ReportDocument::fromRows(std::move(tpl), std::move(rows), {}, context());
}

// The grouped fixture's report after `change`.
std::shared_ptr<ReportDocument> groupedVariant(const std::function<void(QJsonObject &)> &change)
{
    QJsonObject t = QJsonDocument::fromJson(readFile(fixture(QStringLiteral("grouped/TEMPLATE.RPT")))).object();
    change(t);
    ReportTemplate tpl = ReportTemplate::parse(QJsonDocument(t).toJson(), QStringLiteral("VARIANT.RPT"));
    db::Rowset rows = rowsOf(tpl, readFile(fixture(QStringLiteral("grouped/rows.json"))));
    return ReportDocument::fromRows(std::move(tpl), std::move(rows), {}, context());
}

// Sets keys of the template's department group.
void setGroup(QJsonObject &t, const QJsonObject &keys)
{
    QJsonArray groups = t.value("groups").toArray();
    QJsonObject group = groups.at(0).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        group.insert(it.key(), it.value());
    groups[0] = group;
    t.insert("groups", groups);
}

void setDetailHeight(QJsonObject &t, int height)
{
    QJsonObject bands = t.value("bands").toObject();
    QJsonObject detail = bands.value("detail").toObject();
    detail.insert("height", height);
    bands.insert("detail", detail);
    t.insert("bands", bands);
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT

private slots:
    // The whole layout of a grouped report: report header with the company fields, page headers,
    // department groups kept together, suppressed zeros, English long dates, group, page and report
    // totals, "page n of m" and a signatory shown because its parameter has a value.
    void groupedReportMatchesItsGoldenDump()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        compareGolden(doc->textDump(), fixture(QStringLiteral("grouped/expected.txt")));
    }

    // 0.10 summed in binary drifts; the totals are Decimal and equal the rows printed above them.
    void totalsAreExactAndEqualTheirRows()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        const QString dump = doc->textDump();
        QVERIFY2(dump.contains(QStringLiteral(" T 10,000.40\n")), "ADMINISTRATION total");
        QVERIFY2(dump.contains(QStringLiteral(" T 1,249,949.91\n")), "NURSING SERVICE total");
        QVERIFY2(dump.contains(QStringLiteral(" T 1,267,950.31\n")), "grand total");
        // Each group total equals the sum of the amounts of the rows printed above it.
        Decimal running;
        int groupTotals = 0;
        for (const ExportRow &row : doc->layout().exportRows) {
            Decimal amount;
            for (const ExportCell &cell : row.cells)
                if (cell.column == 3)
                    amount = cell.value.value<Decimal>();
            if (row.kind == ExportRow::Kind::Detail) {
                running += amount;
            } else if (row.kind == ExportRow::Kind::GroupTotal) {
                QCOMPARE(amount, running);
                running = Decimal();
                ++groupTotals;
            }
        }
        QCOMPARE(groupTotals, 3);
    }

    // The nursing department does not fit below administration: it starts page 2 whole, and every
    // page says which of how many it is.
    void groupKeptTogetherAndPagesNumbered()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        QCOMPARE(doc->pageCount(), 3);
        const auto &pages = doc->layout().pages;
        auto pageHas = [&](int p, const QString &text) {
            for (const LaidItem &it : pages.at(p).items)
                if (it.text == text)
                    return true;
            return false;
        };
        QVERIFY(pageHas(0, QStringLiteral("ADMINISTRATION")));
        QVERIFY(!pageHas(0, QStringLiteral("NURSING SERVICE")));
        QVERIFY(pageHas(1, QStringLiteral("NURSING SERVICE")));
        QVERIFY(pageHas(1, QStringLiteral("E017")) || pageHas(2, QStringLiteral("E017")));
        for (int p = 0; p < 3; ++p)
            QVERIFY(pageHas(p, QStringLiteral("Page %1 of 3").arg(p + 1)));
        // The group tree: one node per department, on the page of its header.
        QCOMPARE(doc->layout().tree.size(), 3);
        QCOMPARE(doc->layout().tree.at(1).label, QStringLiteral("NURSING SERVICE"));
        QCOMPARE(doc->layout().tree.at(1).page, 1);
    }

    // Every department on pages of its own, numbered from 1 within the department; a name too long
    // for its box wraps and pushes the next row down.
    void newPagesRestartedNumbersAndGrowingText()
    {
        // The fixture's template with every department on new pages numbered from 1, rows of
        // `height` and a name box 40 points wide that grows.
        auto variant = [](int height) {
            return growingNameReport(40, height, [](QJsonObject &t) {
                QJsonArray groups = t.value("groups").toArray();
                QJsonObject group = groups.at(0).toObject();
                group.insert("keepTogether", false);
                group.insert("newPage", true);
                group.insert("restartPageNumbers", true);
                groups[0] = group;
                t.insert("groups", groups);
            });
        };

        // Nursing takes two pages: "Page 1 of 2", "Page 2 of 2"; the others one each.
        const auto tall = variant(90);
        QStringList numbers;
        for (const LaidPage &page : tall->layout().pages)
            for (const LaidItem &it : page.items)
                if (it.text.startsWith(QLatin1String("Page ")))
                    numbers << it.text;
        QCOMPARE(numbers, (QStringList{"Page 1 of 1", "Page 1 of 2", "Page 2 of 2", "Page 1 of 1"}));

        // Rows of 12 points: the wrapped name is taller than its row, and the next row starts below it.
        const auto small = variant(12);
        double nameBottom = 0, nextTop = 0;
        for (const LaidItem &it : small->layout().pages.at(0).items) {
            if (it.text == QLatin1String("DELA CRUZ, JUAN P.")) {
                QVERIFY(it.wrap);
                QVERIFY2(it.rect.height() > 12, "the wrapped name is taller than one line");
                nameBottom = it.rect.bottom();
            }
            if (it.text == QLatin1String("E002"))
                nextTop = it.rect.top();
        }
        QVERIFY(nameBottom > 0);
        QVERIFY(nextTop >= nameBottom);
    }

    // A department that runs on to another page prints its heading again at the top of that page, above
    // its rows, when the group asks for it; the group tree and the workbook still hold it once.
    void continuedGroupRepeatsItsHeading_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("repeated") << true;
        QTest::newRow("not asked") << false;
    }
    void continuedGroupRepeatsItsHeading()
    {
        QFETCH(bool, repeat);
        const auto doc = groupedVariant([&](QJsonObject &t) {
            setGroup(t, {{"keepTogether", false}, {"repeatHeader", repeat}});
            setDetailHeight(t, 100);
        });
        const LaidReport &laid = doc->layout();
        QVERIFY(laid.pages.size() >= 3);
        int continued = 0;
        for (const LaidPage &page : laid.pages) {
            double heading = -1, firstNurse = -1;
            for (const LaidItem &it : page.items) {
                if (it.text == u"NURSING SERVICE")
                    heading = it.rect.top();
                if (firstNurse < 0 && QStringList{"E010", "E011", "E012", "E013", "E014", "E015", "E016", "E017"}
                                          .contains(it.text))
                    firstNurse = it.rect.top();
            }
            if (firstNurse < 0)
                continue;
            // A page with nursing rows shows the heading above them (its first page always).
            if (repeat || heading >= 0) {
                QVERIFY2(heading >= 0, "a page of nursing rows without its heading");
                QVERIFY(heading < firstNurse);
            }
            continued += heading >= 0 ? 1 : 0;
        }
        QVERIFY(repeat ? continued >= 2 : continued == 1);
        QCOMPARE(laid.tree.size(), 3);
        const auto headings = std::count_if(laid.exportRows.cbegin(), laid.exportRows.cend(), [](const ExportRow &r) {
            return r.kind == ExportRow::Kind::GroupHeader;
        });
        QCOMPARE(headings, 3);
    }

    // The totals at the end are never alone on the last page: when they do not fit under the last row,
    // the last row goes over with them; nor is a department's heading alone at a page's foot, or its
    // total alone at a page's top. Rows of every height from one line to a fifth of a page.
    void headingsAndTotalsKeepARow()
    {
        for (int height = 14; height <= 140; height += 3) {
            const auto doc = groupedVariant([&](QJsonObject &t) {
                setGroup(t, {{"keepTogether", false}, {"repeatHeader", true}});
                setDetailHeight(t, height);
            });
            const LaidPage &last = doc->layout().pages.last();
            QStringList texts;
            for (const LaidItem &it : last.items)
                texts << it.text;
            const QString where = QStringLiteral("rows of %1 points").arg(height);
            QVERIFY2(texts.contains(QStringLiteral("GRAND TOTAL")), qPrintable(where));
            QVERIFY2(texts.contains(QStringLiteral("E020")), qPrintable(where));
            // No department's heading stands at the foot of a page without a row of it under it.
            const QMap<QString, QString> firstOf{{"ADMINISTRATION", "E00"}, {"NURSING SERVICE", "E01"}, {"PHARMACY", "E02"}};
            for (const LaidPage &page : doc->layout().pages)
                for (const LaidItem &heading : page.items) {
                    if (!firstOf.contains(heading.text))
                        continue;
                    QVERIFY2(std::any_of(page.items.cbegin(), page.items.cend(), [&](const LaidItem &row) {
                                 return row.text.startsWith(firstOf.value(heading.text)) && row.rect.top() > heading.rect.top();
                             }),
                             qPrintable(where + QStringLiteral(": ") + heading.text + QStringLiteral(" alone")));
                }
            // Nor a department's total at the top of one without a row above it.
            for (const LaidPage &page : doc->layout().pages)
                for (const LaidItem &total : page.items)
                    if (total.text == u"Department total")
                        QVERIFY2(std::any_of(page.items.cbegin(), page.items.cend(), [&](const LaidItem &row) {
                                     return row.text.startsWith(u"E0") && row.rect.top() < total.rect.top();
                                 }),
                                 qPrintable(where + QStringLiteral(": a total alone")));
            // Every row is printed once.
            int rows = 0;
            for (const LaidPage &page : doc->layout().pages)
                for (const LaidItem &it : page.items)
                    rows += QRegularExpression(QStringLiteral("^E0\\d\\d$")).match(it.text).hasMatch() ? 1 : 0;
            QCOMPARE(rows, doc->rows().size());
        }
    }

    // Signatories a site leaves empty, at the foot of the report's totals, hold no room: the grand
    // total and the last rows go where they go without them (not one row and the total alone on a
    // page of their own while the page before has room), at every row height.
    void hiddenItemsAtTheFootOfABandHoldNoRoom()
    {
        const auto setFooter = [](QJsonObject &t, bool signatories) {
            QJsonObject bands = t.value("bands").toObject();
            QJsonObject footer = bands.value("reportFooter").toObject();
            QJsonArray items;
            for (const QJsonValue &v : footer.value("items").toArray())
                if (!v.toObject().contains("param"))
                    items << v;
            footer.insert("height", 20);
            if (signatories) {
                // Two rows of signatories under the total, their parameters empty.
                footer.insert("height", 130);
                for (int y : {40, 62, 106})
                    items << QJsonObject{{"param", 3}, {"visibleWhen", QJsonObject{{"param", 3}}}, {"x", 0}, {"y", y},
                                         {"w", 200}, {"h", 10}};
            }
            footer.insert("items", items);
            bands.insert("reportFooter", footer);
            t.insert("bands", bands);
        };
        const auto placeOf = [](const ReportDocument &doc, const QString &text) {
            for (int p = 0; p < doc.layout().pages.size(); ++p)
                for (const LaidItem &it : doc.layout().pages.at(p).items)
                    if (it.text == text)
                        return QStringLiteral("page %1 at %2").arg(p + 1).arg(it.rect.top());
            return QString();
        };
        for (int height = 14; height <= 60; height += 2) {
            const auto plain = groupedVariant([&](QJsonObject &t) {
                setDetailHeight(t, height);
                setFooter(t, false);
            });
            const auto signed_ = groupedVariant([&](QJsonObject &t) {
                setDetailHeight(t, height);
                setFooter(t, true);
            });
            const QString where = QStringLiteral("rows of %1 points").arg(height);
            QVERIFY2(!placeOf(*plain, QStringLiteral("GRAND TOTAL")).isEmpty(), qPrintable(where));
            for (const QString &text : {QStringLiteral("GRAND TOTAL"), QStringLiteral("E020"), QStringLiteral("E017")})
                QVERIFY2(placeOf(*signed_, text) == placeOf(*plain, text),
                         qPrintable(where + u' ' + text + u' ' + placeOf(*signed_, text) + QStringLiteral(" instead of ")
                                    + placeOf(*plain, text)));
            QCOMPARE(signed_->pageCount(), plain->pageCount());
        }
    }

    // A name that its box holds on one line, as it is painted, takes one line: no empty line is left
    // under it. The box is as wide as the painted name and two points.
    void growingTextTakesTheLinesItIsPaintedIn()
    {
        const QString text = QStringLiteral("DELA CRUZ, JUAN P.");
        // The fixture's page font: DejaVu Sans, 8 points; the name's box is 12 points high.
        const double painted = PaintedText(FontSpec{QStringLiteral("DejaVu Sans"), 8, false, false}).advance(text);
        const auto doc = growingNameReport(std::ceil(painted) + 2, 0);
        bool found = false;
        for (const LaidItem &it : doc->layout().pages.at(0).items)
            if (it.text == text) {
                found = true;
                QCOMPARE(it.rect.height(), 12.0);
            }
        QVERIFY(found);
    }

    void parameterLists_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("signatory");
        QTest::newRow("none") << 0 << "" << "" << false;
        QTest::newRow("three") << 3 << "V1" << "V2" << true;
        QTest::newRow("thirty") << 30 << "V1" << "V2" << true;
        QTest::newRow("thirty-one") << 31 << "V1" << "V2" << true;
        QTest::newRow("two, the third field keeps no value") << 2 << "V1" << "V2" << false;
    }

    // A caller's list fills the first fields in order; surplus values go nowhere; an empty list
    // touches none.
    void parameterLists()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QString, period);
        QFETCH(bool, signatory);
        QStringList values;
        for (int i = 1; i <= count; ++i)
            values << QStringLiteral("V%1").arg(i);
        const auto doc = openFixture(QStringLiteral("grouped"), &values);
        const auto &items = doc->layout().pages.at(0).items;
        // The report header's third line is parameter 1; the page header's first item parameter 2.
        auto textAt = [&](int x, int y) {
            for (const LaidItem &it : items)
                if (qRound(it.rect.left()) == x && qRound(it.rect.top()) == y && it.kind == LaidItem::Kind::Text)
                    return it.text;
            return QString();
        };
        QCOMPARE(textAt(36, 62), title);
        QCOMPARE(textAt(36, 76), period);
        bool signatoryShown = false;
        for (const LaidItem &it : doc->layout().pages.last().items)
            signatoryShown = signatoryShown || it.text == QLatin1String("V3");
        QCOMPARE(signatoryShown, signatory);
        for (const LaidPage &page : doc->layout().pages)
            for (const LaidItem &it : page.items)
                QVERIFY2(it.text != QLatin1String("V4") && it.text != QLatin1String("V31"), "a surplus value was printed");
    }

    // The company name is printed as it is, apostrophe included.
    void companyNameWithApostrophe()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        QVERIFY(doc->textDump().contains(QStringLiteral("36 36 T ST. JUDE'S HOSPITAL\n")));
    }

    // A blank typed before or after the company name or address (the profile keeps them as typed)
    // does not head the report: the heading is what the name and address without them give.
    void companyHeadingWithoutItsBlanks()
    {
        ReportContext padded = context();
        padded.companyName += QStringLiteral("  ");
        padded.companyAddress = QStringLiteral(" ") + padded.companyAddress + QStringLiteral(" ");
        const QString dump = openFixture(QStringLiteral("grouped"), nullptr, padded)->textDump();
        QVERIFY(dump.contains(QStringLiteral("36 36 T ST. JUDE'S HOSPITAL\n")));
        QCOMPARE(dump, openFixture(QStringLiteral("grouped"))->textDump());
    }

    void templatesAreFoundWithoutRegardToCase()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("PayrollJournal.Rpt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("REPORTS")));
        QFile g(dir.filePath(QStringLiteral("REPORTS/PAYSLIP.RPT")));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.close();
        QCOMPARE(findTemplateFile(dir.path(), QStringLiteral("PAYROLLJOURNAL.RPT")), f.fileName());
        QCOMPARE(findTemplateFile(dir.path(), QStringLiteral("payrolljournal.rpt")), f.fileName());
        QVERIFY(findTemplateFile(dir.path(), QStringLiteral("PAYROLLJOURNAL2.RPT")).isEmpty());
        QCOMPARE(resolveTemplatePath(dir.path() + QStringLiteral("\\Reports\\Payslip.rpt")), g.fileName());
        // A missing template is a message naming it, not a crash.
        try {
            ReportTemplate::load(dir.path() + QStringLiteral("/REPORTS/NOSUCH.RPT"));
            QFAIL("a missing template was loaded");
        } catch (const ReportError &e) {
            QVERIFY(e.text().contains(QStringLiteral("NOSUCH.RPT")));
        }
    }

    void invalidTemplatesAreRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        const QByteArray base = templateJson("'format': 1, 'source': { 'select': 'SELECT A FROM T', 'columns': [ { 'name': 'A' } ] }");
        QTest::newRow("not json") << QByteArray("{") << "";
        QTest::newRow("two statements")
            << templateJson("{'format': 1, 'source': { 'select': 'SELECT A FROM T; DELETE FROM T', 'columns': [ { 'name': 'A' } ] }}")
            << "more than one statement";
        QTest::newRow("not a select")
            << templateJson("{'format': 1, 'source': { 'select': 'DELETE FROM T', 'columns': [ { 'name': 'A' } ] }}")
            << "not one SELECT";
        QTest::newRow("column name with SQL")
            << templateJson("{'format': 1, 'source': { 'select': 'SELECT A FROM T', 'columns': [ { 'name': 'A) x; --' } ] }}")
            << "is not a column name";
        QTest::newRow("item on an unknown column")
            << ("{" + base + templateJson(", 'bands': { 'detail': { 'height': 10, 'items': [ { 'field': 'B' } ] } } }"))
            << "\"B\"";
        QTest::newRow("scope on an unknown column")
            << templateJson("{'format': 1, 'source': { 'select': 'SELECT A FROM T', 'columns': [ { 'name': 'A' } ], 'scope': { 'group': 'G' } }}")
            << "\"G\"";
    }

    void invalidTemplatesAreRefusedByName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        try {
            ReportTemplate::parse(json, QStringLiteral("BROKEN.RPT"));
            QFAIL("an invalid template was accepted");
        } catch (const ReportError &e) {
            QVERIFY2(e.text().startsWith(QStringLiteral("The report template BROKEN.RPT is not valid")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
        }
    }

    void pageSizes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("letter") << "Letter" << "portrait" << QSizeF(612, 792);
        QTest::newRow("legal landscape") << "Legal" << "landscape" << QSizeF(1008, 612);
        QTest::newRow("8.5 x 13") << "Folio" << "portrait" << QSizeF(612, 936);
        QTest::newRow("A4") << "A4" << "portrait" << QSizeF(595, 842);
    }

    void pageSizes()
    {
        QFETCH(QString, size);
        QFETCH(QString, orientation);
        QFETCH(QSizeF, points);
        const QByteArray text = templateJson(QStringLiteral("{'format': 1, 'page': { 'size': '%1', 'orientation': '%2' },"
                                                    " 'source': { 'select': 'SELECT A FROM T', 'columns': [ { 'name': 'A' } ] }}")
                                         .arg(size, orientation));
        const QSizeF s = ReportTemplate::parse(text, QStringLiteral("X.RPT")).page.pageSize();
        QCOMPARE(qRound(s.width()), qRound(points.width()));
        QCOMPARE(qRound(s.height()), qRound(points.height()));
    }

    // The PDF has the laid-out number of pages (the fonts embedded, so it reads the same anywhere).
    void pdfHasEveryPage()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.pdf"));
        writePdf(doc->layout(), path, QStringLiteral("PAYROLL REGISTER"));
        const QByteArray pdf = readFile(path);
        QVERIFY(pdf.startsWith("%PDF"));
        const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(QString::fromLatin1(pdf).count(page), 3);
        QVERIFY(pdf.contains("/FontFile2"));
    }

    // Header row from the page header's labels, numbers as numbers, dates as dates, a row per group
    // total and the report total.
    void workbookCells()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        RecordingSheet sheet;
        writeWorkbook(doc->layout(), sheet);
        QVERIFY(sheet.closed);
        const QString num = QStringLiteral("|#,##0.00");
        QCOMPARE(sheet.cells.value({0, 0}), QStringLiteral("b:Employee"));
        QCOMPARE(sheet.cells.value({0, 1}), QStringLiteral("b:Name"));
        QCOMPARE(sheet.cells.value({0, 2}), QStringLiteral("b:Date"));
        QCOMPARE(sheet.cells.value({0, 3}), QStringLiteral("b:Amount"));
        // Each department's heading, as on the page, before its rows.
        QCOMPARE(sheet.cells.value({1, 0}), QStringLiteral("b:ADMINISTRATION"));
        QCOMPARE(sheet.cells.value({2, 0}), QStringLiteral("t:E001"));
        QCOMPARE(sheet.cells.value({2, 2}), QStringLiteral("d:2025-01-15|MMMM dd, yyyy"));
        QCOMPARE(sheet.cells.value({2, 3}), QStringLiteral("n:10000.10") + num);
        QVERIFY2(!sheet.cells.contains({4, 3}), "a suppressed zero is no cell");
        // After the four administration rows, its total row, then the next department's heading.
        QCOMPARE(sheet.cells.value({6, 0}), QStringLiteral("b:Department total"));
        QCOMPARE(sheet.cells.value({6, 3}), QStringLiteral("n:10000.40") + num);
        QCOMPARE(sheet.cells.value({7, 0}), QStringLiteral("b:NURSING SERVICE"));
        QCOMPARE(sheet.cells.value({20, 0}), QStringLiteral("b:GRAND TOTAL"));
        QCOMPARE(sheet.cells.value({20, 3}), QStringLiteral("n:1267950.31") + num);
    }

    // A long report in the viewer: page 1 is shown before the other pages are laid out, and the pages
    // laid out behind it are those of the whole layout, "page n of m" included.
    void viewerShowsPageOneFirst()
    {
        const ReportTemplate t = ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT Empnum FROM tbcMaster\", \"columns\": [{\"name\": \"Empnum\"}]},"
            " \"bands\": {\"detail\": {\"height\": 12, \"items\": [{\"field\": \"Empnum\", \"x\": 0, \"y\": 0, \"w\": 60, \"h\": 10}]},"
            " \"pageFooter\": {\"height\": 14, \"items\": [{\"page\": \"Page {n} of {m}\", \"x\": 0, \"y\": 0, \"w\": 100, \"h\": 12}]}}}",
            QStringLiteral("LONG.RPT"));
        db::Rowset rows({db::Column{QStringLiteral("Empnum"), db::ColumnType::Text}});
        for (int i = 0; i < 5000; ++i)
            rows.appendRow({QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0'))});
        const auto doc = ReportDocument::fromRows(t, rows, {}, {});
        frmReportViewer viewer(doc);
        QVERIFY(!doc->layoutDone());
        QVERIFY(doc->pagesComplete() >= 1);
        QImage page1(viewer.size(), QImage::Format_ARGB32);
        viewer.render(&page1);
        QTRY_VERIFY(doc->layoutDone());
        const LaidReport whole = layoutReport(t, rows, {}, {});
        QVERIFY(whole.pages.size() > 50);
        QCOMPARE(doc->pageCount(), static_cast<int>(whole.pages.size()));
        QCOMPARE(textDump(doc->layout()), textDump(whole));
    }

    // The viewer by the clerk's keys: the page width is fitted again once the employee list takes its
    // part of the window (nothing of the page cut off at the right), PgDn and PgUp in the page box
    // turn the pages, scrolling past a page's end goes on to the next one with the page box
    // following, and moving in the employee list by the arrow keys moves the report.
    void viewerKeysAndPageWidth()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        QCOMPARE(doc->pageCount(), 3);
        frmReportViewer viewer(doc);
        viewer.resize(1000, 700);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto *scroll = viewer.findChild<QScrollArea *>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->widget()->width() <= scroll->viewport()->width());
        const int room = scroll->viewport()->width();
        // The list appears once the report is laid out, and takes its part of the window.
        viewer.setShowGroupTree(true);
        QVERIFY(viewer.groupTreeShown());
        QTRY_VERIFY(scroll->viewport()->width() < room);
        QTRY_VERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("page %1 in %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
        QVERIFY(scroll->widget()->width() > scroll->viewport()->width() * 3 / 4);

        auto *box = viewer.findChild<QLineEdit *>(QStringLiteral("pageBox"));
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(box->text(), QStringLiteral("2"));
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(viewer.currentPage(), 0);
        QCOMPARE(box->text(), QStringLiteral("1"));

        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        for (int i = 0; i < 100 && viewer.currentPage() == 0; ++i)
            QTest::keyClick(scroll, Qt::Key_PageDown);
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(box->text(), QStringLiteral("2"));
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        QTest::keyClick(scroll, Qt::Key_PageUp);
        QCOMPARE(viewer.currentPage(), 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());

        auto *tree = viewer.findChild<QTreeWidget *>(QStringLiteral("groupTree"));
        QVERIFY(tree);
        tree->setFocus(Qt::OtherFocusReason);
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("NURSING SERVICE"));
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(box->text(), QStringLiteral("2"));
    }

    // The viewer's buttons by keys: Tab reaches them, and Enter on a focused button presses it as
    // Space does (Enter on "Next page" used to do nothing).
    void viewerButtonsTakeEnter()
    {
        ui::installAccessKeys();
        const auto doc = openFixture(QStringLiteral("grouped"));
        QCOMPARE(doc->pageCount(), 3);
        frmReportViewer viewer(doc);
        viewer.resize(1000, 700);
        viewer.show();
        viewer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        auto *box = viewer.findChild<QLineEdit *>(QStringLiteral("pageBox"));
        QVERIFY(box);
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QAbstractButton *next = nullptr;
        for (int i = 0; i < 10 && !next; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            if (button && button->text() == u">")
                next = button;
        }
        QVERIFY(next);
        QTest::keyClick(next, Qt::Key_Return);
        QCOMPARE(viewer.currentPage(), 1);
        QTest::keyClick(next, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(viewer.currentPage(), 2);
        QCOMPARE(box->text(), QStringLiteral("3"));
    }

    // Every label of every template fits its box at its font, and no two labels of a band run into each
    // other: nothing printed is clipped or reads as one word with its neighbour.
    void labelsFitAndKeepApart()
    {
        QStringList faults;
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            QList<const Band *> bands{&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter};
            for (const Group &g : t.groups)
                bands << &g.header << &g.footer;
            for (const Band *band : std::as_const(bands)) {
                // Each label as wide as its text, as high as its box.
                QList<PlacedText> labels;
                for (const Item &it : band->items) {
                    if (it.kind != Item::Kind::Text || it.text.isEmpty() || it.grow)
                        continue;
                    const double width = PaintedText(it.font).width(it.text);
                    checkFitsItsBox(name, it.text, width, it.rect.width(), faults);
                    const double left = PaintedText::left(it.rect, it.align, width);
                    labels << PlacedText{it.text, QRectF(left, it.rect.top(), width, it.rect.height()),
                                         it.visibleWhen.field};
                }
                checkKeptApart(name, labels, faults);
            }
        }
        for (const QString &fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QCOMPARE(faults.size(), 0);
    }

    // A page header line that prints captions beside their values (the employer's numbers under a
    // remittance report's title) is no heading of the columns: in every template's workbook each such
    // caption stands in a cell with the values printed after it, and the column headings hold none of
    // them.
    void workbookKeepsTheCaptionsWithTheirValues()
    {
        const QDir folder(QStringLiteral(PAYROLL_SOURCE_DIR "/reports"));
        int lines = 0;
        for (const QString &name : folder.entryList(QDir::Files)) {
            const ReportTemplate t = ReportTemplate::load(folder.filePath(name));
            QMap<int, QList<Item>> byLine;
            for (const Item &it : t.pageHeader.items)
                if (it.kind == Item::Kind::Text || it.kind == Item::Kind::Param)
                    byLine[qRound(it.rect.top())] << it;
            QStringList expected, captions;
            QStringList values;
            for (int p = 1; p <= t.parameters.size(); ++p)
                values << QStringLiteral("V%1").arg(p);
            for (QList<Item> line : std::as_const(byLine)) {
                std::sort(line.begin(), line.end(), [](const Item &a, const Item &b) { return a.rect.left() < b.rect.left(); });
                const bool mixed = std::any_of(line.cbegin(), line.cend(), [](const Item &i) { return i.kind == Item::Kind::Param; })
                                   && std::any_of(line.cbegin(), line.cend(), [](const Item &i) { return i.kind == Item::Kind::Text; });
                if (!mixed || line.first().kind != Item::Kind::Text)
                    continue;
                ++lines;
                for (const Item &it : line) {
                    if (it.kind == Item::Kind::Text) {
                        expected << it.text;
                        captions << it.text;
                    } else {
                        expected.last() += QLatin1Char(' ') + values.value(it.param - 1);
                    }
                }
            }
            if (expected.isEmpty())
                continue;
            db::Rowset rows(QList<db::Column>{});
            const LaidReport laid = layoutReport(t, rows, values, context());
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("report.xlsx"));
            writeWorkbook(laid, path);
            const Sheet sheet = readSheet(path);
            QCOMPARE(sheet.error, QString());
            QStringList cells;
            for (const SheetCell &cell : sheet.cells)
                cells << cell.text;
            for (const QString &e : std::as_const(expected))
                QVERIFY2(cells.contains(e), qPrintable(name + QStringLiteral(": no cell \"") + e + QStringLiteral("\" in ") + cells.join(u'|')));
            for (const QString &label : laid.headerLabels)
                for (const QString &caption : std::as_const(captions))
                    QVERIFY2(!label.contains(caption), qPrintable(name + QStringLiteral(": heading \"") + label + u'"'));
        }
        QVERIFY(lines > 0);
    }

    // Yes in the viewer of a report without a preset workbook writes it into the reports folder beside
    // the databases the program was started on, and says where.
    void viewerWorkbookGoesBesideTheData()
    {
        QTemporaryDir data;
        db::ConnectionSettings started;
        started.dataDir = data.path();
        db::setSessionSettings(started);
        const auto doc = openFixture(QStringLiteral("grouped"));
        frmReportViewer viewer(doc);
        const QString file = QDir(data.path()).filePath(QStringLiteral("Reports/template.xlsx"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Do you wish to export to Excel file?"), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Export to EXCEL file"), ui::vbYes);
            messages.expect(QStringLiteral("Finish Exporting to ") + QDir::toNativeSeparators(file), ui::vbInformation,
                            QStringLiteral("Payroll Message"));
            viewer.exportReport();
        }
        db::setSessionSettings(db::ConnectionSettings::defaults());
        QVERIFY(QFile::exists(file));
    }

    // Export's file dialog, Excel declined, opens in that same reports folder beside the data (made
    // when it is not there yet), never in the folder the program was started from.
    void viewerSaveDialogOpensBesideTheData()
    {
        QTemporaryDir data;
        db::ConnectionSettings started;
        started.dataDir = data.path();
        db::setSessionSettings(started);
        const auto doc = openFixture(QStringLiteral("grouped"));
        frmReportViewer viewer(doc);
        QString proposed;
        viewer.chooseSaveFile = [&](const QString &suggested) {
            proposed = suggested;
            return QString();
        };
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Do you wish to export to Excel file?"), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Export to EXCEL file"), ui::vbNo);
            viewer.exportReport();
        }
        db::setSessionSettings(db::ConnectionSettings::defaults());
        const QString folder = QDir(data.path()).filePath(QStringLiteral("Reports"));
        QCOMPARE(proposed, QDir(folder).filePath(QStringLiteral("template.pdf")));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // The workbook as a spreadsheet program reads it: compressed parts, the page header's labels and
    // the group headings in bold, and every figure and date of a row showing what the page prints.
    void workbookFileShowsThePage()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("register.xlsx"));
        writeWorkbook(doc->layout(), path);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("register.xlsx")});
        checkWorkbookShowsThePage(doc->layout(), path);
        if (QTest::currentTestFailed())
            return;
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.cell(1, 0).text, QStringLiteral("ADMINISTRATION"));
        QCOMPARE(sheet.cell(20, 3).shown(), QStringLiteral("1,267,950.31"));
        QCOMPARE(sheet.cell(20, 3).number, 1267950.31);
    }

    // An amount is the double nearest to it (a spreadsheet reads 809.44 back, not 809.4400000000001),
    // shown with its format; a date is its day number; text keeps its letters and markup characters;
    // an earlier file is replaced whole.
    void workbookAmountsAreTheirDecimals()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("amounts.xlsx"));
        for (const char *amount : {"1.10", "809.44"}) {
            XlsxSheetWriter writer(path);
            writer.text(0, 0, QStringLiteral("Pe\u00F1a & Sons <A>"), true);
            writer.number(1, 0, *Decimal::parse(QString::fromLatin1(amount)), QStringLiteral("#,##0.00"));
            writer.number(1, 1, *Decimal::parse(u"-0.0125"), QStringLiteral("0.0000"));
            writer.number(1, 3, *Decimal::parse(u"1234567890123.45"), QStringLiteral("#,##0.00"));
            writer.date(1, 2, QDate(2025, 3, 15), QStringLiteral("MM/dd/yyyy"));
            writer.close();
        }
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.error, QString());
        QCOMPARE(sheet.cell(0, 0).text, QStringLiteral("Pe\u00F1a & Sons <A>"));
        QVERIFY(sheet.cell(0, 0).bold);
        QCOMPARE(sheet.cell(1, 0).number, 809.44);
        QCOMPARE(sheet.cell(1, 0).format, QStringLiteral("#,##0.00"));
        QCOMPARE(sheet.cell(1, 1).number, -0.0125);
        QCOMPARE(sheet.cell(1, 1).shown(), QStringLiteral("-0.0125"));
        QCOMPARE(sheet.cell(1, 3).shown(), QStringLiteral("1,234,567,890,123.45")); // fifteen digits, as many as a spreadsheet shows
        QCOMPARE(sheet.cell(1, 2).number, 45731.0);
        QCOMPARE(sheet.cell(1, 2).format, QStringLiteral("mm/dd/yyyy"));
        QCOMPARE(sheet.cell(1, 2).shown(), QStringLiteral("03/15/2025"));
        QVERIFY(!sheet.cell(1, 0).bold);
    }

    // The file holds each amount as its decimal text, to the centavo: not the 16 digits of its nearest
    // double, which for amounts such as these are not the amount (618692.3100000001). So do a
    // report's totals, summed in Decimal from rows whose binary sum drifts.
    void workbookStoresEachAmountAsItsDecimals_data()
    {
        QTest::addColumn<QString>("amount");
        for (const char *amount : {"618692.31", "-618692.31", "700000.07", "99999999999.99", "1267950.31", "0.1",
                                   "-0.0125"})
            QTest::newRow(amount) << QString::fromLatin1(amount);
    }
    void workbookStoresEachAmountAsItsDecimals()
    {
        QFETCH(QString, amount);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("amounts.xlsx"));
        XlsxSheetWriter writer(path);
        writer.text(0, 0, QStringLiteral("AMOUNT"), true);
        writer.number(1, 0, *Decimal::parse(amount), QStringLiteral("#,##0.00"));
        writer.number(1, 1, *Decimal::parse(amount), QStringLiteral("#,##0.00"));
        writer.date(1, 2, QDate(2025, 3, 15), QStringLiteral("MM/dd/yyyy"));
        writer.close();
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.error, QString());
        QCOMPARE(sheet.stored, QStringList());
        QCOMPARE(sheet.cell(0, 0).text, QStringLiteral("AMOUNT"));
        for (int column : {0, 1})
            QCOMPARE(sheet.cell(1, column).stored, amount);
        QCOMPARE(sheet.cell(1, 2).stored, QStringLiteral("45731"));
    }
    void workbookTotalsAreTheirCentavos()
    {
        const ReportTemplate t = ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT Amount FROM tbcMaster\", \"columns\": [{\"name\": \"Amount\","
            " \"type\": \"amount\"}]}, \"bands\": {\"pageHeader\": {\"height\": 12, \"items\": [{\"text\": \"NET PAY\", \"x\": 0,"
            " \"y\": 0, \"w\": 80, \"h\": 10, \"align\": \"right\"}]}, \"detail\": {\"height\": 12, \"items\": [{\"field\":"
            " \"Amount\", \"x\": 0, \"y\": 0, \"w\": 80, \"h\": 10, \"align\": \"right\"}]}, \"reportFooter\": {\"height\": 12,"
            " \"items\": [{\"total\": \"Amount\", \"over\": \"report\", \"x\": 0, \"y\": 0, \"w\": 80, \"h\": 10, \"align\":"
            " \"right\"}]}}}",
            QStringLiteral("TOTALS.RPT"));
        db::Rowset rows({db::Column{QStringLiteral("Amount"), db::ColumnType::Numeric}});
        // 618,692.31 in ten rows of 61,869.22 and two of centavos: their sum in binary is 618692.3099999998.
        double binary = 0;
        QStringList amounts(10, QStringLiteral("61869.22"));
        amounts << QStringLiteral("0.10") << QStringLiteral("0.01");
        for (const QString &amount : std::as_const(amounts)) {
            rows.appendRow({QVariant::fromValue(*Decimal::parse(amount))});
            binary += amount.toDouble();
        }
        QVERIFY(QString::number(binary, 'g', 16) != QLatin1String("618692.31"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("totals.xlsx"));
        const LaidReport laid = layoutReport(t, rows, {}, {});
        writeWorkbook(laid, path);
        checkWorkbookShowsThePage(laid, path);
        QCOMPARE(readSheet(path).cell(rows.size() + 1, 0).stored, QStringLiteral("618692.31"));
    }

    // A workbook that cannot be written says so and leaves nothing behind.
    void workbookInAFolderThatIsNotThere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/register.xlsx"));
        QVERIFY_THROWS_EXCEPTION(ReportError, [&] {
            XlsxSheetWriter writer(path);
            writer.close();
        }());
        QVERIFY(!QFile::exists(path));
    }

    // A cell beyond the sheet's last row or column refuses the export, naming the limit, and an earlier
    // file stays whole: a workbook cut short is never written as if it held the report. The last row
    // and column are written.
    void workbookBeyondTheSheetIsRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("last row and column") << 1048575 << 16383 << QString();
        QTest::newRow("a row too many") << 1048576 << 0 << QStringLiteral("more rows than a spreadsheet holds (1,048,576)");
        QTest::newRow("a column too many") << 0 << 16384 << QStringLiteral("more columns than a spreadsheet holds (16,384)");
    }
    void workbookBeyondTheSheetIsRefused()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.xlsx"));
        {
            XlsxSheetWriter earlier(path);
            earlier.text(0, 0, QStringLiteral("earlier"), false);
            earlier.close();
        }
        const auto write = [&](auto cell) {
            XlsxSheetWriter writer(path);
            writer.text(0, 0, QStringLiteral("later"), false);
            cell(writer);
            writer.close();
        };
        // Each kind of cell with what a spreadsheet shows of it.
        const QList<std::pair<std::function<void(XlsxSheetWriter &)>, QString>> cells{
            {[&](XlsxSheetWriter &w) { w.text(row, column, QStringLiteral("x"), false); }, QStringLiteral("x")},
            {[&](XlsxSheetWriter &w) { w.number(row, column, *Decimal::parse(u"1234.50"), QStringLiteral("#,##0.00")); },
             QStringLiteral("1,234.50")},
            {[&](XlsxSheetWriter &w) { w.date(row, column, QDate(2025, 1, 15), QStringLiteral("MM/dd/yyyy")); },
             QStringLiteral("01/15/2025")}};
        for (const auto &[cell, shown] : cells) {
            if (refusal.isEmpty()) {
                write(cell);
                const Sheet sheet = readSheet(path);
                QCOMPARE(sheet.cell(0, 0).text, QStringLiteral("later"));
                QCOMPARE(sheet.cell(row, column).shown(), shown);
                continue;
            }
            try {
                write(cell);
                QFAIL("a cell beyond the sheet was left out");
            } catch (const ReportError &e) {
                QVERIFY2(e.text().contains(refusal), qPrintable(e.text()));
            }
            QCOMPARE(readSheet(path).cell(0, 0).text, QStringLiteral("earlier"));
        }
    }

    // Detail rows as lines in Latin-1 with CR LF; "Peña" is one byte 0xD1; the blank the clean-up
    // removes is written only when asked.
    void textExport()
    {
        const auto doc = openFixture(QStringLiteral("grouped"));
        const QByteArray plain = textBytes(doc->layout());
        const QList<QByteArray> lines = plain.split('\n');
        QCOMPARE(lines.size(), 14); // 13 rows and the end after the last CR LF
        QCOMPARE(lines.at(0), QByteArray("E001DELA CRUZ, JUAN P.January 15, 202510,000.10\r"));
        QCOMPARE(lines.at(3), QByteArray("E004PE\xD1" "A, ROSARIOJanuary 15, 20250.20\r"));
        QCOMPARE(lines.at(2), QByteArray("E003REYES, PEDROJanuary 15, 2025\r"));
        QVERIFY(textBytes(doc->layout(), true).startsWith(" E001DELA CRUZ"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        writeText(doc->layout(), path);
        QCOMPARE(readFile(path), plain);
    }

    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const auto d = [](const char *t) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(t))); };
        QTest::newRow("grouped") << d("1234567.005") << "#,##0.00" << "1,234,567.01";
        QTest::newRow("plain") << d("1234.5") << "0.00" << "1234.50";
        QTest::newRow("negative") << d("-0.005") << "#,##0.00" << "-0.01";
        QTest::newRow("whole") << QVariant(qint64(12345)) << "#,##0" << "12,345";
        QTest::newRow("date") << QVariant(QDate(2025, 2, 3)) << "MM/dd/yyyy" << "02/03/2025";
        QTest::newRow("long date") << QVariant(QDate(2025, 12, 31)) << "MMMM dd, yyyy" << "December 31, 2025";
        QTest::newRow("no date") << QVariant(QDate()) << "MM/dd/yyyy" << "";
    }

    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Month names are English whatever the machine's locale.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::Filipino));
        QCOMPARE(formatValue(value, format), expected);
        QLocale::setDefault(saved);
    }
};

QTEST_MAIN(ReportEngineTest)
#include "reportengine_test.moc"
