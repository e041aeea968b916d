#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace core {

__extension__ typedef __int128 Int128;

// How a value is brought to fewer decimals.
enum class Rounding {
    HalfAwayFromZero, // 2.675 -> 2.68, -2.675 -> -2.68 (amounts, unless said otherwise)
    HalfToEven,       // 2.665 -> 2.66, 2.675 -> 2.68
    Truncate,         // towards zero
};

// Raised when a result does not fit, or on a division by zero. Never wrapped, never clamped.
class DecimalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Money and rates: a fixed-point decimal with four decimals in a 64-bit integer
// (range about +-922 trillion). Text is read and written without the machine's locale:
// "." is the decimal point and "," groups thousands.
class Decimal {
public:
    static constexpr int Scale = 4;
    static constexpr std::int64_t Unit = 10000;

    constexpr Decimal() = default;

    static constexpr Decimal fromUnits(std::int64_t units) { return Decimal(units); }
    static Decimal fromInt(std::int64_t value);

    // Reads a number text (see isNumeric in numbers.h for what counts as one), rounded once to
    // `decimals` places (0..4). Empty optional for anything else, including values out of range.
    static std::optional<Decimal> parse(QStringView text, int decimals = Scale,
                                        Rounding rounding = Rounding::HalfAwayFromZero);

    // A value as a database driver hands it out: integers, decimal texts, and (SQLite's REAL
    // storage of NUMERIC) doubles, rounded to four places. A null or empty value is 0.
    // Throws DecimalError for a text that is not a number.
    static Decimal fromVariant(const QVariant &value);

    std::int64_t units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Decimal abs() const;

    // To `decimals` places (0..4); the value keeps four decimals of storage.
    Decimal rounded(int decimals, Rounding rounding = Rounding::HalfAwayFromZero) const;

    // Text with exactly `decimals` places (0..10; more than four are zero-filled), rounded half
    // away from zero when fewer than four; with "," thousands grouping when asked.
    QString toString(int decimals = 2, bool grouping = false) const;
    // The full four-decimal text ("1234.5000"): how amounts are bound to the database.
    QString toStorageText() const { return toString(Scale); }
    // The shortest exact text, without grouping or trailing zeros: "261", "1234.5", "-0.0125".
    QString toPlainText() const;

    Decimal operator-() const;
    Decimal operator+(Decimal other) const;
    Decimal operator-(Decimal other) const;
    Decimal &operator+=(Decimal other) { return *this = *this + other; }
    Decimal &operator-=(Decimal other) { return *this = *this - other; }
    // Exact multiplication by a whole number.
    Decimal operator*(std::int64_t factor) const;

    // As a call argument or a model value: {empNum, amount} binds the amount exactly.
    operator QVariant() const;

    auto operator<=>(const Decimal &) const = default;
    bool operator==(const Decimal &) const = default;

    // a x b, rounded once to `decimals` places.
    static Decimal mul(Decimal a, Decimal b, int decimals, Rounding rounding = Rounding::HalfAwayFromZero);
    // a / b, rounded once to `decimals` places. Throws on b == 0.
    static Decimal div(Decimal a, Decimal b, int decimals, Rounding rounding = Rounding::HalfAwayFromZero);
    // a x b / c computed exactly and rounded once to `decimals` places. Throws on c == 0.
    static Decimal mulDiv(Decimal a, Decimal b, Decimal c, int decimals,
                          Rounding rounding = Rounding::HalfAwayFromZero);

private:
    constexpr explicit Decimal(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

// Integer division of a 128-bit numerator with one named rounding; used by Decimal and by the pay
// computation where a chain of products and quotients is rounded once at its end.
Int128 divideRounded(Int128 numerator, Int128 denominator, Rounding rounding);

} // namespace core

Q_DECLARE_METATYPE(core::Decimal)
