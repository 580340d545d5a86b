/*
 * Checks that a POST to a loopback server that never answers leaves inet::Http still executing,
 * with its child timer named Deadline running. The interval comes from the WebShop/TimeoutSeconds
 * setting written into a test program folder. The rows expect seconds turned into milliseconds,
 * and 60000 ms when the setting is absent or negative.
 */
#include "platform/inet/Http.h"
#include "platform/settings/Config.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestProgramFolder.h"

#include <QTimer>
#include <QtTest>

// The background HTTP request's deadline, whatever the configured time-out.
class TestHttp : public QObject {
    Q_OBJECT
private slots:
    void everyRequestHasADeadline_data()
    {
        QTest::addColumn<QVariant>("configured");
        QTest::addColumn<int>("deadlineMs");
        QTest::newRow("ordinary") << QVariant(15) << 15000;
        QTest::newRow("absent") << QVariant() << 60000;
        // 2147484 seconds is 2147484000 ms, just past the int maximum of 2147483647, so this row
        // expects 3600000 ms instead.
        QTest::newRow("overflows milliseconds") << QVariant(2147484) << 3600000;
        QTest::newRow("negative") << QVariant(-1) << 60000;
    }
    void everyRequestHasADeadline()
    {
        QFETCH(QVariant, configured);
        QFETCH(int, deadlineMs);
        testsupport::TestProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        QVariantMap config;
        if (configured.isValid())
            config.insert(QStringLiteral("WebShop/TimeoutSeconds"), configured);
        QVERIFY(folder.writeConfig(config));
        testsupport::LoopbackHttpServer server;
        // A stalled server keeps the request open, so the deadline is still running when it is
        // checked.
        server.setStalled(true);
        inet::Http http;
        auto* deadline = http.findChild<QTimer*>(QStringLiteral("Deadline"));
        QVERIFY(deadline);

        http.Post(server.baseAddress() + QStringLiteral("/a.asp"));

        QVERIFY(http.StillExecuting());
        QVERIFY(deadline->isActive());
        QCOMPARE(deadline->interval(), deadlineMs);
        QVERIFY(deadline->remainingTime() > 0);
        settings::Config::Reload();
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
