#include "database/schema/demodata.h"

#include "database/payroll/employeehalf.h"
#include "database/payroll/longevity.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/registerall.h"
#include "platform/db/batchinsert.h"
#include "platform/db/connectionsettings.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "core/textlengths.h"
#include "core/timekeepingformulas.h"

#include <QDir>
#include <QBuffer>
#include <QHash>
#include <QLocale>
#include <QImage>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace database {

namespace {

using core::Decimal;

Decimal amount(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

Decimal pesos(int value)
{
    return Decimal::fromInt(value);
}

// The pseudo-random source of the demo: a fixed seed, and draws made from the raw 32-bit output so
// that every standard library gives the same hospital.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_engine(seed) {}

    // A whole number in [low, high].
    int between(int low, int high)
    {
        const auto span = static_cast<std::uint32_t>(high - low + 1);
        return low + static_cast<int>(static_cast<std::uint32_t>(m_engine()) % span);
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    QDate dateBetween(const QDate &first, const QDate &last)
    {
        if (last <= first)
            return first;
        return first.addDays(between(0, static_cast<int>(first.daysTo(last))));
    }
    QString digits(int count)
    {
        QString text;
        text.reserve(count);
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + between(0, 9));
        return text;
    }
    template <typename T>
    const T &pick(const std::vector<T> &items)
    {
        return items.at(static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1)));
    }
    template <typename T>
    void shuffle(std::vector<T> &items)
    {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
            std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(between(0, i))]);
    }

private:
    std::mt19937 m_engine;
};

// ---------------------------------------------------------------------------------------------
// The hospital's organisation.

struct SectionDef {
    const char *code;
    const char *description;
};

struct PositionDef {
    const char *code;
    const char *description;
    int grade;
    int weight;    // how often the position is filled among the department's staff
    bool licensed; // holds a professional licence (PRC number)
    bool head;     // the department head
};

struct DepartmentDef {
    const char *code;
    const char *description;
    int weight; // share of the staff
    std::vector<SectionDef> sections;
    std::vector<PositionDef> positions;
};

// The ward whose working days are kept on the working-days sheet.
constexpr const char *kSheetWard = "NUR-MSW";

const std::vector<DepartmentDef> &departments()
{
    static const std::vector<DepartmentDef> list = {
        {"ADM", "Administration", 8,
         {{"ADM-HR", "Human Resource Management"}, {"ADM-REC", "Medical Records"}, {"ADM-SUP", "Supply and Property"}},
         {{"ADMOFF5", "Administrative Officer V", 15, 0, false, true},
          {"ADMOFF2", "Administrative Officer", 10, 2, false, false},
          {"ADMAST2", "Administrative Assistant II", 8, 3, false, false},
          {"ADMAIDE4", "Administrative Aide IV", 4, 3, false, false},
          {"RECOFF1", "Medical Records Officer I", 9, 1, false, false},
          {"DRIVER1", "Driver I", 3, 2, false, false},
          {"GUARD1", "Security Guard I", 3, 2, false, false}}},
        {"NUR", "Nursing Service", 35,
         {{"NUR-ER", "Emergency Room"},
          {"NUR-OR", "Operating and Delivery Room"},
          {"NUR-MSW", "Medical-Surgical Ward"},
          {"NUR-PED", "Pediatric Ward"},
          {"NUR-ICU", "Intensive Care Unit"},
          {"NUR-OPD", "Outpatient Department"}},
         {{"CHIEFNRS", "Chief Nurse", 15, 0, true, true},
          {"NURSE1", "Nurse I", 11, 10, true, false},
          {"NURSE2", "Nurse II", 12, 4, true, false},
          {"NURSE3", "Nurse III", 13, 2, true, false},
          {"NURATT1", "Nursing Attendant I", 4, 5, false, false},
          {"CLININST", "Clinical Instructor", 12, 1, true, false}}},
        {"MED", "Medical Service", 10,
         {{"MED-IM", "Internal Medicine"}, {"MED-SUR", "Surgery"}, {"MED-PED", "Pediatrics"},
          {"MED-OB", "Obstetrics and Gynecology"}},
         {{"CHIEFMED", "Chief of Medical Professional Staff", 15, 0, true, true},
          {"MO3", "Medical Officer III", 14, 4, true, false},
          {"MO4", "Medical Officer IV", 15, 2, true, false},
          {"MIDWIFE1", "Midwife I", 9, 2, true, false}}},
        {"LAB", "Laboratory", 7,
         {{"LAB-CHEM", "Clinical Chemistry"}, {"LAB-HEMA", "Hematology"}, {"LAB-MICRO", "Microbiology"}},
         {{"CHIEFMT", "Chief Medical Technologist", 14, 0, true, true},
          {"MEDTECH1", "Medical Technologist I", 9, 5, true, false},
          {"MEDTECH2", "Medical Technologist II", 11, 2, true, false},
          {"LABAIDE1", "Laboratory Aide I", 3, 2, false, false}}},
        {"PHA", "Pharmacy", 6,
         {{"PHA-DISP", "Dispensing"}, {"PHA-STOR", "Drug Storage"}},
         {{"CHIEFPH", "Chief Pharmacist", 14, 0, true, true},
          {"PHARM1", "Pharmacist I", 9, 4, true, false},
          {"PHARM2", "Pharmacist II", 11, 2, true, false},
          {"PHAIDE1", "Pharmacy Aide I", 3, 3, false, false}}},
        {"RAD", "Radiology", 5,
         {{"RAD-XRAY", "General Radiography"}, {"RAD-US", "Ultrasound"}, {"RAD-CT", "Computed Tomography"}},
         {{"CHIEFRT", "Chief Radiologic Technologist", 14, 0, true, true},
          {"RADTECH1", "Radiologic Technologist I", 9, 4, true, false},
          {"RADTECH2", "Radiologic Technologist II", 11, 2, true, false},
          {"XRAYAIDE", "X-Ray Aide", 3, 1, false, false}}},
        {"FIN", "Finance", 8,
         {{"FIN-ACC", "Accounting"}, {"FIN-CASH", "Cashiering"}, {"FIN-BILL", "Billing and Claims"},
          {"FIN-BUD", "Budget"}},
         {{"ACCT3", "Accountant III", 15, 0, true, true},
          {"ACCT1", "Accountant", 11, 2, true, false},
          {"BOOKKPR", "Bookkeeper", 8, 2, false, false},
          {"CASHIER1", "Cashier I", 8, 2, false, false},
          {"BILLCLK", "Billing Clerk", 4, 3, false, false}}},
        {"DIE", "Dietary", 6,
         {{"DIE-KIT", "Kitchen"}, {"DIE-NUT", "Nutrition Counseling"}},
         {{"NUTDIET3", "Nutritionist-Dietitian III", 13, 0, true, true},
          {"NUTDIET1", "Nutritionist-Dietitian I", 9, 2, true, false},
          {"COOK1", "Cook I", 4, 3, false, false},
          {"FOODSVC", "Food Service Worker", 2, 4, false, false}}},
        {"HK", "Housekeeping", 9,
         {{"HK-JAN", "Janitorial"}, {"HK-LAUN", "Laundry and Linen"}},
         {{"HKSUPV", "Housekeeping Supervisor", 8, 0, false, true},
          {"UTILITY", "Utility Worker", 1, 6, false, false},
          {"LAUNDRY", "Laundry Worker", 2, 3, false, false},
          {"SEAMSTR", "Seamstress", 2, 1, false, false}}},
        {"ENG", "Engineering and Maintenance", 4,
         {{"ENG-MNT", "Facility Maintenance"}, {"ENG-BIO", "Biomedical Equipment"}},
         {{"ENGR3", "Engineer III", 14, 0, true, true},
          {"ENGR1", "Engineer I", 11, 1, true, false},
          {"ELECTRN", "Electrician", 5, 2, false, false},
          {"PLUMBER", "Plumber", 4, 1, false, false},
          {"CARPNTR", "Carpenter", 4, 1, false, false}}},
    };
    return list;
}

const QSet<QString> &healthDepartments()
{
    static const QSet<QString> set = {"NUR", "MED", "LAB", "PHA", "RAD"};
    return set;
}

const QSet<QString> &laundryDepartments()
{
    static const QSet<QString> set = {"NUR", "DIE", "HK"};
    return set;
}

// ---------------------------------------------------------------------------------------------
// Names. Middle names are the mother's surname, as in the Philippines.

const std::vector<QString> &surnames()
{
    static const std::vector<QString> list = {
        "Santos",      "Reyes",       "Cruz",        "Bautista",    "Ocampo",      "Garcia",      "Mendoza",
        "Torres",      "Tomas",       "Andrada",     "Castillo",    "Flores",      "Villanueva",  "Ramos",
        "Castro",      "Rivera",      "Aquino",      "Navarro",     "Salazar",     "Mercado",     "Aguilar",
        "Gonzales",    "Lopez",       "Hernandez",   "Perez",       "Dela Cruz",   "De Leon",     "Del Rosario",
        "De Guzman",   "De los Santos", "Fernandez", "Domingo",     "Gutierrez",   "Marquez",     "Pascual",
        "Soriano",     "Valdez",      "Manalo",      "Macaraeg",    "Dimaculangan", "Dimaano",    "Panganiban",
        "Lacson",      "Magbanua",    "Pangilinan",  "Sison",       "Tolentino",   "Agustin",     "Alvarez",
        "Bernardo",    "Cabrera",     "Cortez",      "Diaz",        "Enriquez",    "Francisco",   "Galang",
        "Ignacio",     "Javier",      "Lim",         "Tan",         "Sy",          "Lualhati",    "Malabanan",
        "Umali",       "Vergara",     "Yap",         "Zamora",      "Abad",        "Abella",      "Buenaventura",
        "Calderon",    "Dizon",       "Espiritu",    "Evangelista", "Fajardo",     "Herrera",     "Ilagan",
        "Jimenez",     "Lacsamana",   "Nepomuceno",  "Natividad",   "Nolasco",     "Nicolas",     "Ortega",
        "Pineda",      "Quizon",      "Roxas",       "Salonga",     "Samonte",     "Tiongson",    "Urbano",
        "Velasco",     "Ventura",     "Yambao",      "Zabala",      "Concepcion",  "Padilla",     "Legaspi",
        "Miranda",     "Sarmiento",   "Trinidad",    "Belmonte",    "Catapang",    "Mangubat",    "Hilario",
    };
    return list;
}

// Surnames with Ñ; every eighth employee carries one, the first ones starting with N.
const std::vector<QString> &enyeSurnames()
{
    static const std::vector<QString> list = {
        "Niño",      "Nuñez",   "Peña",    "Muñoz",    "Ibañez",    "Zuñiga",
        "Cañete",    "Dueñas",  "Ordoñez", "Patiño",   "Montaño",   "Villaseñor",
        "Saldaña",   "Mañalac", "Avendaño", "Logroño", "Viñas",     "Carreño",
    };
    return list;
}

const std::vector<QString> &maleNames()
{
    static const std::vector<QString> list = {
        "Jose",    "Juan",      "Antonio",   "Manuel",   "Ricardo",  "Eduardo",   "Roberto",      "Fernando",
        "Rodrigo", "Ramon",     "Carlos",    "Miguel",   "Gabriel",  "Rafael",    "Mark Anthony", "John Paul",
        "Christian", "Joshua",  "Angelo",    "Paolo",    "Carlo",    "Jerome",    "Jericho",      "Renato",
        "Rolando", "Arnel",     "Dennis",    "Ronald",   "Noel",     "Reynaldo",  "Efren",        "Danilo",
        "Ernesto", "Alfredo",   "Benjamin",  "Francisco", "Emmanuel", "Jomar",    "Kristoffer",   "Niño",
        "Santino", "Jhon Rey",  "Ariel",     "Leonardo", "Marlon",   "Romeo",     "Virgilio",     "Wilfredo",
        "Joel",    "Jayson",
    };
    return list;
}

const std::vector<QString> &femaleNames()
{
    static const std::vector<QString> list = {
        "Maria",     "Ma. Theresa", "Ana",       "Rosario",   "Carmela",  "Cristina",   "Angelica",  "Kristine",
        "Patricia",  "Jocelyn",     "Maricel",   "Marites",   "Rowena",   "Lorna",      "Gina",      "Elena",
        "Teresita",  "Erlinda",     "Imelda",    "Leticia",   "Remedios", "Luzviminda", "Josephine", "Rosalie",
        "Lea",       "Joy",         "Mary Grace", "Jennifer", "Sheila",   "Janine",     "Katherine", "Camille",
        "Bea",       "Nicole",      "Andrea",    "Princess",  "Divina",   "Corazon",    "Ligaya",    "Milagros",
        "Perla",     "Aurora",      "Estrella",  "Florencia", "Nenita",   "Rosemarie",  "Marivic",   "Liezl",
        "Rhea",      "Zenaida",     "Begoña", "Ma. Peñafrancia",
    };
    return list;
}

const std::vector<QString> &streets()
{
    static const std::vector<QString> list = {"Rizal Street",     "Mabini Street",   "Bonifacio Avenue", "Luna Street",
                                              "Burgos Street",    "Del Pilar Street", "Quezon Avenue",   "Aguinaldo Street",
                                              "Magsaysay Avenue", "Jacinto Street",  "Sampaguita Street", "Narra Street"};
    return list;
}

const std::vector<QString> &barangays()
{
    static const std::vector<QString> list = {"Poblacion", "San Isidro", "Santa Cruz",     "Bagong Silang", "Maligaya",
                                              "San Roque", "Santo Niño", "Mabuhay", "Malinta",       "Parian"};
    return list;
}

const std::vector<QString> &birthPlaces()
{
    static const std::vector<QString> list = {
        "Calamba, Laguna", "San Pablo City", "Los Baños, Laguna", "Batangas City", "Lucena City", "Manila",
        "Iloilo City",     "Naga City",      "Biñan, Laguna", "Parañaque City", "Tacloban City", "Cebu City"};
    return list;
}

// ---------------------------------------------------------------------------------------------
// Employees.

enum class Kind { Regular, Officer, Daily, MinimumWage, Casual, JobOrder };

struct Employee {
    Kind kind = Kind::Regular;
    int order = 0; // generation order, the tie-breaker of the numbering
    QString empnum;
    QString lastname, firstname, middlename, maidenName, spouseName, fatherName, motherName;
    QString gender, civilStatus, religion, bloodType, birthPlace, height, weight;
    QDate birthDate, dateEmployed, dateResigned, salStepDate, contractStart, contractEnd, prcExpiry, longevityDate;
    QString reasonResigned;
    const DepartmentDef *department = nullptr;
    const PositionDef *position = nullptr;
    QString section;
    int step = 1;
    QString group, employmentType, employmentMode, scheme, taxStatus;
    Decimal monthRate, dayRate, hourRate, minuteRate;
    int yearDays = 0;
    QString sss, phic, pagibig, tin, prc, bankAccount, mobile, street, barangay;
    int children = 0;
    bool cash = false;
    bool skip = false;
    bool longevity = false;
    QByteArray photo;
    Decimal pera, subsistence, laundry;

    bool active() const { return !dateResigned.isValid(); }
    bool dailyPaid() const { return scheme == QLatin1String("D"); }
    bool female() const { return gender == QLatin1String("F"); }
};

// An employee's monthly allowance grants, each from his date employed: PERA, subsistence and laundry.
std::vector<std::pair<const char *, Decimal>> grantsOf(const Employee &e)
{
    std::vector<std::pair<const char *, Decimal>> grants;
    for (const auto &[code, value] : {std::pair<const char *, Decimal>{"201", e.pera}, {"205", e.subsistence},
                                      {"206", e.laundry}})
        if (!value.isZero())
            grants.emplace_back(code, value);
    return grants;
}

struct Factors {
    Decimal yearDays, dayHours, yearDays2, dayHours2;
};

// The collection dates of a pay scheme after `after`: 'F' the 15th, 'S' the month's last day, 'B' both.
QDate nextSlot(const QDate &after, QChar scheme)
{
    QDate d = after.addDays(1);
    for (;;) {
        const QDate mid(d.year(), d.month(), 15);
        const QDate end = core::monthEnd(d);
        if (scheme != u'S' && d <= mid)
            return mid;
        if (scheme != u'F' && d <= end)
            return end;
        d = end.addDays(1);
    }
}

QDate easterSunday(int year)
{
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

struct Holiday {
    QDate date;
    QString description;
    QString type; // 'L' regular, 'S' special
};

// The national holidays of the year (the movable Muslim feasts, proclaimed each year, are left to
// the clerk).
std::vector<Holiday> holidaysOf(int year)
{
    const QDate easter = easterSunday(year);
    QDate heroes(year, 8, 31);
    while (heroes.dayOfWeek() != Qt::Monday)
        heroes = heroes.addDays(-1);
    std::vector<Holiday> list = {
        {QDate(year, 1, 1), "New Year's Day", "L"},
        {easter.addDays(-3), "Maundy Thursday", "L"},
        {easter.addDays(-2), "Good Friday", "L"},
        {easter.addDays(-1), "Black Saturday", "S"},
        {QDate(year, 4, 9), "Araw ng Kagitingan", "L"},
        {QDate(year, 5, 1), "Labor Day", "L"},
        {QDate(year, 6, 12), "Independence Day", "L"},
        {QDate(year, 8, 21), "Ninoy Aquino Day", "S"},
        {heroes, "National Heroes Day", "L"},
        {QDate(year, 11, 1), "All Saints' Day", "S"},
        {QDate(year, 11, 2), "All Souls' Day", "S"},
        {QDate(year, 11, 30), "Bonifacio Day", "L"},
        {QDate(year, 12, 8), "Feast of the Immaculate Conception", "S"},
        {QDate(year, 12, 24), "Christmas Eve", "S"},
        {QDate(year, 12, 25), "Christmas Day", "L"},
        {QDate(year, 12, 30), "Rizal Day", "L"},
        {QDate(year, 12, 31), "Last Day of the Year", "S"},
    };
    // A movable holiday can fall on a fixed one (Maundy Thursday on April 9): the date keeps the first.
    std::vector<Holiday> unique;
    QSet<QDate> seen;
    for (const Holiday &h : list) {
        if (!seen.contains(h.date)) {
            seen.insert(h.date);
            unique.push_back(h);
        }
    }
    return unique;
}

// A plain head-and-shoulders picture for the photo column.
QByteArray portrait(Random &random, bool female)
{
    const int width = 90, height = 110;
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb background = qRgb(190 + random.between(0, 40), 205 + random.between(0, 30), 225);
    const int tone = random.between(0, 50);
    const QRgb skin = qRgb(225 - tone, 180 - tone, 135 - tone);
    const QRgb hair = qRgb(25, 20, 18);
    const QRgb uniform = random.chance(50) ? qRgb(245, 245, 245) : qRgb(70, 110, 160);
    auto inside = [](int x, int y, double cx, double cy, double rx, double ry) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb pixel = background;
            if (inside(x, y, 45, 128, 44, 46))
                pixel = uniform;
            else if (inside(x, y, 45, 44, female ? 25 : 23, female ? 34 : 28) && (y < 36 || (female && y < 70)))
                pixel = hair;
            if (inside(x, y, 45, 48, 19, 25))
                pixel = skin;
            image.setPixel(x, y, pixel);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int yearsBetween(const QDate &from, const QDate &to)
{
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

// The demo hospital's minimum net pay of a half (code 401).
const Decimal MinimumNetPay = Decimal::fromInt(5000);

// Whether the employee works in the nursing department, whose lates and night shifts its sheets keep.
bool inNursing(const Employee &e)
{
    return QLatin1String(e.department->code) == QLatin1String("NUR");
}

// The half's time-keeping prices, as the sheets and the one-employee forms compute them.
class TimeKeepingPrices {
public:
    TimeKeepingPrices(db::Db &db, const Factors &factors)
        : m_factors(factors), m_companyYearDays(factors.yearDays.toPlainText()),
          m_companyYearDays2(factors.yearDays2.toPlainText())
    {
        const db::Rowset monthDays = db.query(QStringLiteral("SELECT MonthDays FROM tbcCompanySetup WHERE Code = '01'"), {},
                                              {{QStringLiteral("MonthDays"), db::ColumnType::Numeric}});
        m_monthDaysZero = monthDays.isEmpty() || monthDays.amount(0, 0).isZero();
        const db::Rowset rates = db.query(QStringLiteral("SELECT Code, Rate FROM tbpBuildPayroll"), {},
                                          {{QStringLiteral("Code"), db::ColumnType::Text},
                                           {QStringLiteral("Rate"), db::ColumnType::Numeric}});
        for (int i = 0; i < rates.size(); ++i)
            m_codeRates.insert(rates.text(i, 0), rates.amount(i, 1).toPlainText());
    }

    QString yearDaysOf(const Employee &e) const
    {
        return QString::number(
            core::EffectiveYearDays(QString::number(e.yearDays), e.group, m_companyYearDays, m_companyYearDays2));
    }
    Decimal dayHoursOf(const Employee &e) const
    {
        return core::EffectiveDayHours(e.group, m_factors.dayHours, m_factors.dayHours2);
    }

    // The working-days and lates sheets' rate: the month rate of a daily-paid employee, else the
    // month rate over the days of the month; the amount from that rate as written.
    Decimal sheetRate(const Employee &e, const QDate &half) const
    {
        return core::WorkPayRate(e.monthRate, e.scheme, half.daysInMonth(), dayHoursOf(e));
    }
    Decimal sheetAmount(const Employee &e, const QDate &half, Decimal days, Decimal hours, Decimal minutes) const
    {
        return core::ComputeWorkPayAmount(sheetRate(e, half).toPlainText(), days.toPlainText(), hours.toPlainText(),
                                          minutes.toPlainText(), dayHoursOf(e))
            .rounded(2, core::Rounding::HalfToEven);
    }

    // Overtime of whole hours on a regular day, and a night shift of eight hours, before rounding.
    core::ExactAmount overtimeAmount(const Employee &e, int hours) const
    {
        return core::ComputeOvertimeAmount(yearDaysOf(e), QStringLiteral("R"), e.monthRate.toPlainText(),
                                           QString::number(hours), QString(), e.scheme, payCodeRate(),
                                           m_monthDaysZero, dayHoursOf(e));
    }
    core::ExactAmount nightShiftAmount(const Employee &e) const
    {
        return core::ComputeNightDiffAmount(yearDaysOf(e), e.monthRate.toPlainText(), QStringLiteral("8"), QString(),
                                            e.scheme, payCodeRate(), m_monthDaysZero, dayHoursOf(e));
    }

private:
    core::PayCodeRateLookup payCodeRate() const
    {
        return [this](const QString &code) -> std::optional<QString> {
            const auto it = m_codeRates.constFind(code);
            return it == m_codeRates.constEnd() ? std::nullopt : std::optional<QString>(*it);
        };
    }

    const Factors m_factors;
    const QString m_companyYearDays;
    const QString m_companyYearDays2;
    bool m_monthDaysZero = false;
    QHash<QString, QString> m_codeRates;
};

// The statements writing the half's time-keeping rows, and the rows each sheet has written so far.
struct TimeKeepingRows {
    explicit TimeKeepingRows(db::Db &db)
        : workpay(db.prepare(QStringLiteral(
              "INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, RowNum, Flag, Code, "
              "AmountDay, AmountHour, AmountMinutes) VALUES (?, ?, ?, 'E', ?, '1', ?, ?, ?, ?)"))),
          overtime(db.prepare(QStringLiteral("INSERT INTO tbpOvertime_Buffer") + timeColumns())),
          nightDiff(db.prepare(QStringLiteral("INSERT INTO tbpNightDiff_Buffer") + timeColumns())),
          // The time-keeping sheets' rows (source "S") with their rates and amounts as the sheets
          // compute them: the working days of one ward, the lates and the night shifts of the nursing
          // department. They take the place of data entry's rows of those employees, so the half pays
          // the same.
          sheetWorkpay(db.prepare(QStringLiteral(
              "INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, RowNum, Flag, Code, "
              "Rate, AmountDay, AmountHour, AmountMinutes, Amount) VALUES (?, ?, ?, 'S', ?, '1', ?, ?, ?, ?, ?, ?)"))),
          sheetNightDiff(db.prepare(QStringLiteral(
              "INSERT INTO tbpNightDiff_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, RowNum, Flag, "
              "Code, MonthText, DayText, TimeStart, TimeEnd, WPHours, WPMinutes, Rate, Amount) VALUES (?, ?, ?, 'S', ?, "
              "'1', '005', ?, ?, '22:00', '06:00', 8, 0, ?, ?)")))
    {
    }

    // A row of the working-days or the lates sheet, numbered after the sheet's last (`row`).
    void sheetWorkpayRow(const TimeKeepingPrices &prices, const Employee &e, const QDate &half, int &row,
                         const char *code, Decimal days, Decimal hours, Decimal minutes)
    {
        sheetWorkpay.execute({e.empnum, half, half, ++row, QString::fromLatin1(code), prices.sheetRate(e, half), days,
                              hours, minutes, prices.sheetAmount(e, half, days, hours, minutes)});
    }

    db::Statement workpay;
    db::Statement overtime;
    db::Statement nightDiff;
    db::Statement sheetWorkpay;
    db::Statement sheetNightDiff;
    int workDaysRow = 0, latesRow = 0, nightRow = 0;

private:
    static QString timeColumns()
    {
        return QStringLiteral(" (Empnum, PayrollDate, ApplicablePayrollDate, Source, RowNum, Flag, Code, MonthText, "
                              "DayText, WPHours, WPMinutes, TimeStart, TimeEnd, OTType, Rate) VALUES (?, ?, ?, ?, ?, '1', "
                              "?, ?, ?, ?, 0, ?, ?, ?, ?)");
    }
};

// What data entry holds for an employee's half: days worked, absences and lates.
struct HalfEntry {
    Decimal days;
    int absences = 0;
    Decimal lateHours, lateMinutes;
};

// Whether what is entered for an employee pays him at least the minimum net pay of each half, after
// his contributions and his tax, as the run computes them (his standing items left out: the negative
// net pay hierarchy absorbs them; his overtime and night shifts left out: they only add).
class MinimumPayCheck {
public:
    MinimumPayCheck(std::vector<payroll::EmployeeInput> inputs, const Employee *firstEmployee,
                    payroll::PeriodInput firstHalf, payroll::PeriodInput secondHalf, payroll::RuleTables firstRules,
                    payroll::RuleTables secondRules, const TimeKeepingPrices &prices)
        : m_inputs(std::move(inputs)), m_firstEmployee(firstEmployee), m_firstHalf(std::move(firstHalf)),
          m_secondHalf(std::move(secondHalf)), m_firstRules(std::move(firstRules)),
          m_secondRules(std::move(secondRules)), m_prices(prices)
    {
    }

    // The first half's entry, and the second's of a daily-paid employee (paid his days in both).
    bool covers(const Employee &e, const HalfEntry &first, const std::optional<HalfEntry> &second) const
    {
        const payroll::PayResult one = halfPay(e, m_firstHalf, m_firstRules, first, {});
        if (one.paid && one.netPay < MinimumNetPay)
            return false;
        if (!second)
            return true;
        const payroll::PayResult two = halfPay(e, m_secondHalf, m_secondRules, *second, one.lines);
        return !two.paid || two.netPay >= MinimumNetPay;
    }

private:
    payroll::PayResult halfPay(const Employee &e, const payroll::PeriodInput &period, const payroll::RuleTables &rules,
                               const HalfEntry &entry, const QList<payroll::PayLine> &firstHalfLines) const
    {
        const QDate half = period.runDate;
        payroll::EmployeePeriodData data;
        const bool sheet = e.section == QLatin1String(kSheetWard);
        payroll::addUnits(data.units, QStringLiteral("001"), {}, std::nullopt, sheet, entry.days, {}, {},
                          sheet ? m_prices.sheetAmount(e, half, entry.days, {}, {}) : Decimal());
        if (entry.absences > 0)
            payroll::addUnits(data.units, QStringLiteral("002"), {}, std::nullopt, false, pesos(entry.absences), {}, {});
        if (!entry.lateHours.isZero() || !entry.lateMinutes.isZero()) {
            const bool nursing = inNursing(e);
            payroll::addUnits(data.units, QStringLiteral("010"), {}, std::nullopt, nursing, {}, entry.lateHours,
                              entry.lateMinutes,
                              nursing ? m_prices.sheetAmount(e, half, {}, entry.lateHours, entry.lateMinutes) : Decimal());
        }
        for (const auto &[code, value] : grantsOf(e))
            if (e.dateEmployed <= half)
                data.allowances << payroll::CodeAllowance{QString::fromLatin1(code), value, false};
        data.otherHalfLines = firstHalfLines;
        try {
            return payroll::computeEmployeeHalf(m_inputs.at(static_cast<std::size_t>(&e - m_firstEmployee)), period,
                                                rules, data);
        } catch (const payroll::RunError &error) {
            throw db::DbError(error.what());
        }
    }

    const std::vector<payroll::EmployeeInput> m_inputs;
    const Employee *m_firstEmployee;
    const payroll::PeriodInput m_firstHalf;
    const payroll::PeriodInput m_secondHalf;
    const payroll::RuleTables m_firstRules;
    const payroll::RuleTables m_secondRules;
    const TimeKeepingPrices &m_prices;
};

// The working days of the open half and the day of its first rest.
struct HalfCalendar {
    std::vector<QDate> weekdays; // Monday to Friday
    std::vector<QDate> sixDays;  // Monday to Saturday
    QString month;               // as the time-keeping records write it
    QDate restDay;
};

// The employees the half's time-keeping names.
struct TimeKeepers {
    std::vector<Employee *> monthly; // the active regular employees the run pays
    Employee *absent = nullptr;      // an absence entered in time-keeping
    Employee *overtimer = nullptr;   // two overtimes
    Employee *nightShift = nullptr;  // a night shift
    QDate absentDay;
    // One active monthly-paid employee has no period rows yet: the data-entry window offers the
    // default Regular days for them.
    const Employee *withoutRows = nullptr;
};

// A time of the day as the overtime entry writes it ("HH:mm"); past midnight it is the next day's.
QString clockTime(int hour, int minute)
{
    return QTime(hour % 24, minute).toString(QStringLiteral("HH:mm"));
}

// ---------------------------------------------------------------------------------------------

class DemoBuilder {
public:
    DemoBuilder(db::Db &db, int employees, const QDate &today)
        : m_db(db), m_count(employees), m_today(today), m_random(20260315u),
          m_payrollDate(today.year(), today.month(), 15), m_payrollDate2(core::monthEnd(today))
    {
    }

    DemoReport run();

private:
    void readCompany();
    void readPayCodes();
    void writeCompany();
    void writeCodeTables();
    void makeEmployees();
    void makeEmployee(Employee &e);
    void placeInOrganisation(Employee &e);
    void makePerson(Employee &e);
    void nameEmployee(Employee &e);
    void setService(Employee &e);
    void setTerms(Employee &e);
    void setRates(Employee &e);
    void setNumbers(Employee &e);
    void setAllowances(Employee &e);
    void numberEmployees();
    void markSpecialEmployees();
    void writeEmployees();
    void writeEmployeeRecords();
    void writeAllowances();
    void writeStandingItems();
    void writePeriodData();
    HalfCalendar halfCalendar() const;
    TimeKeepers pickTimeKeepers(const HalfCalendar &half);
    MinimumPayCheck minimumPayCheck(const TimeKeepingPrices &prices);
    int coveredFirstHalf(const Employee &e, const TimeKeepers &who, const HalfCalendar &half,
                         const MinimumPayCheck &check, HalfEntry &first);
    void writeFirstHalfRows(const Employee &e, const HalfEntry &first, const TimeKeepers &who,
                            const TimeKeepingPrices &prices, TimeKeepingRows &rows);
    void writeOvertimeAndNightShifts(const Employee &e, const HalfCalendar &half, const TimeKeepingPrices &prices,
                                     TimeKeepingRows &rows);
    void writeSecondHalfDays(const TimeKeepers &who, const QHash<const Employee *, int> &secondHalfDays,
                             const TimeKeepingPrices &prices, TimeKeepingRows &rows);
    void writeTimeKeepingForms(const TimeKeepers &who, const HalfCalendar &half, const TimeKeepingPrices &prices,
                               TimeKeepingRows &rows);
    void writeRemarkAndHeldSalary(const TimeKeepers &who);
    void writeYearData();
    payroll::PeriodInput runSettings();
    std::vector<payroll::EmployeeInput> runInputs();
    void writeReceivables();
    void writeSpecialProject();
    void writeEmployeeFileExtras();

    const PositionDef &pickPosition(const DepartmentDef &dept, int maxGrade, bool allowHead = false);
    const DepartmentDef &pickDepartment(const QSet<QString> &only = {});
    Decimal salary(int grade, int step) const;
    std::vector<QDate> workingDays(const QDate &half, bool sixDays) const;
    QString personName(bool female, const QString &surname);
    QString mobileNumber() { return QStringLiteral("09") + m_random.digits(9); }
    QChar payScheme(const char *code) const { return m_payCodes.value(QLatin1String(code)).scheme; }
    QString classType(const char *code) const { return m_payCodes.value(QLatin1String(code)).classType; }
    std::vector<Employee *> activeOf(const std::function<bool(const Employee &)> &wanted);

    struct PayCode {
        QChar scheme;
        QString classType;
    };

    db::Db &m_db;
    const int m_count;
    const QDate m_today;
    Random m_random;
    const QDate m_payrollDate;  // the open first half
    const QDate m_payrollDate2; // its month end
    QDate m_salaryTableDate;
    Factors m_factors;
    QHash<QString, PayCode> m_payCodes;
    std::map<std::pair<int, int>, Decimal> m_salaryTable;
    std::vector<Holiday> m_holidays;
    std::vector<Employee> m_employees;
    // The month rate the year's earlier halves paid, where it is not the employee's rate now.
    QHash<QString, Decimal> m_paidRates;
    DemoReport m_report;
};

DemoReport DemoBuilder::run()
{
    if (m_count < DemoMinimumEmployees || m_count > DemoMaximumEmployees)
        throw db::DbError(QStringLiteral("The demo hospital takes %1 to %2 employees; %3 were asked for.")
                              .arg(DemoMinimumEmployees)
                              .arg(DemoMaximumEmployees)
                              .arg(m_count)
                              .toStdString());
    if (!m_today.isValid())
        throw db::DbError("The demo hospital needs a valid date.");

    // The demo's history is no clerk's change of a processed half.
    const db::Db::QuietCommits quiet(m_db);
    db::Transaction tx(m_db);
    if (!isUnusedDatabase(m_db))
        throw db::DbError("The demo hospital is made only in a new database: this one already has employees or users.");
    readCompany();
    readPayCodes();

    writeCompany();
    writeCodeTables();
    makeEmployees();
    writeEmployees();
    writeEmployeeRecords();
    writeAllowances();
    writeStandingItems();
    writePeriodData();
    writeYearData();
    writeReceivables();
    writeEmployeeFileExtras();
    writeSpecialProject();
    tx.commit();
    // PostgreSQL plans from statistics that its automatic analysis gathers only some time after a
    // load this size; until then the first run's reads were planned blind (its initialise took three
    // times as long). The payroll tables are analysed now; the demo is made whether or not this works.
    // SQLite plans well without them, and the run analyses the month lines anyway.
    if (m_db.isPostgres()) {
        try {
            const db::Rowset tables = m_db.query(
                QStringLiteral("SELECT format('ANALYZE %I.%I', schemaname, tablename) FROM pg_tables WHERE schemaname = "
                               "'payroll' AND tableowner = current_user ORDER BY tablename"),
                {}, {{QStringLiteral("Statement"), db::ColumnType::Text}});
            for (int i = 0; i < tables.size(); ++i)
                m_db.execute(tables.text(i, 0));
        } catch (const db::DbError &) {
        }
    }

    m_report.payrollDate = m_payrollDate;
    return m_report;
}

void DemoBuilder::readCompany()
{
    const db::Rowset row = m_db.query(QStringLiteral("SELECT YearDays, DayHours, YearDays2, DayHours2 FROM "
                                                     "tbcCompanySetup WHERE Code = '01'"),
                                      {},
                                      {{QStringLiteral("YearDays"), db::ColumnType::Numeric},
                                       {QStringLiteral("DayHours"), db::ColumnType::Numeric},
                                       {QStringLiteral("YearDays2"), db::ColumnType::Numeric},
                                       {QStringLiteral("DayHours2"), db::ColumnType::Numeric}});
    if (row.isEmpty())
        throw db::DbError("The demo hospital needs the company row '01' of the first start; it is missing.");
    m_factors = {row.amount(0, 0), row.amount(0, 1), row.amount(0, 2), row.amount(0, 3)};
    if (m_factors.yearDays <= Decimal() || m_factors.dayHours <= Decimal() || m_factors.yearDays2 <= Decimal()
        || m_factors.dayHours2 <= Decimal())
        throw db::DbError("The company row '01' has no working-time factors (YearDays, DayHours, YearDays2, "
                          "DayHours2); the demo hospital cannot price its employees.");
}

void DemoBuilder::readPayCodes()
{
    const db::Rowset rows = m_db.query(QStringLiteral("SELECT Code, PayScheme, ClassType FROM tbpBuildPayroll"), {},
                                       {{QStringLiteral("Code"), db::ColumnType::Text},
                                        {QStringLiteral("PayScheme"), db::ColumnType::Text},
                                        {QStringLiteral("ClassType"), db::ColumnType::Text}});
    for (int i = 0; i < rows.size(); ++i) {
        const QString scheme = rows.text(i, 1);
        m_payCodes.insert(rows.text(i, 0), {scheme.isEmpty() ? QChar(u'B') : scheme.at(0), rows.text(i, 2)});
    }
    for (const char *code : {"001", "002", "005", "006", "008", "010", "103", "201", "205", "206", "302", "401",
                             "404", "601", "603", "701"}) {
        if (!m_payCodes.contains(QLatin1String(code)))
            throw db::DbError(QStringLiteral("The demo hospital needs the pay code %1 of the first start; it is "
                                             "missing from the build file.")
                                  .arg(QLatin1String(code))
                                  .toStdString());
    }
}

// The profile of the demo hospital. It pays the 13th month on December 15th: the run of December's first
// half asks for it, and the 13th-month reports have the pay to show. The month's time-keeping is in
// (writePeriodData), so both halves of the month are marked entered: the second one can be processed
// once the first is accumulated, as a clerk who has entered it would.
void DemoBuilder::writeCompany()
{
    const QDate previous = m_today.addMonths(-1);
    m_salaryTableDate = QDate(m_today.year(), 1, 1);
    const int changed = m_db.execute(
        QStringLiteral(
            "UPDATE tbcCompanySetup SET CompanyName = ?, Street = ?, Barangay = ?, ZIPCode = ?, Country = ?, Region = ?, "
            "TIN = ?, GSIS = ?, Pagibig = ?, PHIC = ?, BankCode = ?, BankAccount = ?, BankAddress = ?, Others = ?, "
            "OICPersonnel = ?, PayrollMaster = ?, Administrator = ?, ContactNumber1 = ?, SalTableDate = ?, "
            "PayrollDate = ?, PayrollDate2 = ?, PreviousDate = ?, PreviousDate2 = ?, AttendanceDate = ?, "
            "AnnualYear = ?, AnnualStart = ?, AnnualEnd = ?, BonusFirstDate = ?, BonusSecondDate = ?, ProcessBonus = 1, "
            "IsFirstHalf = 1, IsSameHalf = 0, DataEntryStatus = 1, DataProcessStatus = 0, AccumulationStatus = 0, "
            "DataEntryStatus2 = 1, DataProcessStatus2 = 0, AccumulationStatus2 = 0, YearEndStatus = 0, "
            "RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP WHERE Code = '01'"),
        {QStringLiteral("Demo Provincial Hospital"), QStringLiteral("Provincial Capitol Road"),
         QStringLiteral("Poblacion"), QStringLiteral("4000"), QStringLiteral("Philippines"), QStringLiteral("IV-A"),
         QStringLiteral("214-375-986-000"), QStringLiteral("03-9264153-1"), QStringLiteral("2006-1357-9246"),
         QStringLiteral("20-004517263-8"), QStringLiteral("LBP"), QStringLiteral("3402-1187-56"),
         QStringLiteral("Land Bank of the Philippines, Capitol Branch"),
         // The hospital's code at its bank: it names the longevity bank file (and the files of format 4).
         QStringLiteral("DPH"), QStringLiteral("Teresita M. Macaraeg"),
         QStringLiteral("Rowena S. Dimaculangan"), QString::fromUtf8("Dr. Ramon C. Villaseñor"),
         QStringLiteral("(049) 545-0123"),
         m_salaryTableDate, m_payrollDate, m_payrollDate2, QDate(previous.year(), previous.month(), 15),
         core::monthEnd(previous), m_payrollDate, m_payrollDate, QDate(m_today.year(), 1, 1),
         QDate(m_today.year(), 12, 31), QDate(m_today.year(), 1, 1), QDate(m_today.year(), 12, 15)});
    if (changed != 1)
        throw db::DbError("The demo hospital could not update the company row '01'.");

    // The output folders of the remittance files and workbooks: folders that exist, in the output folder
    // beside the databases, stored relative to the data folder as the profile stores them (a copy of
    // the data folder writes into its own).
    const QString files = m_db.settings().filesFolder();
    const QDir output(QDir(files).filePath(QStringLiteral("Output")));
    const QString folders[] = {QStringLiteral("SSS"), QStringLiteral("PAGIBIG"), QStringLiteral("BIR"),
                               QStringLiteral("SSSLOAN"), QStringLiteral("BANK")};
    QStringList paths;
    for (const QString &f : folders) {
        output.mkpath(f);
        paths << db::storedFolderUnder(files, output.filePath(f));
    }
    m_db.execute(QStringLiteral("UPDATE tbcCompanySetup SET R3DiskPath = ?, PagibigDiskPath = ?, AlphalistDiskPath = ?, "
                                "SSSLoanDiskPath = ?, ATMDiskPath = ? WHERE Code = '01'"),
                 {paths[0], paths[1], paths[2], paths[3], paths[4]});

    // A net pay under this minimum is a negative net pay, absorbed by the deduction hierarchy.
    m_db.execute(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = ? WHERE Code = '401'"), {MinimumNetPay});
}

void DemoBuilder::writeCodeTables()
{
    db::Statement department = m_db.prepare(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES (?, ?)"));
    db::Statement section =
        m_db.prepare(QStringLiteral("INSERT INTO tbcSection (Code, Description, DepartmentCode) VALUES (?, ?, ?)"));
    db::Statement position =
        m_db.prepare(QStringLiteral("INSERT INTO tbcPosition (Code, Description, SalaryGrade) VALUES (?, ?, ?)"));
    for (const DepartmentDef &d : departments()) {
        department.execute({QString::fromLatin1(d.code), QString::fromLatin1(d.description)});
        ++m_report.departments;
        for (const SectionDef &s : d.sections)
            section.execute({QString::fromLatin1(s.code), QString::fromLatin1(s.description), QString::fromLatin1(d.code)});
        for (const PositionDef &p : d.positions) {
            position.execute({QString::fromLatin1(p.code), QString::fromLatin1(p.description), QString::number(p.grade)});
            ++m_report.positions;
        }
    }

    // Illustrative salary schedule: grade 1 step 1 pays above the minimum wage at 261 days a year,
    // each grade 10 % over the one below, each step 1.5 % over step 1.
    db::Statement salaryRow =
        m_db.prepare(QStringLiteral("INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES (?, ?, ?, ?)"));
    Decimal first = pesos(15500);
    for (int grade = 1; grade <= 15; ++grade) {
        if (grade > 1)
            first = Decimal::mulDiv(first, pesos(110), pesos(100), 0);
        for (int step = 1; step <= 8; ++step) {
            const Decimal value = Decimal::mulDiv(first, pesos(1000 + 15 * (step - 1)), pesos(1000), 0);
            m_salaryTable[{grade, step}] = value;
            salaryRow.execute({m_salaryTableDate, grade, step, value});
            // Last year's schedule, kept for the salary history: 4 % lower (illustrative).
            salaryRow.execute({m_salaryTableDate.addYears(-1), grade, step,
                               Decimal::mulDiv(value, pesos(96), pesos(100), 0)});
        }
    }

    auto fill = [this](const QString &table, const std::vector<std::pair<const char *, const char *>> &rows) {
        db::Statement st = m_db.prepare(QStringLiteral("INSERT INTO %1 (Code, Description) VALUES (?, ?)").arg(table));
        for (const auto &[code, description] : rows)
            st.execute({QString::fromLatin1(code), QString::fromUtf8(description)});
    };
    fill(QStringLiteral("tbcSchool"), {{"BU", "Bicol University"},
                                       {"CEU", "Centro Escolar University"},
                                       {"LSPU", "Laguna State Polytechnic University"},
                                       {"UPM", "University of the Philippines Manila"},
                                       {"UST", "University of Santo Tomas"},
                                       {"WVSU", "West Visayas State University"}});
    fill(QStringLiteral("tbcSkill"), {{"ACLS", "Advanced Cardiac Life Support"},
                                      {"BLS", "Basic Life Support"},
                                      {"IVT", "Intravenous Therapy"},
                                      {"PHLEB", "Phlebotomy"},
                                      {"COMP", "Computer Literacy"},
                                      {"DRIVE", "Professional Driving"},
                                      {"SIGN", "Sign Language"}});
    fill(QStringLiteral("tbcOffense"), {{"TARDY", "Habitual tardiness"},
                                        {"AWOL", "Absence without official leave"},
                                        {"INSUB", "Insubordination"},
                                        {"NEGL", "Neglect of duty"}});

    db::Statement holiday = m_db.prepare(
        QStringLiteral("INSERT INTO tbcHoliday (Code, Description, HolidayDate, HolidayType) VALUES (?, ?, ?, ?)"));
    m_holidays = holidaysOf(m_today.year());
    for (const Holiday &h : m_holidays)
        holiday.execute({h.date.toString(QStringLiteral("yyyyMMdd")), h.description, h.date, h.type});
}

// The days of work of a half (its payroll date the 15th or the month end): Monday to Friday, or to
// Saturday with `sixDays` (group "P"), that are not holidays.
std::vector<QDate> DemoBuilder::workingDays(const QDate &half, bool sixDays) const
{
    QSet<QDate> holidays;
    for (const Holiday &h : m_holidays)
        holidays.insert(h.date);
    std::vector<QDate> days;
    for (QDate d(half.year(), half.month(), half.day() <= 15 ? 1 : 16); d <= half; d = d.addDays(1)) {
        if (holidays.contains(d) || d.dayOfWeek() == Qt::Sunday || (!sixDays && d.dayOfWeek() == Qt::Saturday))
            continue;
        days.push_back(d);
    }
    return days;
}

Decimal DemoBuilder::salary(int grade, int step) const
{
    return m_salaryTable.at({grade, step});
}

const DepartmentDef &DemoBuilder::pickDepartment(const QSet<QString> &only)
{
    int total = 0;
    for (const DepartmentDef &d : departments())
        if (only.isEmpty() || only.contains(QLatin1String(d.code)))
            total += d.weight;
    int draw = m_random.between(1, total);
    for (const DepartmentDef &d : departments()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(d.code)))
            continue;
        draw -= d.weight;
        if (draw <= 0)
            return d;
    }
    return departments().front();
}

// A staff position of the department up to `maxGrade`, by weight; the lowest-graded one when none fits.
const PositionDef &DemoBuilder::pickPosition(const DepartmentDef &dept, int maxGrade, bool allowHead)
{
    int total = 0;
    for (const PositionDef &p : dept.positions)
        if ((allowHead || !p.head) && p.grade <= maxGrade)
            total += std::max(p.weight, 1);
    if (total == 0) {
        const PositionDef *lowest = &dept.positions.back();
        for (const PositionDef &p : dept.positions)
            if (!p.head && p.grade < lowest->grade)
                lowest = &p;
        return *lowest;
    }
    int draw = m_random.between(1, total);
    for (const PositionDef &p : dept.positions) {
        if ((!allowHead && p.head) || p.grade > maxGrade)
            continue;
        draw -= std::max(p.weight, 1);
        if (draw <= 0)
            return p;
    }
    return dept.positions.back();
}

QString DemoBuilder::personName(bool female, const QString &surname)
{
    return m_random.pick(female ? femaleNames() : maleNames()) + u' ' + surname;
}

void DemoBuilder::makeEmployees()
{
    const int officers = std::max(1, m_count * 4 / 100);
    const int daily = std::max(2, m_count * 6 / 100);
    const int minimumWage = std::max(1, m_count * 2 / 100);
    const int casuals = std::max(1, m_count * 5 / 100);
    const int jobOrders = std::max(1, m_count * 7 / 100);
    const int regulars = m_count - officers - daily - minimumWage - casuals - jobOrders;

    std::vector<Kind> kinds;
    kinds.reserve(static_cast<std::size_t>(m_count));
    kinds.insert(kinds.end(), static_cast<std::size_t>(officers), Kind::Officer);
    kinds.insert(kinds.end(), static_cast<std::size_t>(daily), Kind::Daily);
    kinds.insert(kinds.end(), static_cast<std::size_t>(minimumWage), Kind::MinimumWage);
    kinds.insert(kinds.end(), static_cast<std::size_t>(casuals), Kind::Casual);
    kinds.insert(kinds.end(), static_cast<std::size_t>(jobOrders), Kind::JobOrder);
    kinds.insert(kinds.end(), static_cast<std::size_t>(regulars), Kind::Regular);

    // Department heads first, one per department, then senior staff.
    const int heads = static_cast<int>(departments().size());
    m_employees.resize(static_cast<std::size_t>(m_count));
    int officerIndex = 0;
    for (int i = 0; i < m_count; ++i) {
        Employee &e = m_employees[static_cast<std::size_t>(i)];
        e.kind = kinds[static_cast<std::size_t>(i)];
        e.order = i;
        if (e.kind == Kind::Officer) {
            if (officerIndex < heads) {
                e.department = &departments()[static_cast<std::size_t>(officerIndex)];
                for (const PositionDef &p : e.department->positions)
                    if (p.head)
                        e.position = &p;
            }
            ++officerIndex;
        }
        makeEmployee(e);
    }
    numberEmployees();
    markSpecialEmployees();
}

void DemoBuilder::makeEmployee(Employee &e)
{
    placeInOrganisation(e);
    makePerson(e);
    setService(e);
    setTerms(e);
    setRates(e);
    setNumbers(e);
    setAllowances(e);
}

// The department, position and section of the employee's kind.
void DemoBuilder::placeInOrganisation(Employee &e)
{
    Random &r = m_random;
    switch (e.kind) {
    case Kind::Regular:
        e.department = &pickDepartment();
        e.position = &pickPosition(*e.department, 15);
        break;
    case Kind::Officer:
        if (!e.position) {
            e.department = &pickDepartment(healthDepartments());
            e.position = &pickPosition(*e.department, 15);
            for (const PositionDef &p : e.department->positions)
                if (!p.head && p.grade > e.position->grade)
                    e.position = &p;
        }
        break;
    case Kind::Daily:
        e.department = &pickDepartment({"HK", "DIE", "ENG", "ADM"});
        e.position = &pickPosition(*e.department, 5);
        break;
    case Kind::MinimumWage:
        e.department = &pickDepartment({"HK", "DIE"});
        e.position = &pickPosition(*e.department, 2);
        break;
    case Kind::Casual:
        e.department = &pickDepartment();
        e.position = &pickPosition(*e.department, 9);
        break;
    case Kind::JobOrder:
        e.department = &pickDepartment();
        e.position = &pickPosition(*e.department, 11);
        break;
    }
    e.section = QString::fromLatin1(r.pick(e.department->sections).code);
}

// The person: gender, birth, civil status, names, family and what the personal page shows.
void DemoBuilder::makePerson(Employee &e)
{
    Random &r = m_random;
    const bool nursing = QLatin1String(e.department->code) == QLatin1String("NUR");
    e.gender = r.chance(nursing ? 80 : 55) ? QStringLiteral("F") : QStringLiteral("M");
    e.birthDate = r.dateBetween(QDate(1965, 1, 1), QDate(2003, 12, 31));
    const int age = yearsBetween(e.birthDate, m_today);
    if (age < 26)
        e.civilStatus = r.chance(15) ? QStringLiteral("M") : QStringLiteral("S");
    else if (age < 50)
        e.civilStatus = r.chance(65) ? QStringLiteral("M") : (r.chance(8) ? QStringLiteral("X") : QStringLiteral("S"));
    else
        e.civilStatus = r.chance(70) ? QStringLiteral("M") : (r.chance(40) ? QStringLiteral("W") : QStringLiteral("S"));

    nameEmployee(e);
    e.religion = r.chance(82) ? QStringLiteral("1") : r.pick(std::vector<QString>{"2", "3", "4", "9"});
    e.bloodType = r.pick(std::vector<QString>{"O+", "O+", "A+", "B+", "AB+", "O-", "A-", "B-"});
    e.birthPlace = r.pick(birthPlaces());
    const int inches = e.female() ? r.between(58, 66) : r.between(62, 71);
    e.height = QStringLiteral("%1'%2\"").arg(inches / 12).arg(inches % 12);
    e.weight = QString::number(e.female() ? r.between(100, 160) : r.between(120, 190));
    e.street = QStringLiteral("%1 %2").arg(r.between(1, 350)).arg(r.pick(streets()));
    e.barangay = r.pick(barangays());
    e.mobile = mobileNumber();
}

// The surname at birth (one employee in eight with an enye), the mother's, the first name; a married
// woman takes her husband's surname and keeps her maiden one as her middle name.
void DemoBuilder::nameEmployee(Employee &e)
{
    Random &r = m_random;
    const QString birthSurname = e.order % 8 == 3
                                     ? enyeSurnames()[static_cast<std::size_t>(e.order / 8) % enyeSurnames().size()]
                                     : r.pick(surnames());
    QString motherSurname = r.pick(surnames());
    while (motherSurname == birthSurname)
        motherSurname = r.pick(surnames());
    e.firstname = r.pick(e.female() ? femaleNames() : maleNames());
    const bool marriedWoman = e.female() && e.civilStatus != QLatin1String("S") && e.order % 8 != 3;
    if (marriedWoman) {
        // Her maiden surname becomes her middle name.
        QString husband = r.pick(surnames());
        while (husband == birthSurname)
            husband = r.pick(surnames());
        e.lastname = husband;
        e.middlename = birthSurname;
        e.maidenName = birthSurname;
        e.spouseName = personName(false, husband);
    } else {
        e.lastname = birthSurname;
        e.middlename = r.chance(97) ? motherSurname : QString();
        if (e.civilStatus != QLatin1String("S"))
            e.spouseName = personName(!e.female(), e.female() ? r.pick(surnames()) : e.lastname);
    }
    e.fatherName = personName(false, birthSurname);
    e.motherName = personName(true, motherSurname);
}

// The date employed (casuals within three years, job orders within two, none in the last two months)
// and the children of the married.
void DemoBuilder::setService(Employee &e)
{
    Random &r = m_random;
    const int age = yearsBetween(e.birthDate, m_today);
    const QDate latestHire = m_today.addMonths(-2);
    switch (e.kind) {
    case Kind::Casual:
        e.dateEmployed = r.dateBetween(std::max(e.birthDate.addYears(20), m_today.addYears(-3)), latestHire);
        break;
    case Kind::JobOrder:
        e.dateEmployed = r.dateBetween(std::max(e.birthDate.addYears(20), m_today.addYears(-2)), latestHire);
        break;
    default:
        e.dateEmployed = r.dateBetween(std::max(e.birthDate.addYears(21), QDate(1988, 1, 1)), latestHire);
        break;
    }
    if (e.dateEmployed > latestHire)
        e.dateEmployed = latestHire;
    if (e.civilStatus == QLatin1String("M") && age > 24)
        e.children = r.between(0, age > 32 ? 4 : 2);
}

// The terms of the kind: employment mode and type, report group, salary scheme, a job order's
// contract, the tax status and the salary step.
void DemoBuilder::setTerms(Employee &e)
{
    Random &r = m_random;
    // Full-time: a salary-table pick gives the table's whole rate (mode "P", part-time, gives half).
    e.employmentMode = QStringLiteral("F");
    e.employmentType = QStringLiteral("V");
    e.group = QStringLiteral("R");
    e.scheme = QStringLiteral("M");
    switch (e.kind) {
    case Kind::Officer:
        e.group = QStringLiteral("O");
        break;
    case Kind::Daily:
    case Kind::MinimumWage:
        e.scheme = QStringLiteral("D");
        break;
    case Kind::Casual:
        e.group = QStringLiteral("C");
        e.employmentType = QStringLiteral("C");
        e.employmentMode = QStringLiteral("T");
        break;
    case Kind::JobOrder:
        e.group = QStringLiteral("P");
        e.employmentType = QStringLiteral("J");
        e.employmentMode = QStringLiteral("T");
        e.scheme = QStringLiteral("D");
        break;
    case Kind::Regular:
        break;
    }
    if (e.kind == Kind::JobOrder) {
        // Six-month contracts: January to June, July to December.
        const QDate semester(m_today.year(), m_today.month() <= 6 ? 1 : 7, 1);
        e.contractStart = std::max(e.dateEmployed, semester);
        e.contractEnd = semester.addMonths(6).addDays(-1);
    }

    if (e.kind == Kind::MinimumWage)
        e.taxStatus = QStringLiteral("MWE");
    else if (r.chance(3))
        e.taxStatus = QStringLiteral("Z");
    else
        e.taxStatus = e.civilStatus == QLatin1String("M") ? QStringLiteral("ME") : QStringLiteral("S");

    const int years = yearsBetween(e.dateEmployed, m_today);
    e.step = (e.kind == Kind::Regular || e.kind == Kind::Officer) ? std::min(8, 1 + years / 3) : 1;
    e.salStepDate = e.dateEmployed.addYears(3 * (e.step - 1));
}

// Government numbers and the bank, in their usual shapes (fictional).
void DemoBuilder::setNumbers(Employee &e)
{
    Random &r = m_random;
    e.sss = r.digits(2) + u'-' + r.digits(7) + u'-' + r.digits(1);
    e.phic = r.digits(2) + u'-' + r.digits(9) + u'-' + r.digits(1);
    e.pagibig = r.digits(4) + u'-' + r.digits(4) + u'-' + r.digits(4);
    e.tin = r.digits(3) + u'-' + r.digits(3) + u'-' + r.digits(3) + QStringLiteral("-000");
    e.bankAccount = r.digits(10);
    if (e.position->licensed) {
        e.prc = r.digits(7);
        e.prcExpiry = m_today.addDays(r.between(30, 3 * 365));
    }
}

// Allowances of the monthly-paid plantilla (PERA for all, subsistence for health workers, laundry
// for those in uniform).
void DemoBuilder::setAllowances(Employee &e)
{
    if (!e.dailyPaid()) {
        e.pera = pesos(2000);
        if (healthDepartments().contains(QLatin1String(e.department->code)))
            e.subsistence = pesos(1500);
        if (laundryDepartments().contains(QLatin1String(e.department->code)))
            e.laundry = pesos(150);
    }
}

void DemoBuilder::setRates(Employee &e)
{
    const bool groupP = e.group == QLatin1String("P");
    const Decimal y = groupP ? m_factors.yearDays2 : m_factors.yearDays;
    const Decimal h = groupP ? m_factors.dayHours2 : m_factors.dayHours;
    e.yearDays = static_cast<int>(y.rounded(0).units() / Decimal::Unit);
    switch (e.kind) {
    case Kind::MinimumWage:
        e.monthRate = amount("695.00"); // NCR minimum wage, 2025
        break;
    case Kind::Daily:
        e.monthRate = pesos(695 + 5 * m_random.between(4, 52));
        break;
    case Kind::JobOrder:
        // The daily equivalent of step 1 of the grade, never under the minimum wage.
        e.monthRate = std::max(amount("695.00"), Decimal::mulDiv(salary(e.position->grade, 1), pesos(12), y, 2));
        break;
    default:
        e.monthRate = salary(e.position->grade, e.step);
        break;
    }
    if (e.dailyPaid()) {
        e.dayRate = e.monthRate;
        e.hourRate = Decimal::div(e.dayRate, h, 2);
        e.minuteRate = Decimal::div(e.dayRate, h * 60, 2);
    } else {
        const Decimal yh = Decimal::mul(y, h, 4);
        e.dayRate = Decimal::mulDiv(e.monthRate, pesos(12), y, 2);
        e.hourRate = Decimal::mulDiv(e.monthRate, pesos(12), yh, 2);
        e.minuteRate = Decimal::mulDiv(e.monthRate, pesos(12), yh * 60, 2);
    }
}

// Numbers in order of hire: "0001", ... for the plantilla, "C000001", ... for casuals and job orders.
void DemoBuilder::numberEmployees()
{
    std::vector<Employee *> plantilla, contractual;
    for (Employee &e : m_employees)
        (e.kind == Kind::Casual || e.kind == Kind::JobOrder ? contractual : plantilla).push_back(&e);
    auto byHire = [](const Employee *a, const Employee *b) {
        return a->dateEmployed != b->dateEmployed ? a->dateEmployed < b->dateEmployed : a->order < b->order;
    };
    std::sort(plantilla.begin(), plantilla.end(), byHire);
    std::sort(contractual.begin(), contractual.end(), byHire);
    const int width = std::max(4, static_cast<int>(QString::number(plantilla.size()).size()));
    for (std::size_t i = 0; i < plantilla.size(); ++i)
        plantilla[i]->empnum = QString::number(i + 1).rightJustified(width, u'0');
    for (std::size_t i = 0; i < contractual.size(); ++i)
        contractual[i]->empnum = u'C' + QString::number(i + 1).rightJustified(6, u'0');
    std::sort(m_employees.begin(), m_employees.end(),
              [](const Employee &a, const Employee &b) { return a.empnum < b.empnum; });
}

std::vector<Employee *> DemoBuilder::activeOf(const std::function<bool(const Employee &)> &wanted)
{
    std::vector<Employee *> list;
    for (Employee &e : m_employees)
        if (e.active() && wanted(e))
            list.push_back(&e);
    return list;
}

void DemoBuilder::markSpecialEmployees()
{
    Random &r = m_random;
    // Resigned last month (never the department heads, nor employee "0001", the longest-serving).
    auto regulars = activeOf([](const Employee &e) { return e.kind == Kind::Regular && e.empnum != QLatin1String("0001"); });
    const int resigned = std::max(1, m_count / 150);
    const QDate lastMonth = m_today.addMonths(-1);
    for (int i = 0; i < resigned && !regulars.empty(); ++i) {
        const int at = r.between(0, static_cast<int>(regulars.size()) - 1);
        Employee &e = *regulars[static_cast<std::size_t>(at)];
        regulars.erase(regulars.begin() + at);
        e.dateResigned = r.dateBetween(QDate(lastMonth.year(), lastMonth.month(), 1), core::monthEnd(lastMonth));
        e.reasonResigned = r.pick(std::vector<QString>{"Resigned to work abroad", "Personal reasons",
                                                       "Transferred to a private hospital", "Family relocation"});
    }
    r.pick(regulars)->skip = true;
    r.pick(activeOf([](const Employee &e) { return e.kind == Kind::JobOrder; }))->cash = true;
    for (Employee &e : m_employees)
        if (e.cash)
            e.bankAccount.clear();

    // The longest-serving employee is on longevity, counted from ten years after his hiring (five when he
    // has served less); the first two have photos.
    Employee &senior = m_employees.front();
    for (int years : {5, 10}) {
        if (senior.dateEmployed.addYears(years) <= m_today) {
            senior.longevity = true;
            senior.longevityDate = senior.dateEmployed.addYears(years);
        }
    }
    for (std::size_t i = 0; i < 2; ++i)
        m_employees[i].photo = portrait(r, m_employees[i].female());
}

void DemoBuilder::writeEmployees()
{
    struct Field {
        const char *column;
        QVariant value;
    };
    auto fields = [](const Employee &e) {
        auto date = [](const QDate &d) { return QVariant(d); };
        const bool regularized = e.kind != Kind::Casual && e.kind != Kind::JobOrder;
        const bool leaves = e.kind != Kind::JobOrder;
        return std::vector<Field>{
            {"Empnum", e.empnum},
            {"Lastname", e.lastname},
            {"Firstname", e.firstname},
            {"Middlename", e.middlename},
            {"MI", e.middlename.left(1)},
            // The title box holds fewer characters than a position's description may have.
            {"PositionTitle", QString::fromLatin1(e.position->description)
                                  .left(core::textLengthOf(u"tbcMaster", u"PositionTitle")->length)
                                  .trimmed()},
            {"MachineNum", e.empnum},
            {"BirthPlace", e.birthPlace},
            {"BirthDate", date(e.birthDate)},
            {"GenderCode", e.gender},
            {"CivilStatusCode", e.civilStatus},
            {"NationalityCode", QStringLiteral("1")},
            {"ReligionCode", e.religion},
            {"BloodTypeCode", e.bloodType},
            {"MaidenName", e.maidenName},
            {"Height", e.height},
            {"Weight", e.weight},
            {"SpouseName", e.spouseName},
            {"Children", e.children ? QString::number(e.children) : QString()},
            {"FatherName", e.fatherName},
            {"MotherName", e.motherName},
            {"Street", e.street},
            {"Barangay", e.barangay},
            {"ZIPCode", QStringLiteral("4000")},
            {"MobileNum", e.mobile},
            {"PersonName", e.spouseName.isEmpty() ? e.motherName : e.spouseName},
            {"PersonNum", QStringLiteral("0917") + e.mobile.right(7)},
            {"DepartmentCode", QString::fromLatin1(e.department->code)},
            {"SectionCode", e.section},
            {"PositionCode", QString::fromLatin1(e.position->code)},
            {"EmploymentTypeCode", e.employmentType},
            {"EmployeeStatusCode", e.active() ? QStringLiteral("1") : QStringLiteral("2")},
            {"EmploymentMode", e.employmentMode},
            {"ReportGroupCode", e.group},
            {"NatureCode", QStringLiteral("OR")},
            {"DateEmployed", date(e.dateEmployed)},
            {"DateResigned", date(e.dateResigned)},
            {"ReasonResigned", e.reasonResigned},
            {"LongevityDate", date(e.longevityDate)},
            {"SalStepDate", date(e.salStepDate)},
            {"EffectivityDate", date(e.salStepDate)},
            {"ContractStart", date(e.contractStart)},
            {"ContractEnd", date(e.contractEnd)},
            {"PRCExpiryDate", date(e.prcExpiry)},
            {"CasualDate", date(e.kind == Kind::Casual ? e.dateEmployed : QDate())},
            {"ProbationaryDate", date(regularized ? e.dateEmployed : QDate())},
            {"RegularizationDate", date(regularized ? e.dateEmployed.addMonths(6) : QDate())},
            {"SalaryGrade", QString::number(e.position->grade)},
            {"SalGradeStep", QString::number(e.step)},
            {"Item", e.kind == Kind::Regular || e.kind == Kind::Officer
                         ? QStringLiteral("DPH-%1-%2").arg(QLatin1String(e.position->code), e.empnum)
                         : QString()},
            {"SalarySchemeCode", e.scheme},
            {"TaxStatus", e.taxStatus},
            {"MinuteRate", e.minuteRate},
            {"HourRate", e.hourRate},
            {"DayRate", e.dayRate},
            {"MonthRate", e.monthRate},
            {"GSNumber", e.sss},
            {"TIN", e.tin},
            {"PHICNumber", e.phic},
            {"PRCNumber", e.prc},
            {"PagNumber", e.pagibig},
            {"BankAccount", e.bankAccount},
            {"ComputeSkip", e.skip ? 1 : 0},
            // The plantilla's PERA (its grant, writeAllowances) is paid: the switch is on where it is granted.
            {"ComputePERA", e.pera.isZero() ? 0 : 1},
            {"ComputeLongevity", e.longevity ? 1 : 0},
            {"IsCash", e.cash ? 1 : 0},
            {"YearDays", e.yearDays},
            {"VacationLeave", leaves ? pesos(15) : Decimal()},
            {"SickLeave", leaves ? pesos(15) : Decimal()},
            {"Photo", e.photo.isEmpty() ? QVariant() : QVariant(e.photo)},
            {"CompanyCode", QString()},
            {"SortName", core::SortNameOf(e.lastname, e.firstname, e.middlename)},
        };
    };

    QStringList columns;
    for (const Field &f : fields(m_employees.front()))
        columns << QLatin1String(f.column);
    const QString sql = QStringLiteral("INSERT INTO tbcMaster (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    db::Statement insert = m_db.prepare(sql);
    for (const Employee &e : m_employees) {
        QVariantList values;
        values.reserve(columns.size());
        for (Field &f : fields(e))
            values << std::move(f.value);
        insert.execute(values);
        ++m_report.employees;
        if (e.active())
            ++m_report.activeEmployees;
    }
}

void DemoBuilder::writeEmployeeRecords()
{
    Random &r = m_random;
    db::Statement service = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpServiceRecord (Empnum, DateStart, DateEnd, PositionCode, DepartmentCode, EmploymentTypeCode, "
        "AnnualRate, SalaryCycle, Allowance, AllowanceCycle, RemarksCode, MonthlyRate, PERA, Laundry, Subsistence) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'A', ?, 'M', ?, ?, ?, ?, ?)"));
    db::Statement dependent = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeDependent (Empnum, DependentName, BirthDate, CivilStatusCode, RelationshipCode, "
        "AgeYears, Qualified) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    db::Statement leave = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeLeave (Empnum, LeaveCode, DateStart, DateEnd, Status, Remarks, Days) "
        "VALUES (?, ?, ?, ?, '1', ?, ?)"));
    db::Statement skill = m_db.prepare(QStringLiteral("INSERT INTO tbpEmployeeSkill (Empnum, SkillCode) VALUES (?, ?)"));
    db::Statement longevity = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate, AutoYears) VALUES (?, ?, 1, ?, 0, ?)"));

    const db::Rowset stepYears = m_db.query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = 'LONGEVITYYEARS'"),
                                            {}, {db::col("Value")});
    const int yearsPerStep = stepYears.isEmpty() ? 5 : stepYears.text(0, 0).trimmed().toInt();
    const QDate yearStart(m_today.year(), 1, 1);
    const QDate monthStart(m_today.year(), m_today.month(), 1);
    for (const Employee &e : m_employees) {
        // Service record: the original appointment, a row per step increment (every three years), and
        // the step now in force. Its allowance total is what the appointment states; PERA, laundry and
        // subsistence themselves are the employee's grants (writeAllowances), which every reader adds
        // to these columns: they stay 0, or each would be counted twice.
        const Decimal allowance = e.pera + e.subsistence + e.laundry;
        const Decimal monthly =
            e.dailyPaid() ? Decimal::mulDiv(e.monthRate, pesos(e.yearDays), pesos(12), 2) : e.monthRate;
        const QString position = QString::fromLatin1(e.position->code);
        const QString department = QString::fromLatin1(e.department->code);
        for (int step = 1; step < e.step; ++step) {
            const Decimal before = salary(e.position->grade, step);
            service.execute({e.empnum, e.dateEmployed.addYears(3 * (step - 1)), e.dateEmployed.addYears(3 * step).addDays(-1),
                             position, department, e.employmentType, before * 12, allowance,
                             step == 1 ? QStringLiteral("OR") : QStringLiteral("SI"), before, Decimal(), Decimal(),
                             Decimal()});
        }
        service.execute({e.empnum, e.salStepDate, e.dateResigned, position, department, e.employmentType,
                         e.dailyPaid() ? Decimal::mul(e.monthRate, pesos(e.yearDays), 2) : e.monthRate * 12,
                         allowance, e.step > 1 ? QStringLiteral("SI") : QStringLiteral("OR"), monthly, Decimal(),
                         Decimal(), Decimal()});

        // Dependents: the spouse and the children.
        QSet<QString> names;
        if (!e.spouseName.isEmpty() && e.civilStatus == QLatin1String("M")) {
            dependent.execute({e.empnum, e.spouseName, QDate(), QStringLiteral("M"), QStringLiteral("SP"), 0, 0});
            names.insert(e.spouseName);
        }
        for (int c = 0; c < e.children; ++c) {
            const bool girl = r.chance(50);
            const QString name = personName(girl, e.lastname);
            if (names.contains(name))
                continue;
            names.insert(name);
            const QDate born = r.dateBetween(e.birthDate.addYears(23), std::min(e.birthDate.addYears(45), m_today.addMonths(-3)));
            const int age = yearsBetween(born, m_today);
            dependent.execute({e.empnum, name, born, QStringLiteral("S"), QStringLiteral("CH"), age, age < 21 ? 1 : 0});
        }

        // A leave taken earlier in the year (last year's December in January).
        if (e.active() && e.kind != Kind::JobOrder && r.chance(12)) {
            const QDate from = monthStart > yearStart ? yearStart : yearStart.addMonths(-1);
            const QDate start = r.dateBetween(std::max(from, e.dateEmployed), monthStart.addDays(-4));
            const bool sick = r.chance(40);
            const int days = sick ? r.between(1, 2) : r.between(1, 3);
            leave.execute({e.empnum, sick ? QStringLiteral("1") : QStringLiteral("2"), start, start.addDays(days - 1),
                           sick ? QStringLiteral("Fever") : QStringLiteral("Family matter"), pesos(days)});
        }

        if (r.chance(20)) {
            std::vector<QString> skills = {"ACLS", "BLS", "IVT", "PHLEB", "COMP", "DRIVE", "SIGN"};
            r.shuffle(skills);
            const int count = r.between(1, 2);
            for (int s = 0; s < count; ++s)
                skill.execute({e.empnum, skills[static_cast<std::size_t>(s)]});
        }

        // The longevity steps the longevity run would have made by now, counted from the longevity
        // date as it counts them: it finds none left to add.
        if (e.longevity) {
            for (const payroll::AutomaticStep &step :
                 payroll::automaticStepsDue({}, e.longevityDate.isValid() ? e.longevityDate : e.dateEmployed, m_today,
                                            yearsPerStep))
                longevity.execute({e.empnum, step.date, QStringLiteral("AUTO %1 YEARS").arg(step.years), step.years});
        }
    }
}

void DemoBuilder::writeAllowances()
{
    db::Statement grant = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, DateGranted, Amount, IsPercent, Status) "
        "VALUES (?, ?, ?, ?, 0, 1)"));
    for (const Employee &e : m_employees) {
        if (!e.active())
            continue;
        for (const auto &[code, value] : grantsOf(e)) {
            grant.execute({e.empnum, QString::fromLatin1(code), e.dateEmployed, value});
            ++m_report.allowanceGrants;
        }
    }
}

void DemoBuilder::writeStandingItems()
{
    Random &r = m_random;
    db::Statement store = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateStart, DateEnd, DateGranted, AmountGranted, "
        "Payments, Amortization, Remarks, RefNum, Status, PDateStart, AmountPaid, OpeningPaid, OpeningPayments, "
        "PaymentsMade, LoanGranted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)"));

    // A balance-driven entry: `payments` collections of amount / payments from the first collection
    // date on or after `first`; those due before the open half count as paid before this system.
    auto balanceEntry = [&](const Employee &e, const char *code, const QDate &granted, const QDate &first,
                            Decimal principal, Decimal total, int payments, const QString &remarks, const QString &ref) {
        const QChar scheme = payScheme(code);
        const QDate start = nextSlot(first.addDays(-1), scheme);
        QDate end = start;
        for (int k = 1; k < payments; ++k)
            end = nextSlot(end, scheme);
        const Decimal amortization = Decimal::div(total, pesos(payments), 2);
        int made = 0;
        for (QDate slot = start; slot < m_payrollDate && made < payments - 1; slot = nextSlot(slot, scheme))
            ++made;
        const Decimal paid = amortization * made;
        store.execute({e.empnum, QString::fromLatin1(code), classType(code), start, end, granted, total, pesos(payments),
                       amortization, remarks, ref, start, paid, paid, made, made, principal});
        ++m_report.standingItems;
    };

    bool delayed = false;
    for (const Employee &e : m_employees) {
        if (!e.active())
            continue;
        const bool plantilla = e.kind != Kind::JobOrder && e.kind != Kind::Casual;
        if (plantilla && r.chance(12)) {
            const Decimal principal = pesos(1000 * r.between(10, 40));
            const QDate granted = r.dateBetween(m_today.addMonths(-20), m_today.addMonths(-1));
            balanceEntry(e, "601", granted, granted.addMonths(1), principal,
                         Decimal::mulDiv(principal, pesos(110), pesos(100), 2), 24, QStringLiteral("Salary loan"),
                         QStringLiteral("SL-") + r.digits(8));
            if (!delayed) {
                // The member asked to skip this month's collection.
                const db::Rowset seq = m_db.query(
                    QStringLiteral("SELECT MAX(SequenceNum) FROM tbpEmployeeStore WHERE Empnum = ? AND Code = '601'"),
                    {e.empnum}, {{QStringLiteral("SequenceNum"), db::ColumnType::Integer}});
                const QDate skipDate = nextSlot(m_payrollDate.addDays(-1), payScheme("601"));
                m_db.execute(QStringLiteral("INSERT INTO tbpEmployeeDelay (SequenceNum, Empnum, Code, SkipDate, "
                                            "ResumeDate, DelayType, Active, DelayRemarks) VALUES (?, ?, '601', ?, ?, "
                                            "'S', 1, ?)"),
                             {seq.integer(0, 0), e.empnum, skipDate, nextSlot(skipDate, payScheme("601")),
                              QStringLiteral("Skipped at the member's request")});
                delayed = true;
            }
        }
        if (plantilla && r.chance(8)) {
            const Decimal principal = pesos(5000 * r.between(2, 10));
            const QDate granted = r.dateBetween(m_today.addMonths(-18), m_today.addMonths(-1));
            balanceEntry(e, "603", granted, granted.addMonths(2), principal,
                         Decimal::mulDiv(principal, pesos(1105), pesos(1000), 2), 24,
                         QStringLiteral("Multi-purpose loan"), QStringLiteral("MPL-") + r.digits(10));
        }
        if (e.kind != Kind::Casual && r.chance(20)) {
            // Group life insurance: a premium every collection date until cancelled.
            const QDate start =
                nextSlot(std::max(e.dateEmployed, QDate(m_today.year() - 1, 1, 1)).addDays(-1), payScheme("701"));
            store.execute({e.empnum, QStringLiteral("701"), classType("701"), start, QDate(), start, Decimal(),
                           Decimal(), r.chance(60) ? pesos(75) : pesos(150), QStringLiteral("Group life plan"),
                           QStringLiteral("GLI-") + r.digits(6), start, Decimal(), Decimal(), 0, 0, Decimal()});
            ++m_report.standingItems;
        }
        if (r.chance(10)) {
            const Decimal charges = pesos(50 * r.between(10, 60));
            balanceEntry(e, "404", m_payrollDate.addDays(-10), m_payrollDate, Decimal(), charges, r.between(2, 4),
                         QStringLiteral("Canteen charges"), QString());
        }
        if (r.chance(3)) {
            const Decimal refund = pesos(50 * r.between(10, 50));
            balanceEntry(e, "103", m_payrollDate.addDays(-5), m_payrollDate, Decimal(), refund, r.between(1, 2),
                         QStringLiteral("Refund of excess deduction"), QString());
        }
    }

    // A hospital bill paid by salary deduction, its instalment as large as the half's basic pay: the
    // run leaves this employee below the minimum net pay, and the deduction hierarchy (other
    // deductions first) brings the net pay back up to it, the rest staying on the bill's balance.
    Employee *billed = nullptr;
    for (Employee &e : m_employees)
        if (e.active() && e.kind == Kind::Regular && !e.skip && (!billed || e.monthRate > billed->monthRate))
            billed = &e;
    if (billed) {
        const Decimal instalment = Decimal::div(billed->monthRate, pesos(2), 2);
        const QDate start = nextSlot(m_payrollDate.addDays(-1), payScheme("405"));
        store.execute({billed->empnum, QStringLiteral("405"), classType("405"), start, nextSlot(start, payScheme("405")),
                       m_payrollDate.addDays(-3), instalment * 2, pesos(2), instalment,
                       QStringLiteral("Hospital bill of a dependent"), QStringLiteral("HB-") + r.digits(6), start,
                       Decimal(), Decimal(), 0, 0, Decimal()});
        ++m_report.standingItems;
    }
}

// The open half's time-keeping: each active employee's days, absences and lates as data entry and
// the sheets write them, his overtime and night shifts, the daily-paid workers' second half, the
// one-employee forms' records, a remark and a held salary.
void DemoBuilder::writePeriodData()
{
    const TimeKeepingPrices prices(m_db, m_factors);
    TimeKeepingRows rows(m_db);
    const HalfCalendar half = halfCalendar();
    const TimeKeepers who = pickTimeKeepers(half);
    const MinimumPayCheck check = minimumPayCheck(prices);
    // The days of the second half of each daily-paid worker.
    QHash<const Employee *, int> secondHalfDays;
    for (Employee &e : m_employees) {
        if (!e.active() || &e == who.withoutRows)
            continue;
        HalfEntry first;
        const int days2 = coveredFirstHalf(e, who, half, check, first);
        if (e.dailyPaid())
            secondHalfDays.insert(&e, days2);
        writeFirstHalfRows(e, first, who, prices, rows);
        writeOvertimeAndNightShifts(e, half, prices, rows);
    }
    writeSecondHalfDays(who, secondHalfDays, prices, rows);
    writeTimeKeepingForms(who, half, prices, rows);
    writeRemarkAndHeldSalary(who);
}

HalfCalendar DemoBuilder::halfCalendar() const
{
    const QDate p = m_payrollDate;
    HalfCalendar half{workingDays(p, false), workingDays(p, true), QString::number(p.month()),
                      QDate(p.year(), p.month(), p.day() <= 15 ? 1 : 16)};
    while (half.restDay < p && half.restDay.dayOfWeek() != Qt::Saturday)
        half.restDay = half.restDay.addDays(1);
    return half;
}

// The employees of the one-employee time-keeping forms (an absence, two overtimes, a night shift)
// and the one without period rows.
TimeKeepers DemoBuilder::pickTimeKeepers(const HalfCalendar &half)
{
    Random &r = m_random;
    TimeKeepers who;
    who.monthly = activeOf([](const Employee &e) { return e.kind == Kind::Regular && !e.skip; });
    auto nurses = activeOf([](const Employee &e) { return e.kind == Kind::Regular && !e.skip && inNursing(e); });
    if (nurses.empty())
        nurses = who.monthly;
    who.absent = r.pick(who.monthly);
    who.overtimer = r.pick(who.monthly);
    who.nightShift = r.pick(nurses);
    who.absentDay = half.weekdays.empty() ? m_payrollDate : r.pick(half.weekdays);
    for (const Employee &e : m_employees) {
        if (e.active() && e.kind == Kind::Regular && !e.skip && e.scheme == u"M" && &e != who.absent
            && &e != who.overtimer && &e != who.nightShift)
            who.withoutRows = &e;
    }
    return who;
}

// The check of the open half and its month end, at the rates now: no paid rate is set yet.
MinimumPayCheck DemoBuilder::minimumPayCheck(const TimeKeepingPrices &prices)
{
    std::vector<payroll::EmployeeInput> inputs = runInputs();
    payroll::PeriodInput firstHalf = runSettings();
    firstHalf.runDate = firstHalf.periodDate = m_payrollDate;
    payroll::PeriodInput secondHalf = firstHalf;
    secondHalf.runDate = secondHalf.periodDate = m_payrollDate2;
    secondHalf.firstHalf = false;
    return MinimumPayCheck(std::move(inputs), m_employees.data(), std::move(firstHalf), std::move(secondHalf),
                           payrollrun::loadRunRules(m_db, m_payrollDate), payrollrun::loadRunRules(m_db, m_payrollDate2),
                           prices);
}

// Each half the demo prepares pays every employee at least the minimum net pay. A daily-paid
// worker is paid his days, and a half of eight working days at the minimum wage barely covers
// them: the half's absences and lates are his only where the pay left covers them, in both halves
// of the month, and where the weekdays of the halves alone do not, he worked their Saturdays too.
// Sets the employee's entry of the first half; returns his days of the second (a daily-paid worker's).
int DemoBuilder::coveredFirstHalf(const Employee &e, const TimeKeepers &who, const HalfCalendar &half,
                                  const MinimumPayCheck &check, HalfEntry &first)
{
    Random &r = m_random;
    const bool groupP = e.group == QLatin1String("P");
    const std::vector<QDate> &days = groupP ? half.sixDays : half.weekdays;
    first = HalfEntry{};
    first.absences = r.chance(8) ? r.between(1, 2) : 0;
    if (&e == who.absent)
        first.absences = 1; // entered in time-keeping, not here
    if (r.chance(15)) {
        first.lateHours = pesos(r.chance(10) ? 1 : 0);
        first.lateMinutes = pesos(r.between(5, 59));
    }
    int days2 = e.dailyPaid() ? static_cast<int>(workingDays(m_payrollDate2, groupP).size()) : 0;
    // Whether `worked` days less the absences (and a daily-paid worker's second half) cover the pay.
    const auto covered = [&](std::size_t worked) {
        first.days = pesos(std::max(0, static_cast<int>(worked) - first.absences));
        return check.covers(e, first,
                            e.dailyPaid() ? std::optional<HalfEntry>(HalfEntry{pesos(days2), 0, {}, {}}) : std::nullopt);
    };
    if (covered(days.size()))
        return days2;
    if (&e != who.absent)
        first.absences = 0;
    first.lateHours = first.lateMinutes = Decimal();
    if (covered(days.size()))
        return days2;
    const int saturdays = e.dailyPaid() ? static_cast<int>(workingDays(m_payrollDate2, true).size()) : 0;
    days2 = std::max(days2, saturdays);
    if (!e.dailyPaid() || !covered(half.sixDays.size()))
        throw db::DbError(QStringLiteral("The demo hospital cannot pay employee %1 the minimum net pay in the halves of %2.")
                              .arg(e.empnum, QLocale::c().toString(m_payrollDate, QStringLiteral("MMMM yyyy")))
                              .toStdString());
    return days2;
}

// The first half's days, absences and lates as data entry writes them; the ward's days and the
// nursing department's lates as their sheets do.
void DemoBuilder::writeFirstHalfRows(const Employee &e, const HalfEntry &first, const TimeKeepers &who,
                                     const TimeKeepingPrices &prices, TimeKeepingRows &rows)
{
    const QDate p = m_payrollDate;
    int row = 0;
    if (e.section == QLatin1String(kSheetWard))
        rows.sheetWorkpayRow(prices, e, p, rows.workDaysRow, "001", first.days, Decimal(), Decimal());
    else
        rows.workpay.execute({e.empnum, p, p, ++row, QStringLiteral("001"), first.days, Decimal(), Decimal()});
    ++m_report.periodRows;
    if (first.absences > 0 && &e != who.absent) {
        rows.workpay.execute({e.empnum, p, p, ++row, QStringLiteral("002"), pesos(first.absences), Decimal(), Decimal()});
        ++m_report.periodRows;
    }
    if (!first.lateHours.isZero() || !first.lateMinutes.isZero()) {
        if (inNursing(e))
            rows.sheetWorkpayRow(prices, e, p, rows.latesRow, "010", Decimal(), first.lateHours, first.lateMinutes);
        else
            rows.workpay.execute(
                {e.empnum, p, p, ++row, QStringLiteral("010"), Decimal(), first.lateHours, first.lateMinutes});
        ++m_report.periodRows;
    }
}

// Some employees' overtime and night shifts of the half, as data entry writes them; the nursing
// department's night shifts as its sheet does.
void DemoBuilder::writeOvertimeAndNightShifts(const Employee &e, const HalfCalendar &half,
                                              const TimeKeepingPrices &prices, TimeKeepingRows &rows)
{
    Random &r = m_random;
    const QDate p = m_payrollDate;
    const std::vector<QDate> &weekdays = half.weekdays;
    const QVariant rate = e.monthRate;
    if (r.chance(12)) {
        // After the day's work on a working day of the half, as the overtime entry records it.
        const int hours = r.between(2, 16);
        const QDate day = weekdays.empty() ? p : weekdays[static_cast<std::size_t>(hours) % weekdays.size()];
        rows.overtime.execute({e.empnum, p, p, QStringLiteral("E"), 1, QStringLiteral("008"), half.month,
                               QString::number(day.day()), pesos(hours), clockTime(17, 0), clockTime(17 + hours, 0),
                               QStringLiteral("S"), rate});
        ++m_report.periodRows;
    }
    if (r.chance(5)) {
        // On the half's first rest day, from the morning.
        const int hours = r.between(4, 8);
        rows.overtime.execute({e.empnum, p, p, QStringLiteral("E"), 2, QStringLiteral("006"), half.month,
                               QString::number(half.restDay.day()), pesos(hours), clockTime(8, 0),
                               clockTime(8 + hours, 0), QStringLiteral("S"), rate});
        ++m_report.periodRows;
    }
    const bool nursing = inNursing(e);
    if (!r.chance(nursing ? 40 : 5))
        return;
    const int shifts = r.between(1, 6);
    if (nursing && !weekdays.empty()) {
        // One sheet row per night shift of eight hours.
        const Decimal amount = prices.nightShiftAmount(e).rounded(2, core::Rounding::HalfToEven);
        for (int s = 0; s < shifts; ++s) {
            const QDate day = weekdays[static_cast<std::size_t>(s) % weekdays.size()];
            rows.sheetNightDiff.execute(
                {e.empnum, p, p, ++rows.nightRow, half.month, QString::number(day.day()), rate, amount});
            ++m_report.periodRows;
        }
    } else {
        rows.nightDiff.execute({e.empnum, p, p, QStringLiteral("E"), 1, QStringLiteral("005"), QString(), QString(),
                                pesos(8 * shifts), QString(), QString(), QString(), rate});
        ++m_report.periodRows;
    }
}

// The month's time-keeping is in: the daily-paid have their days of the second half too (every
// working day of it), entered where their first half was, so that the month end pays them.
void DemoBuilder::writeSecondHalfDays(const TimeKeepers &who, const QHash<const Employee *, int> &secondHalfDays,
                                      const TimeKeepingPrices &prices, TimeKeepingRows &rows)
{
    const QDate p2 = m_payrollDate2;
    for (const Employee &e : m_employees) {
        if (!e.active() || !e.dailyPaid() || &e == who.withoutRows)
            continue;
        const Decimal worked = pesos(secondHalfDays.value(&e));
        if (e.section == QLatin1String(kSheetWard))
            rows.sheetWorkpayRow(prices, e, p2, rows.workDaysRow, "001", worked, Decimal(), Decimal());
        else
            rows.workpay.execute({e.empnum, p2, p2, 1, QStringLiteral("001"), worked, Decimal(), Decimal()});
        ++m_report.periodRows;
    }
}

// The time-keeping forms' records (source "F"): an absence, two overtimes and a night shift, priced
// as the one-employee forms price them (half away from zero).
void DemoBuilder::writeTimeKeepingForms(const TimeKeepers &who, const HalfCalendar &half,
                                        const TimeKeepingPrices &prices, TimeKeepingRows &rows)
{
    const QDate p = m_payrollDate;
    const Employee &absent = *who.absent;
    const QDate absentDay = who.absentDay;
    m_db.execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, "
                                "RowNum, Flag, MonthText, DayText, WOPDays, MonthlyRate, DailyRate, HourlyRate, "
                                "BasicAmount, AllowanceAmount, PERA, Laundry, Subsistence) "
                                "VALUES (?, ?, ?, 'F', 1, '1', ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {absent.empnum, p, p, half.month, QString::number(absentDay.day()), absent.monthRate, absent.dayRate,
                  absent.hourRate,
                  core::ComputeBasicAmount(prices.yearDaysOf(absent).toInt(), absentDay.daysInMonth(), pesos(1), Decimal(),
                                           Decimal(), pesos(1), absent.monthRate, Decimal(), Decimal(),
                                           core::PaidByTheDay(absent.scheme), prices.dayHoursOf(absent))
                      .rounded(2),
                  core::ComputeAllowanceAmount(absentDay.daysInMonth(), pesos(1), pesos(1), absent.subsistence,
                                               absent.pera, Decimal(), absent.laundry)
                      .rounded(2),
                  absent.pera, absent.laundry, absent.subsistence});
    ++m_report.periodRows;
    // The forms' records fall on weekdays the employee's other rows of the kind leave free: no date
    // holds more than a day.
    const auto freeWeekdays = [&](const char *table, const Employee &e) {
        const db::Rowset taken = m_db.query(QStringLiteral("SELECT DayText FROM %1 WHERE Empnum = ? AND PayrollDate = ?")
                                                .arg(QLatin1String(table)),
                                            {e.empnum, p}, {db::col("DayText")});
        QStringList used;
        for (int i = 0; i < taken.size(); ++i)
            used << taken.text(i, 0).trimmed();
        std::vector<QDate> free;
        for (const QDate &day : half.weekdays)
            if (!used.contains(QString::number(day.day())))
                free.push_back(day);
        return free.empty() ? half.weekdays : free;
    };
    const Employee &overtimer = *who.overtimer;
    const std::vector<QDate> overtimeDays = freeWeekdays("tbpOvertime_Buffer", overtimer);
    for (int i = 0; i < 2 && !overtimeDays.empty(); ++i) {
        const QDate day = overtimeDays[static_cast<std::size_t>(i) % overtimeDays.size()];
        rows.overtime.execute({overtimer.empnum, p, p, QStringLiteral("F"), i + 1, QStringLiteral("008"), half.month,
                               QString::number(day.day()), pesos(3), QStringLiteral("17:00"), QStringLiteral("20:00"),
                               QStringLiteral("S"), overtimer.monthRate});
        ++m_report.periodRows;
    }
    const Employee &nightShift = *who.nightShift;
    const std::vector<QDate> nightDays = freeWeekdays("tbpNightDiff_Buffer", nightShift);
    rows.nightDiff.execute({nightShift.empnum, p, p, QStringLiteral("F"), 1, QStringLiteral("005"), half.month,
                            QString::number((nightDays.empty() ? p : nightDays.front()).day()), pesos(8),
                            QStringLiteral("22:00"), QStringLiteral("06:00"), QStringLiteral("S"), nightShift.monthRate});
    ++m_report.periodRows;
    m_db.execute(QStringLiteral("UPDATE tbpOvertime_Buffer SET Amount = ? WHERE Source = 'F' AND Empnum = ?"),
                 {prices.overtimeAmount(overtimer, 3).rounded(2), overtimer.empnum});
    m_db.execute(QStringLiteral("UPDATE tbpNightDiff_Buffer SET Amount = ? WHERE Source = 'F' AND Empnum = ?"),
                 {prices.nightShiftAmount(nightShift).rounded(2), nightShift.empnum});
}

// A remark and a held salary.
void DemoBuilder::writeRemarkAndHeldSalary(const TimeKeepers &who)
{
    Random &r = m_random;
    const QDate p = m_payrollDate;
    Employee *remarked = r.pick(who.monthly);
    m_db.execute(QStringLiteral("INSERT INTO tbpPayrollRemarks (Empnum, PayrollDate, Remarks) VALUES (?, ?, ?)"),
                 {remarked->empnum, p, QStringLiteral("Step increment differential to follow")});
    // That step increment took effect at the start of the previous month, whose two halves were
    // still paid at the old rate, as every half before them (writeYearData pays the year's history at
    // it): a retro pays the difference.
    const QDate monthBefore = QDate(p.year(), p.month(), 1).addMonths(-1);
    const Decimal oldRate = Decimal::mulDiv(remarked->monthRate, pesos(97), pesos(100), 2);
    m_db.execute(QStringLiteral("UPDATE tbcMaster SET PrevRate = ?, NextRate = ?, EffectivityDate = ? WHERE Empnum = ?"),
                 {oldRate, remarked->monthRate, monthBefore, remarked->empnum});
    m_paidRates.insert(remarked->empnum, oldRate);
    Employee *held = r.pick(who.monthly);
    m_db.execute(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES (?, ?, 'H')"),
                 {held->empnum, p});
}

// The run's settings of a period, as the run reads them from the company profile. The demo's periods
// are halves, and its history ends before the year's last period.
payroll::PeriodInput DemoBuilder::runSettings()
{
    const db::Rowset profile = m_db.query(
        QStringLiteral("SELECT TaxCycle, GSISCycle, PagibigCycle, IsPagComputed, IsProjectedTax FROM tbcCompanySetup "
                       "WHERE Code = '01'"),
        {},
        {db::col("TaxCycle"), db::col("GSISCycle"), db::col("PagibigCycle"),
         db::col("IsPagComputed", db::ColumnType::Integer), db::col("IsProjectedTax", db::ColumnType::Integer)});
    const auto whole = [](const Decimal &v) { return static_cast<int>(v.rounded(0).units() / Decimal::Unit); };
    payroll::PeriodInput period;
    period.taxCycle = profile.text(0, 0);
    if (!profile.text(0, 1).isEmpty())
        period.gsisCycle = profile.text(0, 1);
    if (!profile.text(0, 2).isEmpty())
        period.pagibigCycle = profile.text(0, 2);
    period.pagibigComputed = profile.integer(0, 3) == 1;
    period.projectedTax = profile.integer(0, 4) == 1;
    period.yearDays = whole(m_factors.yearDays);
    period.dayHours = m_factors.dayHours;
    period.yearDays2 = whole(m_factors.yearDays2);
    period.dayHours2 = m_factors.dayHours2;
    return period;
}

// Each employee as the run's call passes him: the employee file's values and switches, at the month
// rate the year's earlier halves paid him. Skipping the run is a switch of the open half only: the
// earlier halves paid him.
std::vector<payroll::EmployeeInput> DemoBuilder::runInputs()
{
    const QStringList switchColumns = {QStringLiteral("ComputeTax"),    QStringLiteral("ComputeSSS"),
                                       QStringLiteral("ComputePHIC"),   QStringLiteral("ComputePAGIBIG"),
                                       QStringLiteral("ComputeUnion"),  QStringLiteral("ComputeUnionAgency"),
                                       QStringLiteral("ComputePERA"),   QStringLiteral("ComputeLongevity")};
    QList<db::Column> switchTypes{db::col("Empnum")};
    for (const QString &column : switchColumns)
        switchTypes << db::col(column, db::ColumnType::Integer);
    const db::Rowset switchRows = m_db.query(
        QStringLiteral("SELECT Empnum, %1 FROM tbcMaster").arg(switchColumns.join(QStringLiteral(", "))), {}, switchTypes);
    QHash<QString, int> switchRow;
    for (int i = 0; i < switchRows.size(); ++i)
        switchRow.insert(switchRows.text(i, 0), i);
    std::vector<payroll::EmployeeInput> inputs;
    inputs.reserve(m_employees.size());
    for (const Employee &e : m_employees) {
        payroll::EmployeeInput in;
        in.empNum = e.empnum;
        in.taxStatus = e.taxStatus;
        in.dateEmployed = e.dateEmployed;
        in.dateResigned = e.dateResigned;
        in.positionCode = QString::fromLatin1(e.position->code);
        in.departmentCode = QString::fromLatin1(e.department->code);
        in.sectionCode = e.section;
        in.employmentTypeCode = e.employmentType;
        in.natureCode = QStringLiteral("OR");
        in.salarySchemeCode = e.scheme;
        in.reportGroupCode = e.group;
        in.yearDays = e.yearDays;
        const auto paid = m_paidRates.constFind(e.empnum);
        if (paid == m_paidRates.cend()) {
            in.minuteRate = e.minuteRate;
            in.hourRate = e.hourRate;
            in.dayRate = e.dayRate;
            in.monthRate = e.monthRate;
        } else {
            in.monthRate = *paid; // the other rates the run takes from it
        }
        const int row = switchRow.value(e.empnum, -1);
        if (row < 0)
            throw db::DbError(QStringLiteral("The demo hospital lost employee %1.").arg(e.empnum).toStdString());
        const auto on = [&](int column) { return switchRows.integer(row, column + 1) == 1; };
        in.computeTax = on(0);
        in.computeSss = on(1);
        in.computePhic = on(2);
        in.computePagibig = on(3);
        in.computeUnion = on(4);
        in.computeUnionAgency = on(5);
        in.computePera = on(6);
        in.computeLongevity = on(7);
        inputs.push_back(std::move(in));
    }
    return inputs;
}

// The halves of the year before the open one, as the run wrote them and an accumulation left them.
// Each employee's half is the run's own computation (computeEmployeeHalf) on the rules the run reads
// for its date (the build file and its roles, the SSS, PhilHealth, Pag-IBIG and withholding tables and
// the annual table of the database), from what a clerk entered for it: the working days of the half
// he served as Regular days (the days before his hiring or after his leaving a monthly-paid employee
// has as absences; a daily-paid one is paid the days he served) and his allowance grants. The half an
// employee leaves in settles his year (the run's year-end adjustment of a leaver). Standing items are
// not collected here: what fell due before the open half was paid before this system
// (writeStandingItems). The lines go in the month and the year tables, and the annual tax figures are
// stored from them.
void DemoBuilder::writeYearData()
{
    std::vector<QDate> halves;
    for (QDate d(m_payrollDate.year(), 1, 15); d < m_payrollDate;) {
        halves.push_back(d);
        d = d.day() == 15 ? core::monthEnd(d) : QDate(d.addDays(1).year(), d.addDays(1).month(), 15);
    }
    if (halves.empty())
        return;

    const payroll::PeriodInput period = runSettings();
    const std::vector<payroll::EmployeeInput> inputs = runInputs();

    db::BatchInsert month(
        QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, "
                       "Amount, Adjustment, Days, Hours, Minutes, Rate, Half, Source, IsCash, ReportGroupCode, "
                       "CompanyCode, EncodedBy) VALUES "),
        QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 'SYSTEM')"), 16, 100);
    // The year table gets the same lines in one statement at the end, as an accumulation copies them.
    const db::Rowset before = m_db.query(QStringLiteral("SELECT COALESCE(MAX(LineId), 0) FROM tbpDataMonth"), {},
                                         {db::col("LineId", db::ColumnType::Integer)});
    const qint64 lastLineBefore = before.integer(0, 0);
    db::Statement periodRow = m_db.prepare(
        QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, OpenedAt, AccumulatedAt, AccumulatedBy, "
                       "AccumCount) VALUES ('', ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'SYSTEM', 1)"));

    // What the run reads of an employee's earlier halves: all of the year's earned lines for a year-end
    // adjustment, else those of the other-benefits bucket; in a second half, the first half's lines.
    struct Earned {
        QList<payroll::EarnedLine> all;
        QList<payroll::EarnedLine> bucket;
        QList<payroll::PayLine> firstHalf;
    };
    std::vector<Earned> earned(m_employees.size());
    for (const QDate &p : halves) {
        const QString half = p.day() == 15 ? QStringLiteral("F") : QStringLiteral("S");
        periodRow.execute({p, half});
        const payroll::RuleTables rules = payrollrun::loadRunRules(m_db, p);
        const auto codeOf = [&rules](const QString &role) {
            for (const QString &code : rules.codes.codesOf(role))
                if (rules.codes.find(code))
                    return code;
            throw db::DbError(QStringLiteral("The demo hospital needs a pay code of the role %1.").arg(role).toStdString());
        };
        const QString basic = codeOf(payroll::roles::Basic);
        const QString absence = codeOf(payroll::roles::Absence);
        const std::vector<QDate> days[2] = {workingDays(p, false), workingDays(p, true)};
        payroll::PeriodInput in = period;
        in.runDate = p;
        in.periodDate = p;
        in.firstHalf = half == u"F";
        for (std::size_t i = 0; i < m_employees.size(); ++i) {
            const Employee &e = m_employees[i];
            const payroll::EmployeeInput &employee = inputs[i];
            Earned &history = earned[i];
            payroll::EmployeePeriodData data;
            // The days a clerk enters: those served as Regular days, the rest of a monthly-paid
            // employee's as absences.
            int served = 0, absent = 0;
            for (const QDate &day : days[e.group == QLatin1String("P") ? 1 : 0])
                ++((day >= e.dateEmployed && (e.active() || day <= e.dateResigned)) ? served : absent);
            if (served > 0)
                payroll::addUnits(data.units, basic, {}, std::nullopt, false, pesos(served), {}, {});
            if (absent > 0 && !e.dailyPaid())
                payroll::addUnits(data.units, absence, {}, std::nullopt, false, pesos(absent), {}, {});
            for (const auto &[code, value] : grantsOf(e))
                if (e.dateEmployed <= p)
                    data.allowances << payroll::CodeAllowance{QString::fromLatin1(code), value, false};
            if (!in.firstHalf)
                data.otherHalfLines = history.firstHalf;
            data.yearLines = payroll::makesYearEndAdjustment(employee, in) ? history.all : history.bucket;

            payroll::PayResult result;
            try {
                result = payroll::computeEmployeeHalf(employee, in, rules, data);
            } catch (const payroll::RunError &error) {
                throw db::DbError(error.what());
            }
            if (!result.paid)
                continue;
            for (const payroll::PayLine &l : std::as_const(result.lines)) {
                month.add({e.empnum, p, p, l.code, l.departmentCode, l.sectionCode, l.amount, l.adjustment, l.days,
                           l.hours, l.minutes, l.rate, half, QString(l.source), e.cash ? 1 : 0, e.group});
                const payroll::EarnedLine line{l.code, p, p, l.amount};
                history.all << line;
                if (rules.codes.isBucket(l.code))
                    history.bucket << line;
                m_report.yearLines += 1;
            }
            if (in.firstHalf)
                history.firstHalf = result.lines;
            month.flush(m_db, false);
        }
    }
    month.flush(m_db);
    const QString copied = QStringLiteral("Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, Amount, "
                                          "Adjustment, Days, Hours, Minutes, Rate, Half, Source, IsCash, ReportGroupCode, "
                                          "CompanyCode, EncodedBy");
    m_db.execute(QStringLiteral("INSERT INTO tbpDataYear (%1) SELECT %1 FROM tbpDataMonth WHERE LineId > ?").arg(copied),
                 {lastLineBefore});
    // The annual tax figures of the year, as an accumulation stores them.
    registerAll();
    m_db.call(QStringLiteral("sp_RestoreCurrentTaxData"));
}

void DemoBuilder::writeReceivables()
{
    Random &r = m_random;
    db::Statement receivable = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, PatientName, PatientType, AccountNum, "
        "AdmDate, DcrDate, RevenueId, PaymentFor, Balance, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'PY', "
        "'Hospital bill', ?, 1)"));
    db::Statement deduction = m_db.prepare(QStringLiteral(
        "INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PatientName, PatientType, AccountNum, "
        "Receivable, PayrollDate, DcrDate, AmountToDeduct) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    auto owing = activeOf([](const Employee &e) { return e.kind == Kind::Regular && !e.skip; });
    r.shuffle(owing);
    const std::size_t count = std::min(owing.size(), static_cast<std::size_t>(std::max(2, m_count / 100)));
    for (std::size_t i = 0; i < count; ++i) {
        const Employee &e = *owing[i];
        const QString hospNum = QStringLiteral("H") + r.digits(6);
        const QString idNum = QStringLiteral("A") + r.digits(7);
        const QString ref = QStringLiteral("SOA-") + r.digits(6);
        const QString account = r.digits(8);
        const QString patient = r.chance(50) ? QStringLiteral("%1, %2").arg(e.lastname, e.firstname)
                                             : QStringLiteral("%1, %2").arg(e.lastname, r.pick(femaleNames()));
        const QString type = r.chance(60) ? QStringLiteral("IPD") : QStringLiteral("OPD");
        const QDate admitted = r.dateBetween(m_today.addMonths(-4), m_today.addMonths(-1));
        const QDate discharged = admitted.addDays(r.between(0, 6));
        const Decimal balance = Decimal::mulDiv(pesos(r.between(300000, 2500000)), pesos(1), pesos(100), 2);
        receivable.execute({e.empnum, hospNum, idNum, ref, patient, type, account, admitted, discharged, balance});
        deduction.execute({e.empnum, hospNum, idNum, ref, patient, type, account, balance, m_payrollDate, discharged,
                           std::min(balance, pesos(1000))});
    }

    // The first employee owes a second account; professional fees of employees not taken over yet.
    if (count > 0) {
        const Employee &e = *owing[0];
        receivable.execute({e.empnum, QStringLiteral("H") + r.digits(6), QStringLiteral("A") + r.digits(7),
                            QStringLiteral("SOA-") + r.digits(6), QStringLiteral("%1, %2").arg(e.lastname, e.firstname),
                            QStringLiteral("OPD"), r.digits(8), m_today.addMonths(-2), m_today.addMonths(-2),
                            pesos(1850)});
    }
    db::Statement fee = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, PatientName, PatientType, AccountNum, "
        "AdmDate, DcrDate, RevenueId, PaymentFor, ItemId, DoctorName, Balance, Status) VALUES (?, ?, ?, ?, ?, 'OPD', ?, ?, "
        "?, 'FP', 'Professional fee', ?, ?, ?, 1)"));
    for (std::size_t i = count; i < std::min(owing.size(), count + 3); ++i) {
        const Employee &e = *owing[i];
        const QDate seen = r.dateBetween(m_today.addMonths(-3), m_today.addMonths(-1));
        fee.execute({e.empnum, QStringLiteral("H") + r.digits(6), QStringLiteral("A") + r.digits(7),
                     QStringLiteral("PF-") + r.digits(6), QStringLiteral("%1, %2").arg(e.lastname, e.firstname),
                     r.digits(8), seen, seen, QStringLiteral("PF-") + r.digits(4), QStringLiteral("DR. ALCANTARA"),
                     pesos(r.between(500, 3000))});
    }
    // Official receipts of the cashier: personnel payments (class Z) and one of another class.
    db::Statement receipt = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpOfficialReceipt (ORNum, Class, Amount, ORDate, Payor) VALUES (?, ?, ?, ?, 'PAYROLL')"));
    for (int i = 1; i <= 3; ++i)
        receipt.execute({QStringLiteral("OR-%1").arg(70000 + i), QStringLiteral("Z"), pesos(5000), m_today});
    receipt.execute({QStringLiteral("OR-80001"), QStringLiteral("A"), pesos(1200), m_today});

    // A clothing allowance typed in for the open half.
    auto staff = activeOf([](const Employee &e) { return e.kind == Kind::Regular && !e.skip; });
    for (std::size_t i = 0; i < std::min<std::size_t>(staff.size(), 5); ++i)
        m_db.execute(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, NetAmount, "
                                    "EncodedBy) VALUES ('925', ?, ?, 6000, 'M', 6000, 'ADMIN')"),
                     {m_payrollDate, staff[i]->empnum});
    m_db.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property IN ('VIEWPOSTSALARYDEDUCTION', "
                                "'VIEWUPLOADSALARYDEDUCTION')"));

    // Deductions posted per patient account for the open half, waiting for the ledger upload (the
    // sites that post per account), and the cashier's receipt of their sum.
    db::Statement posted = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, PatientName, Receivable, PayrollDate, Amount, "
        "AccountNum, Status, RevenueId, ItemId, DoctorName, EncodedBy) SELECT Empnum, HospNum, IDNum, PatientName, "
        "Balance, ?, ?, AccountNum, 1, RevenueId, ItemId, DoctorName, 'ADMIN' FROM tbpHospitalReceivable WHERE Empnum = ? "
        "AND RevenueId = ?"));
    Decimal postedTotal;
    if (count > 1) {
        posted.execute({m_payrollDate, pesos(500), owing[1]->empnum, QStringLiteral("PY")});
        postedTotal += pesos(500);
    }
    if (owing.size() > count) {
        posted.execute({m_payrollDate, pesos(300), owing[count]->empnum, QStringLiteral("FP")});
        postedTotal += pesos(300);
    }
    if (postedTotal > Decimal())
        receipt.execute({QStringLiteral("OR-70010"), QStringLiteral("Z"), postedTotal, m_today});

    // Last month's PhilHealth remittance receipt.
    const QDate reportDate = core::monthEnd(m_today.addMonths(-1));
    m_db.execute(QStringLiteral("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum, RemittanceDate) "
                                "VALUES ('', '302', ?, ?, ?)"),
                 {reportDate, QStringLiteral("PHIC-") + r.digits(9), std::min(m_today, reportDate.addDays(10))});
}

// The special-project pay sheet of the open half: the first fifteen day columns named after the days
// of the half, and the days worked of about thirty day-paid workers.
void DemoBuilder::writeSpecialProject()
{
    Random &r = m_random;
    const QDate first(m_payrollDate.year(), m_payrollDate.month(), 1);
    for (int day = 1; day <= 15; ++day)
        m_db.execute(QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Description = ?, Status = 1 WHERE Code = ?"),
                     {QLocale::c().toString(first.addDays(day - 1), QStringLiteral("MMM d ddd")).toUpper(), day});
    m_db.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'VIEWSPECIALPROJECT'"));

    QStringList days;
    for (int day = 1; day <= 50; ++day)
        days << QStringLiteral("Days%1").arg(day);
    db::Statement row = m_db.prepare(
        QStringLiteral("INSERT INTO tbpSpecialProjects (PayrollDate, Empnum, DailyRate, %1, NoOfDays, OtherEarnings, "
                       "HospitalAcct, Canteen, PHILAM, OtherDeductions, GrossPay, TotalDeductions, NetPay, EncodedBy) "
                       "VALUES (?, ?, ?, %2?, ?, ?, ?, ?, ?, ?, ?, ?, 'ADMIN')")
            .arg(days.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(50)));
    auto workers = activeOf([](const Employee &e) {
        return e.kind == Kind::Casual || e.kind == Kind::JobOrder || e.kind == Kind::Daily || e.kind == Kind::MinimumWage;
    });
    if (workers.size() < 30) {
        auto others = activeOf([](const Employee &e) { return e.kind == Kind::Regular; });
        workers.insert(workers.end(), others.begin(), others.end());
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(workers.size(), 30); ++i) {
        const Employee &e = *workers[i];
        const Decimal rate = e.dayRate > Decimal() ? e.dayRate : pesos(570);
        db::Values values{m_payrollDate, e.empnum, QVariant::fromValue(rate)};
        Decimal total;
        for (int day = 1; day <= 50; ++day) {
            Decimal worked;
            if (day <= 15 && first.addDays(day - 1).dayOfWeek() != Qt::Sunday) {
                const int roll = r.between(0, 9);
                worked = roll == 0 ? Decimal() : (roll == 1 ? *Decimal::parse(u"0.5") : pesos(1));
            }
            total += worked;
            values << QVariant::fromValue(worked);
        }
        const Decimal other = r.chance(20) ? pesos(250) : Decimal();
        const Decimal canteen = r.chance(40) ? pesos(r.between(50, 400)) : Decimal();
        const Decimal gross = Decimal::mul(rate, total, 2) + other;
        values << QVariant::fromValue(total) << QVariant::fromValue(other) << QVariant::fromValue(Decimal())
               << QVariant::fromValue(canteen) << QVariant::fromValue(Decimal()) << QVariant::fromValue(Decimal())
               << QVariant::fromValue(gross) << QVariant::fromValue(canteen) << QVariant::fromValue(gross - canteen);
        row.execute(values);
    }
}

// What the employee file shows beyond the pay data: an apostrophe in a surname, half an allotted
// leave day, offenses, provincial addresses, and updates from the personnel side waiting to be merged
// (the communication feature on). Chosen by position among the active employees, so that the same
// arguments give the same hospital.
void DemoBuilder::writeEmployeeFileExtras()
{
    std::vector<Employee *> active = activeOf([](const Employee &e) { return e.kind != Kind::JobOrder; });
    if (active.size() < 10)
        return;
    auto pickAt = [&active](std::size_t i) -> Employee & { return *active[i % active.size()]; };

    Employee &obrien = pickAt(3);
    obrien.lastname = QStringLiteral("O'BRIEN");
    m_db.execute(QStringLiteral("UPDATE tbcMaster SET Lastname = ?, SortName = ? WHERE Empnum = ?"),
                 {obrien.lastname, core::SortNameOf(obrien.lastname, obrien.firstname, obrien.middlename), obrien.empnum});
    m_db.execute(QStringLiteral("UPDATE tbcMaster SET SickLeave = 7.5 WHERE Empnum = ?"), {pickAt(4).empnum});

    db::Statement offense = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeOffense (Empnum, OffenseCode, Penalty, DateStart, DateEnd) VALUES (?, ?, ?, ?, ?)"));
    const QDate lastYear = m_today.addYears(-1);
    offense.execute({pickAt(5).empnum, QStringLiteral("TARDY"), QStringLiteral("Written reprimand"), lastYear, lastYear});
    offense.execute({pickAt(6).empnum, QStringLiteral("AWOL"), QStringLiteral("Suspension of 5 days"),
                     lastYear.addMonths(2), lastYear.addMonths(2).addDays(4)});
    offense.execute({pickAt(7).empnum, QStringLiteral("NEGL"), QStringLiteral("Warning"), m_today.addMonths(-2),
                     QVariant(QMetaType::fromType<QDate>())});

    db::Statement province = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeProvAddress (Empnum, Street, Barangay, ZIPCode) VALUES (?, ?, ?, ?)"));
    const char *const towns[][2] = {{"Purok 2", "Poblacion, Guimbal"},
                                    {"Sitio Mabuhay", "Bgy. Tabucan, Cabatuan"},
                                    {"Rizal St.", "Bgy. Ilaya, Dumangas"},
                                    {"Purok 5", "Bgy. Sta. Cruz, Miagao"}};
    for (std::size_t i = 0; i < std::size(towns); ++i)
        province.execute({pickAt(8 + i).empnum, QString::fromUtf8(towns[i][0]), QString::fromUtf8(towns[i][1]),
                          QStringLiteral("5000")});

    m_db.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ENABLECOMMUNICATIONFEATURE'"));
    // The longevity steps of the employees are on view (File menu, Longevity Steps).
    m_db.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'VIEWLONGEVITY'"));
    // Payslip files are locked per report group and file: the data-entry status window is on the menu.
    m_db.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'DATAENTRYPERREPORTGROUPANDPAYSLIPFILE'"));
    db::Statement update = m_db.prepare(QStringLiteral(
        "INSERT INTO tbpEmployeeUpdate (Empnum, CompanyCode, FieldName, OldValue, NewValue, ChangedBy) "
        "VALUES (?, '', ?, ?, ?, 'PERSONNEL')"));
    Employee &married = pickAt(12);
    const QString newSurname = married.lastname == u"VILLANUEVA" ? QStringLiteral("DELA CRUZ") : QStringLiteral("VILLANUEVA");
    update.execute({married.empnum, QStringLiteral("Lastname"), married.lastname, newSurname});
    Employee &moved = pickAt(13);
    update.execute({moved.empnum, QStringLiteral("Street"), moved.street, QStringLiteral("45 Gen. Luna St.")});
    Employee &promoted = pickAt(14);
    const Employee &other = pickAt(20);
    update.execute({promoted.empnum, QStringLiteral("PositionCode"), QString::fromLatin1(promoted.position->code),
                    QString::fromLatin1(other.position->code)});
}

} // namespace

bool isUnusedDatabase(db::Db &db)
{
    return db.query(QStringLiteral("SELECT 1 FROM tbcMaster LIMIT 1")).isEmpty()
        && db.query(QStringLiteral("SELECT 1 FROM password.tbPasswordMain LIMIT 1")).isEmpty();
}

DemoReport createDemoHospital(db::Db &db, int employees, const QDate &today)
{
    return DemoBuilder(db, employees, today).run();
}

} // namespace database
