// Times of day as the order tables keep them.

#include "platform/util/TimeOfDay.h"

#include <QtTest>

class tst_TimeOfDay : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void tst_TimeOfDay::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // "" when refused
    // The fraction is the share of the day: 18:30 gives 18.5 / 24 ≈ 0.7708.
    QTest::addColumn<double>("fraction");
    QTest::newRow("HH:MM") << "18:30"
                           << "18:30" << 18.5 / 24;
    // A one-digit hour is accepted and stored with a leading zero.
    QTest::newRow("H:MM") << "9:05"
                          << "09:05" << (9 + 5 / 60.0) / 24;
    QTest::newRow("midnight") << "00:00"
                              << "00:00" << 0.0;
    // Surrounding spaces are trimmed before parsing.
    QTest::newRow("last minute") << " 23:59 "
                                 << "23:59" << (23 + 59 / 60.0) / 24;
    // Hours run from 0 to 23 and minutes from 0 to 59, so 24:00 and 12:60 are refused.
    QTest::newRow("24:00") << "24:00"
                           << "" << 0.0;
    QTest::newRow("minute 60") << "12:60"
                               << "" << 0.0;
    QTest::newRow("one minute digit") << "12:5"
                                      << "" << 0.0;
    QTest::newRow("seconds") << "12:00:00"
                             << "" << 0.0;
    QTest::newRow("a date") << "08/12/2026"
                            << "" << 0.0;
    QTest::newRow("sign") << "-1:00"
                          << "" << 0.0;
    QTest::newRow("empty") << ""
                           << "" << 0.0;
}

void tst_TimeOfDay::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(double, fraction);
    const std::optional<QTime> time = util::ParseTimeOfDay(text);
    // A refused text gives no value, which the data marks with an empty stored string.
    QCOMPARE(time.has_value(), !stored.isEmpty());
    if (time) {
        QCOMPARE(util::FormatTimeOfDay(*time), stored);
        // The two sides may differ in their last bits of double arithmetic, so a tolerance is used
        // instead of equality.
        QVERIFY(std::abs(util::DayFraction(*time) - fraction) < 1e-12);
    }
}

QTEST_MAIN(tst_TimeOfDay)
#include "tst_timeofday.moc"
