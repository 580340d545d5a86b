// Order arithmetic without a window: the totals by VAT row, the quantity rescaling, the discount input.
#include "app/orders/BestellungRechnung.h"
#include "app/orders/RabattBestellung.h"

#include <QtTest>

// Registers TotalZeile with the meta-type system; without it a QList<TotalZeile> cannot be a QTest
// data column or be read by QFETCH.
Q_DECLARE_METATYPE(orders::TotalZeile)

using namespace orders;

class tst_BestellungRechnung : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void totalsAddUpToTheCent();
    void rescaledPrice_data();
    void rescaledPrice();
    void discountInput_data();
    void discountInput();
};

namespace {

// Fills the fourth field with whatever PreisOhneMWSt returns for the same price, discount and
// rate, so every row agrees with the code under test instead of holding a hand-typed figure.
TotalZeile Line(double preis, double rabatt, double satz)
{
    return {preis, rabatt, satz, PreisOhneMWSt(preis, rabatt, satz)};
}

} // namespace

void tst_BestellungRechnung::totals_data()
{
    QTest::addColumn<QList<TotalZeile>>("lines");
    QTest::addColumn<double>("satz1");
    QTest::addColumn<double>("satz3");
    QTest::addColumn<double>("mwst1");
    QTest::addColumn<double>("mwst3");
    QTest::addColumn<double>("andere");
    QTest::addColumn<double>("total");

    // Prices include VAT: 10.80 at 8% holds 10.00 net and 0.80 VAT, and 10.20 at 2% holds 0.20, so
    // the total is 21.00.
    QTest::newRow("one line at each rate") << QList<TotalZeile>{Line(10.80, 0, 8.0), Line(10.20, 0, 2.0)}
                                           << 8.0 << 2.0 << 0.80 << 0.20 << 0.0 << 21.00;
    // Both settings are 8.0, so the 2.40 (0.80 plus 1.60) is booked only in the first row and the
    // third stays zero.
    QTest::newRow("equal rates count once") << QList<TotalZeile>{Line(10.80, 0, 8.0), Line(21.60, 0, 8.0)}
                                            << 8.0 << 8.0 << 2.40 << 0.0 << 0.0 << 32.40;
    QTest::newRow("a 0% line adds to net and total only")
        << QList<TotalZeile>{Line(10.81, 0, 8.1), Line(5.00, 0, 0)} << 8.1 << 2.6 << 0.81 << 0.0 << 0.0
        << 15.81;
    // 7.7 matches neither 8.1 nor 2.6, so its 0.77 lands in andere, while the 2.6 line fills the
    // second row.
    QTest::newRow("a rate of neither setting is kept apart")
        << QList<TotalZeile>{Line(10.77, 0, 7.7), Line(10.26, 0, 2.6)} << 8.1 << 2.6 << 0.0 << 0.26 << 0.77
        << 21.03;
    // A rate that went through arithmetic still finds its row.
    QTest::newRow("rate compared in hundredths")
        << QList<TotalZeile>{Line(10.81, 0, 0.081 * 100)} << 8.1 << 2.6 << 0.81 << 0.0 << 0.0 << 10.81;
    // 21.60 less 5.40 leaves 16.20, which holds 15.00 net and 1.20 VAT at 8%.
    QTest::newRow("discount lowers total and VAT")
        << QList<TotalZeile>{Line(21.60, 5.40, 8.0)} << 8.0 << 2.5 << 1.20 << 0.0 << 0.0 << 16.20;
    // A hundred default-constructed lines with price, discount and rate all zero must yield zeros,
    // not a division fault.
    QTest::newRow("empty rows") << QList<TotalZeile>(100) << 8.1 << 2.6 << 0.0 << 0.0 << 0.0 << 0.0;
}

void tst_BestellungRechnung::totals()
{
    QFETCH(QList<TotalZeile>, lines);
    QFETCH(double, satz1);
    QFETCH(double, satz3);
    QFETCH(double, mwst1);
    QFETCH(double, mwst3);
    QFETCH(double, andere);
    QFETCH(double, total);
    const Totals t = BerechneTotals(lines, satz1, satz3);
    QCOMPARE(t.mwst1, mwst1);
    QCOMPARE(t.mwst3, mwst3);
    QCOMPARE(t.andere, andere);
    QCOMPARE(t.total, total);
    // Each figure is rounded to whole Rappen separately, and the rounded net, VAT rows and
    // other-rate amount must still sum to the rounded total, so printed totals never disagree by a
    // cent.
    QCOMPARE(qRound64(t.netto * 100) + qRound64(t.mwst1 * 100) + qRound64(t.mwst3 * 100) +
                 qRound64(t.andere * 100),
             qRound64(t.total * 100));
}

// Lines whose VAT parts each round to half a Rappen: the shown figures still add up.
void tst_BestellungRechnung::totalsAddUpToTheCent()
{
    QList<TotalZeile> lines;
    // About 430 passes, each adding one line at each rate and checking the running totals, so
    // rounding errors that build up over many lines are caught.
    for (int cents = 5; cents < 3000; cents += 7) {
        lines << Line(cents / 100.0, 0, 8.1) << Line(cents / 100.0 + 0.05, 0, 2.6);
        const Totals t = BerechneTotals(lines, 8.1, 2.6);
        QCOMPARE(qRound64(t.netto * 100) + qRound64(t.mwst1 * 100) + qRound64(t.mwst3 * 100),
                 qRound64(t.total * 100));
    }
}

void tst_BestellungRechnung::rescaledPrice_data()
{
    QTest::addColumn<double>("preis");
    QTest::addColumn<double>("neu");
    QTest::addColumn<double>("alt");
    QTest::addColumn<double>("einheit");
    QTest::addColumn<double>("result");
    // The price follows the quantity: 10 for 2 gives 15 for 3.
    QTest::newRow("2 to 3") << 10.0 << 3.0 << 2.0 << 1.0 << 15.0;
    QTest::newRow("1 to 2") << 16.50 << 2.0 << 1.0 << 1.0 << 33.0;
    // With no old quantity the unit count divides instead: 12 times 3 over 2 is 18.
    QTest::newRow("old 0 takes the unit count") << 12.0 << 3.0 << 0.0 << 2.0 << 18.0;
    // With both zero it divides by one piece: 12 times 3 is 36.
    QTest::newRow("old 0 and unit count 0: one piece") << 12.0 << 3.0 << 0.0 << 0.0 << 36.0;
}

void tst_BestellungRechnung::rescaledPrice()
{
    QFETCH(double, preis);
    QFETCH(double, neu);
    QFETCH(double, alt);
    QFETCH(double, einheit);
    QFETCH(double, result);
    const double scaled = SkalierterPreis(preis, neu, alt, einheit);
    // Catches a division by zero, which would give inf or nan before the comparison.
    QVERIFY(std::isfinite(scaled));
    QCOMPARE(scaled, result);
}

void tst_BestellungRechnung::discountInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("prozent"); // -1: refused
    QTest::newRow("10") << "10" << 10.0;
    QTest::newRow("2.5") << "2.5" << 2.5;
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("blanks") << " 5 " << 5.0;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("100") << "100" << 100.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("letters") << "abc" << -1.0;
    // Refused even though it is a valid floating-point number.
    QTest::newRow("exponent") << "1e3" << -1.0;
    QTest::newRow("negative") << "-10" << -1.0;
    QTest::newRow("over 100") << "150" << -1.0;
    QTest::newRow("percent sign") << "10%" << -1.0;
    QTest::newRow("infinity") << "inf" << -1.0;
}

void tst_BestellungRechnung::discountInput()
{
    QFETCH(QString, text);
    QFETCH(double, prozent);
    const std::optional<double> read = RabattProzent(text);
    // Negative expected values mark input that must be refused with no value.
    if (prozent < 0) {
        QVERIFY(!read);
    } else {
        QVERIFY(read);
        QCOMPARE(*read, prozent);
    }
}

// No QApplication is created, as this arithmetic needs no widgets.
QTEST_APPLESS_MAIN(tst_BestellungRechnung)
#include "tst_bestellungrechnung.moc"
