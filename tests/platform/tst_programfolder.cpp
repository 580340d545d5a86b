/*
 * Checks that setting the program folder drops a trailing slash and that a relative path is joined
 * below that folder, with a space in the folder name kept as it is.
 */
#include "platform/util/ProgramFolder.h"

#include <QtTest>

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void pathsStayBelowTheFolder()
    {
        util::SetProgramFolder(QStringLiteral("/tmp/Mein Programm/"));
        QCOMPARE(util::ProgramFolder(), QStringLiteral("/tmp/Mein Programm"));
        QCOMPARE(util::ProgramPath(QStringLiteral("Data/DBTellaro.db")),
                 QStringLiteral("/tmp/Mein Programm/Data/DBTellaro.db"));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
