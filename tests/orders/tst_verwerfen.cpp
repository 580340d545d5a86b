// The order in the order-entry window is never thrown away unasked: every way that clears or replaces it
// (the window's own commands, the windows that open an order there, and those that end the program) asks
// the window's one question first. No keeps the order exactly as it was and stops what was started; Yes
// lets it go and the action is done. Driven on the demo restaurant with the program's own windows.
#include "app/core/BackupStore.h"
#include "app/core/ProgramEnd.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmDatenBackup.h"
#include "app/core/frmDatenRestore.h"
#include "app/core/frmMDI.h"
#include "app/core/frmSystemAnmelden.h"
#include "app/core/frmSystemSoftwareUpdate.h"
#include "app/masterdata/frmVerwaltungAnruferListe.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "app/orders/frmAuftragswesenVorbestellungen.h"
#include "app/reports/AuftragOeffnen.h"
#include "app/shop/WebBestellungUebernahme.h"
#include "control/CCells.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/GridWindow.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/settings/Config.h"
#include "platform/util/Clock.h"
#include "platform/util/ProgramFolder.h"

#include "OrderEntryDriver.h"
#include "OrdersTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using tabulon::CTabulonCtrl;

namespace {

// The ways that clear or replace the order shown.
enum class Weg {
    Neu,              // "Neu" (cmdCleanMask)
    TelefonEnter,     // another number typed into the telephone search, Enter
    Laden,            // an order number, "Laden"
    AuftragsNrEnter,  // an order number, Enter
    Zurueck,          // the walk to the previous order
    Vor,              // the walk to the next order
    Anruferpanel,     // a click on the caller shown in the main window
    Anruferliste,     // taking a caller over from the caller list
    Kundenfenster,    // "Kunde einfügen in die Auftragserfassung" in the customer window
    WebUebernahme,    // a web order taken over for the customer found
    Journal,          // a double click on a journal row
    Vorbestellung,    // a double click in the pre-order list
    Backup,           // a backup, which ends the program
    Restore,          // a restore, which ends the program
    Update,           // an installer download, which ends the program
    AnmeldungBeenden, // "Beenden" in the login window
};

// What the window holds when the way is taken.
enum class Bestand {
    Zeile0,              // an order being taken: a customer and a line in the first row
    NurZeile4,           // no customer, a line typed into row 5 only
    GebuchtGeaendert,    // a booked order loaded, one quantity changed and not stored
    GebuchtUnveraendert, // a booked order loaded and left as it was: nothing to lose
};

const QString kNichtGespeichert =
    QStringLiteral("Die Bestellung ist nicht gespeichert. Wollen Sie sie verwerfen ?");
const QString kGeaendert =
    QStringLiteral("Die Änderungen an der Bestellung sind nicht gespeichert. Wollen Sie sie verwerfen ?");

qint32 KundeMitTelefon(const QString& telefon)
{
    return ordertest::Scalar(
               QStringLiteral("SELECT MIN(lng_ID) FROM tbl_Verwaltung_Kunden WHERE txt_Telefon = ?"),
               {telefon})
        .toInt();
}

QString Produktname(const QString& code)
{
    return ordertest::Scalar(
               QStringLiteral("SELECT txt_Produkt FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = ?"),
               {code})
        .toString();
}

int AnrufFlag(const QString& number)
{
    return ordertest::Scalar(
               QStringLiteral(
                   "SELECT MAX(flag_Kunde) FROM tbl_Verwaltung_AnruferListe WHERE txt_Telefon = ?"),
               {number})
        .toInt();
}

} // namespace

class tst_Verwerfen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyWayAsksFirst_data();
    void everyWayAsksFirst();
    void changesOfABookedOrderAreAskedFor_data();
    void changesOfABookedOrderAreAskedFor();
    void aFamilyShareANumber_data();
    void aFamilyShareANumber();
    void aCallRingingDuringTheQuestionStays_data();
    void aCallRingingDuringTheQuestionStays();

private:
    frmAuftragswesenAuftragserfassung* Open();
    void Search(const QString& number);
    void PickProduct(const QString& code);
    void TypeIntoLine(int row, qint32 column, const QString& text);
    void Click(const char* button);
    void LoadOrder(qint32 nummer);
    qint32 Book(const QString& telefon, const QString& code);
    QVariant Header(int row, int column) const;
    QString Bezeichnung(int row) const;
    QLineEdit* Field(const char* name) const;
    int Asked(const QString& text) const;

    std::unique_ptr<ordertest::Program> m_program;
    std::unique_ptr<testsupport::ScriptedDialogsGuard> m_dialogs;
    std::unique_ptr<frmMDI> m_mdi;
    QPointer<frmAuftragswesenAuftragserfassung> m_form;
};

void tst_Verwerfen::init()
{
    m_program = std::make_unique<ordertest::Program>();
    QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    m_dialogs = std::make_unique<testsupport::ScriptedDialogsGuard>();
    util::SetNow(QDateTime(QDate(2026, 12, 7), QTime(18, 30)));
    core::ClearWorkingWindows();
    core::RegisterWorkingWindows();
    m_mdi = std::make_unique<frmMDI>();
    m_mdi->show();
}

void tst_Verwerfen::cleanup()
{
    delete forms::Existing<frmVerwaltungKunden>();
    delete forms::Existing<frmAuftragswesenVorbestellungen>();
    delete forms::Existing<frmDatenBackup>();
    delete forms::Existing<frmDatenRestore>();
    delete forms::Existing<frmAuftragswesenAuftragserfassung>();
    m_mdi.reset();
    core::ClearWorkingWindows();
    core::ResetProgramEnding();
    util::SetNow({});
    m_dialogs.reset();
    m_program.reset();
}

frmAuftragswesenAuftragserfassung* tst_Verwerfen::Open()
{
    core::ShowWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                            core::WindowShow::ModelessToFront);
    m_form = forms::Existing<frmAuftragswesenAuftragserfassung>();
    if (m_form) {
        QApplication::setActiveWindow(m_form->window());
    }
    return m_form;
}

QLineEdit* tst_Verwerfen::Field(const char* name) const
{
    return m_form->findChild<QLineEdit*>(QLatin1String(name));
}

void tst_Verwerfen::Search(const QString& number)
{
    ordertest::Search(m_form, number);
}

void tst_Verwerfen::PickProduct(const QString& code)
{
    ordertest::PickFrom(m_form, "ProdukteGrid", code);
}

void tst_Verwerfen::TypeIntoLine(int row, qint32 column, const QString& text)
{
    ordertest::TypeIntoCell(m_form->BestellungGrid(), row, column, text);
}

void tst_Verwerfen::Click(const char* button)
{
    ordertest::Click(m_form, button);
}

void tst_Verwerfen::LoadOrder(qint32 nummer)
{
    Field("txt_AuftragsNr")->setText(QString::number(nummer));
    Click("cmdVerwaltungLoad");
}

// Books an order of one product for the customer with this number; returns its number.
qint32 tst_Verwerfen::Book(const QString& telefon, const QString& code)
{
    Search(telefon);
    PickProduct(code);
    const qint32 nummer = Header(0, 1).toInt();
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    Click("cmdSave");
    return nummer;
}

QVariant tst_Verwerfen::Header(int row, int column) const
{
    return m_form->BestellungDetailsGrid()->CellSet().Item(row, column).Value();
}

QString tst_Verwerfen::Bezeichnung(int row) const
{
    return m_form->BestellungGrid()->CellSet().Item(row, m_form->lngColBezeichnung).Value().toString();
}

int tst_Verwerfen::Asked(const QString& text) const
{
    return int(std::count_if((*m_dialogs)->Questions().begin(), (*m_dialogs)->Questions().end(),
                             [&text](const testsupport::Question& q) { return q.text == text; }));
}

void tst_Verwerfen::everyWayAsksFirst_data()
{
    QTest::addColumn<int>("weg");
    QTest::addColumn<int>("bestand");
    QTest::addColumn<bool>("ja"); // the answer to the question, when one is asked
    const std::pair<Weg, const char*> wege[] = {
        {Weg::Neu, "Neu"},
        {Weg::TelefonEnter, "telephone number, Enter"},
        {Weg::Laden, "Laden"},
        {Weg::AuftragsNrEnter, "order number, Enter"},
        {Weg::Zurueck, "previous order"},
        {Weg::Vor, "next order"},
        {Weg::Anruferpanel, "caller panel"},
        {Weg::Anruferliste, "caller list"},
        {Weg::Kundenfenster, "customer window"},
        {Weg::WebUebernahme, "web order"},
        {Weg::Journal, "journal"},
        {Weg::Vorbestellung, "pre-order list"},
        {Weg::Backup, "backup"},
        {Weg::Restore, "restore"},
        {Weg::Update, "installer download"},
        {Weg::AnmeldungBeenden, "login, Beenden"},
    };
    for (const auto& [weg, name] : wege) {
        const int w = int(weg);
        QTest::addRow("%s, line, No", name) << w << int(Bestand::Zeile0) << false;
        QTest::addRow("%s, line, Yes", name) << w << int(Bestand::Zeile0) << true;
        QTest::addRow("%s, line in row 5 only, No", name) << w << int(Bestand::NurZeile4) << false;
        QTest::addRow("%s, changed booked order, No", name) << w << int(Bestand::GebuchtGeaendert) << false;
        QTest::addRow("%s, booked order as loaded", name) << w << int(Bestand::GebuchtUnveraendert) << true;
    }
}

void tst_Verwerfen::everyWayAsksFirst()
{
    QFETCH(int, weg);
    QFETCH(int, bestand);
    QFETCH(bool, ja);
    const Weg w = Weg(weg);
    const Bestand b = Bestand(bestand);
    QVERIFY(Open());
    const QString muellerTelefon = QStringLiteral("0442213344");
    const qint32 mueller = KundeMitTelefon(muellerTelefon);
    QVERIFY(mueller > 0);

    // Another customer's booked order, for the ways that load one.
    const qint32 andere = Book(muellerTelefon, QStringLiteral("P2"));
    QCOMPARE(andere, 1000);
    if (w == Weg::Vorbestellung) {
        // ... and a pre-order of hers for the pre-order list.
        Search(muellerTelefon);
        PickProduct(QStringLiteral("P2"));
        m_form->BestellungDetailsGrid()->CellSet().Item(2, 5).SetValue(QStringLiteral("10/12/2026"));
        Click("cmdSave");
        QCOMPARE(
            ordertest::Scalar(QStringLiteral("SELECT Count(*) FROM tbl_Auftragswesen_Vorbestellungen_Master"))
                .toInt(),
            1);
    }
    QString backupFile;
    if (w == Weg::Restore) {
        backupFile = m_program->path() + QStringLiteral("/backup.db");
        QString reason;
        QVERIFY2(
            core::CreateBackup(util::ProgramPath(QStringLiteral("Data/DBTellaro.db")), backupFile, reason),
            qPrintable(reason));
    }
    std::unique_ptr<testsupport::LoopbackHttpServer> server;
    if (w == Weg::Update) {
        server = std::make_unique<testsupport::LoopbackHttpServer>();
        QVERIFY(m_program->folder().writeConfig({{QStringLiteral("Service/ServiceServerHost"),
                                                  QStringLiteral("127.0.0.1:%1").arg(server->port())},
                                                 {QStringLiteral("WebShop/TimeoutSeconds"), 5}}));
        settings::Config::Reload();
    }

    // What the window holds.
    switch (b) {
    case Bestand::Zeile0:
        Search(QStringLiteral("0791234567")); // Meier
        PickProduct(QStringLiteral("P1"));
        break;
    case Bestand::NurZeile4:
        TypeIntoLine(4, m_form->lngColKurzzeichen, QStringLiteral("P1"));
        QVERIFY(!m_form->IsFree(4) || !m_form->IsFree(0)); // the line was taken
        break;
    case Bestand::GebuchtGeaendert:
    case Bestand::GebuchtUnveraendert: {
        const qint32 meiers = Book(QStringLiteral("0791234567"), QStringLiteral("P1"));
        LoadOrder(meiers);
        QCOMPARE(Bezeichnung(0), Produktname(QStringLiteral("P1")));
        if (b == Bestand::GebuchtGeaendert) {
            TypeIntoLine(0, m_form->lngColAnzahl, QStringLiteral("2"));
            QCOMPARE(m_form->BestellungGrid()->CellSet().Item(0, m_form->lngColAnzahl).Value().toDouble(),
                     2.0);
        }
        break;
    }
    }
    const orders::Bestellung vorher = m_form->BestellungAusMaske();
    const QString adresse =
        m_form->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"))->toPlainText();
    const QString telefon = Field("txt_SucheTelefonNummer")->text();
    const bool gefragt = b != Bestand::GebuchtUnveraendert;
    const QString frage = b == Bestand::GebuchtGeaendert ? kGeaendert : kNichtGespeichert;
    (*m_dialogs)->ClearQuestions();

    // The way, with the answers to its own questions before the window's.
    const forms::Answer antwort = ja ? forms::Answer::Yes : forms::Answer::No;
    int ends = 0;
    const core::EndProgramHandler previous = core::SetEndProgramHandler([&ends](int) { ++ends; });
    const QString backupZiel = m_program->path() + QStringLiteral("/neu.db");
    QPointer<QWidget> fenster;      // the window or panel the way started in, which stays on No
    std::unique_ptr<QWidget> eigen; // a window the test made for the way
    switch (w) {
    case Weg::Neu:
        (*m_dialogs)->QueueAnswer(antwort);
        Click("cmdCleanMask");
        break;
    case Weg::TelefonEnter:
        (*m_dialogs)->QueueAnswer(antwort);
        Search(muellerTelefon);
        break;
    case Weg::Laden:
        (*m_dialogs)->QueueAnswer(antwort);
        Field("txt_AuftragsNr")->setText(QStringLiteral("1000"));
        Click("cmdVerwaltungLoad");
        break;
    case Weg::AuftragsNrEnter:
        (*m_dialogs)->QueueAnswer(antwort);
        Field("txt_AuftragsNr")->setText(QStringLiteral("1000"));
        Field("txt_AuftragsNr")->setFocus();
        QTest::keyClick(Field("txt_AuftragsNr"), Qt::Key_Return);
        break;
    case Weg::Zurueck:
        (*m_dialogs)->QueueAnswer(antwort);
        Field("txt_AuftragsNr")->clear(); // from no number: the first order
        Click("cmdPreviousTrx");
        break;
    case Weg::Vor:
        (*m_dialogs)->QueueAnswer(antwort);
        Field("txt_AuftragsNr")->setText(QStringLiteral("999")); // the next after 999: the first order
        Click("cmdNextTrx");
        break;
    case Weg::Anruferpanel: {
        m_mdi->BasicCAPI32_IncomingCall(QString(), muellerTelefon, QString());
        auto* panel = m_mdi->findChild<QToolButton*>(QStringLiteral("ShowISDNNr"));
        QVERIFY(panel && panel->isVisible());
        fenster = panel;
        (*m_dialogs)->QueueAnswer(antwort);
        panel->click();
        break;
    }
    case Weg::Anruferliste: {
        m_mdi->BasicCAPI32_IncomingCall(QString(), muellerTelefon, QString());
        auto* liste = new frmVerwaltungAnruferListe;
        eigen.reset(liste);
        liste->show();
        fenster = liste;
        auto* grid = liste->findChild<forms::ListGrid*>(QStringLiteral("TelefonListeGrid"));
        QVERIFY(grid && grid->model()->rowCount() == 1);
        grid->selectRow(0);
        (*m_dialogs)->QueueAnswer(antwort);
        liste->SelectKundeVonAnruferListe();
        break;
    }
    case Weg::Kundenfenster: {
        auto* kunden = qobject_cast<frmVerwaltungKunden*>(core::ShowWorkingWindow(
            QStringLiteral("frmVerwaltungKunden"), core::WindowShow::ModelessToFront));
        QVERIFY(kunden);
        kunden->LoadKunde(mueller);
        (*m_dialogs)->QueueAnswer(antwort);
        kunden->findChild<QPushButton*>(QStringLiteral("cmdAuftragserfassung"))->click();
        break;
    }
    case Weg::WebUebernahme: {
        shop::WebBestellung web;
        web.telefon = QStringLiteral("044 221 33 44");
        web.name = QStringLiteral("Müller");
        (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // the customer found is the one
        (*m_dialogs)->QueueAnswer(antwort);
        shop::UebernehmeWebBestellung(web, {});
        break;
    }
    case Weg::Journal:
        (*m_dialogs)->QueueAnswer(antwort);
        reports::OpenBestellung(QStringLiteral("1000"));
        break;
    case Weg::Vorbestellung: {
        auto* vorbestellungen = qobject_cast<frmAuftragswesenVorbestellungen*>(core::ShowWorkingWindow(
            QStringLiteral("frmAuftragswesenVorbestellungen"), core::WindowShow::ModelessToFront));
        QVERIFY(vorbestellungen);
        vorbestellungen->cmdShowAll_Click();
        vorbestellungen->findChild<forms::ListGrid*>(QStringLiteral("VorbestellungGrid"))
            ->dataControl()
            ->Move(0);
        (*m_dialogs)->QueueAnswer(antwort);
        vorbestellungen->VorbestellungGrid_DblClick();
        break;
    }
    case Weg::Backup: {
        auto* backup = qobject_cast<frmDatenBackup*>(
            core::ShowWorkingWindow(QStringLiteral("frmDatenBackup"), core::WindowShow::ModelessToFront));
        QVERIFY(backup);
        fenster = backup;
        (*m_dialogs)->QueueFile(backupZiel);
        backup->cmdSaveFile_Click();
        (*m_dialogs)->QueueAnswer(antwort);
        backup->cmdBackup_Click();
        break;
    }
    case Weg::Restore: {
        auto* restore = qobject_cast<frmDatenRestore*>(
            core::ShowWorkingWindow(QStringLiteral("frmDatenRestore"), core::WindowShow::ModelessToFront));
        QVERIFY(restore);
        fenster = restore;
        (*m_dialogs)->QueueFile(backupFile);
        restore->cmdLoadFile_Click();
        (*m_dialogs)->QueueAnswer(antwort);
        restore->cmdBackup_Click();
        break;
    }
    case Weg::Update: {
        auto* update = new frmSystemSoftwareUpdate(nullptr);
        update->setAttribute(Qt::WA_DeleteOnClose, false);
        eigen.reset(update);
        fenster = update;
        update->show();
        (*m_dialogs)->QueueAnswer(antwort);
        update->findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
        break;
    }
    case Weg::AnmeldungBeenden: {
        auto* anmeldung = new frmSystemAnmelden;
        anmeldung->setAttribute(Qt::WA_DeleteOnClose, false);
        eigen.reset(anmeldung);
        fenster = anmeldung;
        anmeldung->show();
        (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // "Möchten Sie das Programm wirklich beenden?"
        (*m_dialogs)->QueueAnswer(antwort);
        anmeldung->reject();
        break;
    }
    }
    core::SetEndProgramHandler(previous);

    QCOMPARE(Asked(kNichtGespeichert) + Asked(kGeaendert), gefragt ? 1 : 0);
    QCOMPARE(Asked(frage), gefragt ? 1 : 0);
    const bool behalten = gefragt && !ja;
    const bool endet = w == Weg::Backup || w == Weg::Restore || w == Weg::AnmeldungBeenden;
    QCOMPARE(ends, endet && !behalten ? 1 : 0);
    if (behalten) {
        // Nothing of the order is lost, and what was started stopped.
        QVERIFY(m_form);
        QVERIFY(m_form->isVisible());
        QVERIFY(m_form->BestellungAusMaske() == vorher);
        QCOMPARE(m_form->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"))->toPlainText(),
                 adresse);
        // The telephone field shows the order's number, not the one the way brought.
        QCOMPARE(Field("txt_SucheTelefonNummer")->text(), telefon);
        if (w == Weg::Vor) {
            QCOMPARE(Field("txt_AuftragsNr")->text(), QStringLiteral("999"));
        }
        if (w == Weg::Anruferpanel) {
            QVERIFY(fenster && fenster->isVisible());
            QCOMPARE(qobject_cast<QToolButton*>(fenster.data())->text(), muellerTelefon);
        }
        if (w == Weg::Anruferpanel || w == Weg::Anruferliste) {
            QCOMPARE(AnrufFlag(muellerTelefon), 0); // the call is not taken
        }
        if (w == Weg::Anruferliste || w == Weg::Backup || w == Weg::Restore || w == Weg::Update ||
            w == Weg::AnmeldungBeenden) {
            QVERIFY(fenster && fenster->isVisible());
        }
        if (w == Weg::Backup) {
            QVERIFY(!QFile::exists(backupZiel));
        }
        if (w == Weg::Update) {
            QVERIFY(server->received().isEmpty());
        }
        return;
    }

    // The way went through.
    switch (w) {
    case Weg::Neu:
        QVERIFY(!m_form->HatBestellung());
        QVERIFY(Header(1, 1).toString().isEmpty());
        break;
    case Weg::TelefonEnter:
    case Weg::Anruferpanel:
    case Weg::Anruferliste:
    case Weg::Kundenfenster:
    case Weg::WebUebernahme:
        QVERIFY(m_form);
        QCOMPARE(m_form->lngKundenID, mueller);
        QCOMPARE(Header(1, 1).toInt(), mueller);
        QVERIFY(!m_form->HatBestellung());
        if (w == Weg::Anruferpanel || w == Weg::Anruferliste) {
            QCOMPARE(AnrufFlag(muellerTelefon), 1);
        }
        break;
    case Weg::Laden:
    case Weg::AuftragsNrEnter:
    case Weg::Zurueck:
    case Weg::Vor:
    case Weg::Journal:
        QCOMPARE(Header(0, 1).toInt(), 1000);
        QCOMPARE(Bezeichnung(0), Produktname(QStringLiteral("P2")));
        QCOMPARE(m_form->lngKundenID, mueller);
        break;
    case Weg::Vorbestellung:
        QCOMPARE(m_form->lngKundenID, mueller);
        QCOMPARE(Bezeichnung(0), Produktname(QStringLiteral("P2")));
        break;
    case Weg::Backup:
        QVERIFY(QFile::exists(backupZiel));
        break;
    case Weg::Restore:
    case Weg::AnmeldungBeenden:
        break; // the program ended
    case Weg::Update:
        QVERIFY(!server->received().isEmpty()); // the download was tried
        QVERIFY((*m_dialogs)->Last().text.startsWith(QStringLiteral("Die Aktualisierung konnte nicht")));
        break;
    }
}

void tst_Verwerfen::changesOfABookedOrderAreAskedFor_data()
{
    QTest::addColumn<QString>("aenderung");
    QTest::newRow("quantity") << "quantity";
    QTest::newRow("line deleted") << "delete";
    QTest::newRow("line added") << "add";
    QTest::newRow("discount on all lines") << "discount";
    QTest::newRow("courier") << "courier";
    QTest::newRow("payment terms") << "terms";
    QTest::newRow("delivery time") << "time";
    QTest::newRow("VAT rate") << "vat";
    QTest::newRow("stored again") << "stored";
}

// A booked order loaded and changed: every kind of change counts, and Yes lets the changes go, so the
// stored order is what a second loading shows. Stored again, it asks nothing.
void tst_Verwerfen::changesOfABookedOrderAreAskedFor()
{
    QFETCH(QString, aenderung);
    QVERIFY(Open());
    Search(QStringLiteral("0791234567"));
    PickProduct(QStringLiteral("P1"));
    PickProduct(QStringLiteral("P2"));
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    Click("cmdSave");
    LoadOrder(1000);
    const orders::Bestellung geladen = m_form->BestellungAusMaske();
    (*m_dialogs)->ClearQuestions();

    if (aenderung == QLatin1String("quantity")) {
        TypeIntoLine(1, m_form->lngColAnzahl, QStringLiteral("3"));
    } else if (aenderung == QLatin1String("delete")) {
        m_form->RemoveBestellZeile(1);
    } else if (aenderung == QLatin1String("add")) {
        PickProduct(QStringLiteral("P3"));
    } else if (aenderung == QLatin1String("discount")) {
        (*m_dialogs)->QueueInput(QStringLiteral("10"));
        Click("cmdRabatt");
    } else if (aenderung == QLatin1String("courier")) {
        m_form->SetKurier(0, QStringLiteral("MK"));
    } else if (aenderung == QLatin1String("terms")) {
        m_form->SetKonditionen(QStringLiteral("Eurocard"));
    } else if (aenderung == QLatin1String("time")) {
        m_form->BestellungDetailsGrid()->CellSet().Item(2, 3).SetValue(QStringLiteral("21:15"));
    } else if (aenderung == QLatin1String("vat")) {
        Click("cmdMWStSatz0");
    } else if (aenderung == QLatin1String("stored")) {
        TypeIntoLine(1, m_form->lngColAnzahl, QStringLiteral("3"));
        (*m_dialogs)->QueueAnswer(forms::Answer::Yes); // "editieren ?"
        (*m_dialogs)->QueueAnswer(forms::Answer::No);  // no receipt
        Click("cmdVerwaltungSave");
        LoadOrder(1000);
    }
    QVERIFY(aenderung == QLatin1String("stored") || !(m_form->BestellungAusMaske() == geladen));
    const orders::Bestellung geaendert = m_form->BestellungAusMaske();
    (*m_dialogs)->ClearQuestions();

    if (aenderung == QLatin1String("stored")) {
        Click("cmdCleanMask");
        QCOMPARE((*m_dialogs)->Questions().size(), 0);
        QVERIFY(!m_form->HatBestellung());
        return;
    }
    (*m_dialogs)->QueueAnswer(forms::Answer::No);
    Click("cmdCleanMask");
    QCOMPARE(Asked(kGeaendert), 1);
    QVERIFY(m_form->BestellungAusMaske() == geaendert);

    // Yes on a second loading: the stored order, without the change.
    (*m_dialogs)->QueueAnswer(forms::Answer::Yes);
    LoadOrder(1000);
    QCOMPARE(Asked(kGeaendert), 2);
    QVERIFY(m_form->BestellungAusMaske() == geladen);
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
}

void tst_Verwerfen::aFamilyShareANumber_data()
{
    QTest::addColumn<QString>("weg");
    QTest::newRow("customer window") << "customer window";
    QTest::newRow("web order, customer id given") << "web order";
}

// Two customers of one family share the telephone number: the order is taken for the one the operator
// chose, not for the first customer with that number, and booked for her.
void tst_Verwerfen::aFamilyShareANumber()
{
    QFETCH(QString, weg);
    const qint32 hans = KundeMitTelefon(QStringLiteral("0442011122"));
    QVERIFY(hans > 0);
    masterdata::Kunde anna;
    anna.txt_Name = QStringLiteral("Meier");
    anna.txt_Vorname = QStringLiteral("Anna");
    anna.txt_Strasse = QStringLiteral("Seestrasse 12");
    anna.txt_PLZ = QStringLiteral("8002");
    anna.txt_Ort = QStringLiteral("Zürich");
    anna.txt_Telefon = QStringLiteral("0442011122");
    const qint32 annaID = masterdata::SaveKunde(anna, -1);
    QVERIFY(annaID > hans);
    QCOMPARE(masterdata::GetKundenIDByTelefon(442011122), hans); // the number alone names Hans

    if (weg == QLatin1String("customer window")) {
        auto* kunden = qobject_cast<frmVerwaltungKunden*>(core::ShowWorkingWindow(
            QStringLiteral("frmVerwaltungKunden"), core::WindowShow::ModelessToFront));
        QVERIFY(kunden);
        kunden->LoadKunde(annaID);
        kunden->findChild<QPushButton*>(QStringLiteral("cmdAuftragserfassung"))->click();
    } else {
        shop::WebBestellung web;
        web.telefon = QStringLiteral("044 201 11 22");
        web.name = QStringLiteral("Meier");
        web.vorname = QStringLiteral("Anna");
        (*m_dialogs)->QueueAnswer(forms::Answer::No); // not Hans, the customer found by the number
        (*m_dialogs)->QueueInput(QString::number(annaID));
        shop::UebernehmeWebBestellung(web, {});
    }
    m_form = forms::Existing<frmAuftragswesenAuftragserfassung>();
    QVERIFY(m_form);
    QCOMPARE(m_form->lngKundenID, annaID);
    QCOMPARE(Header(1, 1).toInt(), annaID);
    QVERIFY(m_form->findChild<QPlainTextEdit*>(QStringLiteral("txt_KundenAdresse"))
                ->toPlainText()
                .contains(QStringLiteral("Meier Anna")));
    QCOMPARE(Field("txt_SucheTelefonNummer")->text(), QStringLiteral("0442011122"));

    PickProduct(QStringLiteral("P1"));
    (*m_dialogs)->QueueAnswer(forms::Answer::No); // no receipt
    Click("cmdSave");
    QCOMPARE(
        ordertest::Scalar(QStringLiteral("SELECT lng_KundenID FROM tbl_Auftragswesen_Bestellungen_Master "
                                         "WHERE lng_TrxNr = 1000"))
            .toInt(),
        annaID);
    QVERIFY2((*m_dialogs)->AsScripted(), qPrintable((*m_dialogs)->Problems()));
}

QTEST_MAIN(tst_Verwerfen)

void tst_Verwerfen::aCallRingingDuringTheQuestionStays_data()
{
    QTest::addColumn<bool>("panel"); // the question comes from a click on the caller panel, else Enter
    QTest::addColumn<bool>("ja");
    QTest::newRow("caller panel, Yes") << true << true;
    QTest::newRow("caller panel, No") << true << false;
    QTest::newRow("telephone number, Yes") << false << true;
    QTest::newRow("telephone number, No") << false << false;
}

// A call that rings while the discard question is open is shown once it is answered, whatever the answer,
// and is not taken; the call the operator took is the only one that leaves the panel.
void tst_Verwerfen::aCallRingingDuringTheQuestionStays()
{
    QFETCH(bool, panel);
    QFETCH(bool, ja);
    QVERIFY(Open());
    const QString mueller = QStringLiteral("0442213344");
    const QString neu = QStringLiteral("0449998877"); // a caller who is no customer
    Search(QStringLiteral("0791234567"));             // Meier, with a line
    PickProduct(QStringLiteral("P1"));
    const qint32 meier = m_form->lngKundenID;
    QVERIFY(meier > 0);
    auto* anzeige = m_mdi->findChild<QToolButton*>(QStringLiteral("ShowISDNNr"));
    QVERIFY(anzeige);
    if (panel) {
        m_mdi->BasicCAPI32_IncomingCall(QString(), mueller, QString());
        QCOMPARE(anzeige->text(), mueller);
    }
    (*m_dialogs)->ClearQuestions();
    // The box's own event loop turns while it is open, so the call is handled then.
    (*m_dialogs)->WhileNextBoxOpen([this, neu] {
        m_mdi->BasicCAPI32_IncomingCall(QString(), neu, QString());
        QCoreApplication::processEvents();
    });
    (*m_dialogs)->QueueAnswer(ja ? forms::Answer::Yes : forms::Answer::No);
    if (panel) {
        anzeige->click();
    } else {
        Search(mueller);
    }
    QCOMPARE(Asked(kNichtGespeichert), 1);
    QVERIFY(anzeige->isVisible());
    QCOMPARE(anzeige->text(), neu);
    QCOMPARE(AnrufFlag(neu), 0);
    QCOMPARE(m_form->lngKundenID, ja ? KundeMitTelefon(mueller) : meier);
    QCOMPARE(Field("txt_SucheTelefonNummer")->text(), ja ? mueller : QStringLiteral("0791234567"));
    if (panel) {
        QCOMPARE(AnrufFlag(mueller), ja ? 1 : 0);
    }
}

#include "tst_verwerfen.moc"
