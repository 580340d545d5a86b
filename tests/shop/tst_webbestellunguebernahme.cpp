// A web order taken over from the web-order window into the real order-entry window of the demo
// restaurant: the customer found by the web telephone number, the lines from the shop's detail page on
// loopback completed by order entry's own line handling, with the totals that typed lines would give.

#include "app/core/WorkingWindows.h"
#include "app/core/frmMDI.h"
#include "app/orders/WebUebernahmen.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenAuftragserfassung.h"
#include "app/orders/modAuftragswesenVorbestellungen.h"
#include "app/shop/frmInternetBestellungen.h"
#include "app/shop/modInternetBestellungen.h"
#include "control/CCells.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/util/Clock.h"

#include "ShopSettingsTest.h"
#include "support/LoopbackHttpServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::LoopbackHttpServer;

namespace {

QByteArray Record(int isProdukt, qint32 id, const QString& anzahl, const QString& bezeichnung = QString())
{
    return QStringLiteral("<RECORD><ISPRODUKT>%1</ISPRODUKT><PRODUKTID>%2</PRODUKTID><ANZAHL>%3</ANZAHL>"
                          "<BEZEICHNUNG>%4</BEZEICHNUNG></RECORD>")
        .arg(isProdukt)
        .arg(id)
        .arg(anzahl, bezeichnung)
        .toUtf8();
}

QByteArray Details(const QByteArray& records)
{
    return "<BESTELLUNGEN>" + records + "</BESTELLUNGEN>";
}

qint32 Produkt(const char* code)
{
    return shoptest::Scalar(
               QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = ?"),
               {QLatin1String(code)})
        .toInt();
}

qint32 Extra(const QString& name)
{
    return shoptest::Scalar(
               QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_ProdukteExtras WHERE txt_Extra = ?"), {name})
        .toInt();
}

} // namespace

class TestWebBestellungUebernahme : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void threeLinesArriveAsTypedLines();
    void linesThatCannotBeTakenOver_data();
    void linesThatCannotBeTakenOver();
    void anOrderInTheWindowGoesOnlyOnYes_data();
    void anOrderInTheWindowGoesOnlyOnYes();
    void bookedWebOrderIsTakenOverAgainOnlyWhenAsked_data();
    void bookedWebOrderIsTakenOverAgainOnlyWhenAsked();
    void linkFollowsTheOrderThroughItsStores();
    void takeOverPricesInTheShopsPriceGroup_data();
    void takeOverPricesInTheShopsPriceGroup();

private:
    // The web order's three lines: a Margherita twice with two extras, 38.50 in price group 1.
    QByteArray ThreeLines() const
    {
        return Details(
            Record(1, Produkt("P1"), QStringLiteral("2")) +
            Record(0, Extra(QStringLiteral("Extra Käse")), QStringLiteral("2"),
                   QStringLiteral("Extra Käse")) +
            Record(0, Extra(QStringLiteral("Oliven")), QStringLiteral("1"), QStringLiteral("Oliven")));
    }
    // Double-clicks the web order in the web-order window, its list read anew.
    void DoubleClickWebOrder()
    {
        frmInternetBestellungen* window = forms::Instance<frmInternetBestellungen>();
        window->show();
        window->cmdShowAll_Click();
        auto* list = window->findChild<forms::ListGrid*>(QStringLiteral("BestellungGrid"));
        QVERIFY(list && list->model()->rowCount() == 1);
        list->selectRow(0);
        emit list->doubleClicked(list->model()->index(0, 1));
    }
    // Takes over the web order 4711 (Meier's mobile number, written with blanks) with this detail page.
    frmAuftragswesenAuftragserfassung* TakeOver(const QByteArray& details);
    QVariant Line(int row, qint32 column) const
    {
        return m_auftrag->BestellungGrid()->CellSet().Item(row, column).Value();
    }
    double Total(int row) const
    {
        return m_auftrag->BestellungTotalGrid()->CellSet().Item(row, 2).Value().toDouble();
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < m_auftrag->BestellungGrid()->RowSet().Count(); ++row) {
            if (!Line(row, m_auftrag->lngColCcy).toString().isEmpty()) {
                names << Line(row, m_auftrag->lngColBezeichnung).toString();
            }
        }
        return names;
    }

    std::unique_ptr<shoptest::Program> m_program;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<frmMDI> m_mdi;
    frmAuftragswesenAuftragserfassung* m_auftrag = nullptr;
};

void TestWebBestellungUebernahme::init()
{
    util::SetNow(QDateTime(QDate(2026, 5, 5), QTime(11, 0)));
    m_program = std::make_unique<shoptest::Program>(testsupport::TestProgramFolder::Content::Demo);
    QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_program->folder().writeConfig({{QStringLiteral("WebShop/BaseAddress"), m_server->baseAddress()},
                                             {QStringLiteral("WebShop/Folder"), QStringLiteral("shop/")},
                                             {QStringLiteral("WebShop/TimeoutSeconds"), 5}}));
    core::ClearWorkingWindows();
    core::RegisterWorkingWindows();
    m_mdi = std::make_unique<frmMDI>();
    m_mdi->show();
    shoptest::Execute(QStringLiteral(
        "INSERT INTO tbl_WebShop_Bestellungen_Master (lng_ID, txt_Firma, txt_Name, txt_Vorname, "
        "txt_Strasse, txt_Etage, txt_PLZOrt, txt_Telefon, txt_EMail, txt_Versandart, "
        "txt_Versandzeit, txt_Anmerkungen, dbl_Total) VALUES (4711, '', 'Meier', 'Hans', "
        "'Seeweg 3', '', '8000 Zürich', '079 123 45 67', 'hm@example.ch', 'Lieferung', "
        "'5. Mai 2026', '', 38.5)"));
}

void TestWebBestellungUebernahme::cleanup()
{
    delete forms::Existing<frmInternetBestellungen>();
    delete forms::Existing<frmAuftragswesenAuftragserfassung>();
    m_auftrag = nullptr;
    m_mdi.reset();
    core::ClearWorkingWindows();
    m_server.reset();
    m_program.reset();
    util::SetNow(QDateTime());
}

frmAuftragswesenAuftragserfassung* TestWebBestellungUebernahme::TakeOver(const QByteArray& details)
{
    m_server->setPage("/shop/WebShopBestellungen_Details.asp", details);
    m_program->dialogs().QueueAnswer(forms::Answer::Yes); // the customer found is the one
    frmInternetBestellungen* window = forms::Instance<frmInternetBestellungen>();
    window->show();
    auto* list = window->findChild<forms::ListGrid*>(QStringLiteral("BestellungGrid"));
    if (!list || list->model()->rowCount() != 1) {
        return nullptr;
    }
    list->selectRow(0);
    emit list->doubleClicked(list->model()->index(0, 1));
    m_auftrag = forms::Existing<frmAuftragswesenAuftragserfassung>();
    return m_auftrag;
}

void TestWebBestellungUebernahme::threeLinesArriveAsTypedLines()
{
    const qint32 p1 = Produkt("P1");
    QVERIFY(TakeOver(Details(
        Record(1, p1, QStringLiteral("2")) +
        Record(0, Extra(QStringLiteral("Extra Käse")), QStringLiteral("2"), QStringLiteral("Extra Käse")) +
        Record(0, Extra(QStringLiteral("Oliven")), QStringLiteral("1"), QStringLiteral("Oliven")))));
    QVERIFY2(m_program->dialogs().AsScripted(), qPrintable(m_program->dialogs().Problems()));
    QCOMPARE(m_server->received().last().target, QByteArray("/shop/WebShopBestellungen_Details.asp?ID=4711"));

    // The customer of the web order's telephone number, with the header of a new order.
    const qint32 meier =
        shoptest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Natel = '0791234567'"))
            .toInt();
    QVERIFY(meier > 0);
    QCOMPARE(m_auftrag->lngKundenID, meier);
    QCOMPARE(m_auftrag->BestellungDetailsGrid()->CellSet().Item(1, 1).Value().toInt(), meier);
    QVERIFY(m_auftrag->findChild<QWidget*>(QStringLiteral("cmdSave"))->isEnabled());

    // The product and its two extras, priced in the price group and with the shop's quantities.
    QCOMPARE(Names(), (QStringList{"Pizza Margherita", QStringLiteral("Extra Käse"), "Oliven"}));
    const struct {
        double anzahl, anzahlIntern, preis;
        int isProdukt;
    } expected[] = {{2, 2, 33.00, 1}, {2, 0, 4.00, 0}, {1, 0, 1.50, 0}};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(Line(row, m_auftrag->lngColAnzahl).toDouble(), expected[row].anzahl);
        QCOMPARE(Line(row, m_auftrag->lngColAnzahlIntern).toDouble(), expected[row].anzahlIntern);
        QCOMPARE(Line(row, m_auftrag->lngColPreis).toDouble(), expected[row].preis);
        QCOMPARE(Line(row, m_auftrag->lngColIsProdukt).toInt(), expected[row].isProdukt);
        QCOMPARE(Line(row, m_auftrag->lngColProduktID).toInt(), p1); // the extras belong to the pizza
        QCOMPARE(Line(row, m_auftrag->lngColMWSt).toDouble(), 2.6);
    }
    QCOMPARE(Line(0, m_auftrag->lngColKurzzeichen).toString(), QStringLiteral("P1"));
    QCOMPARE(Line(1, m_auftrag->lngColExtraID).toInt(), Extra(QStringLiteral("Extra Käse")));
    QCOMPARE(m_auftrag->intFindMode, 0);

    // The totals as the window computes them for typed lines: VAT at 2.6 % only, net + VAT = total.
    auto cents = [](double value) { return qRound64(value * 100); };
    double netto = 0;
    for (int row = 0; row < 3; ++row) {
        netto += Line(row, m_auftrag->lngColPreisOhneMWSt).toDouble();
    }
    QCOMPARE(cents(Total(3)), 3850);
    QCOMPARE(cents(Total(0)), cents(netto));
    QCOMPARE(cents(Total(1)), 0);
    QCOMPARE(cents(Total(2)), 3850 - cents(netto));
    QVERIFY(Total(2) > 0.9 && Total(2) < 1.0); // 2.6 % of 38.50 within the line roundings
}

// A detail page of the named lines: a product by its short code ("P1"), "gone" for a product id that no
// product has, "1 OR 1=1" for a record with that text as its id, anything else an extra by its name.
QByteArray DetailsOf(const QStringList& lines)
{
    QByteArray records;
    for (const QString& line : lines) {
        if (line == QLatin1String("1 OR 1=1")) {
            records +=
                "<RECORD><ISPRODUKT>1</ISPRODUKT><PRODUKTID>1 OR 1=1</PRODUKTID><ANZAHL>1</ANZAHL></RECORD>";
        } else if (line == QLatin1String("gone")) {
            records += Record(1, 999999, QStringLiteral("1"));
        } else if (line.size() == 2) {
            records += Record(1, Produkt(qPrintable(line)), QStringLiteral("1"));
        } else {
            records += Record(0, Extra(line), QStringLiteral("1"), line);
        }
    }
    return Details(records);
}

void TestWebBestellungUebernahme::linesThatCannotBeTakenOver_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message"); // empty: none
    const QString kaese = QStringLiteral("Extra Käse");
    QTest::newRow("a product that is gone, with its extra")
        << QStringList{"gone", kaese, "P2", kaese} << QStringList{"Pizza Prosciutto", kaese}
        << "2 von 4 Positionen der Internet Bestellung konnten nicht übernommen werden.";
    QTest::newRow("an extra before any product")
        << QStringList{kaese, "P2"} << QStringList{"Pizza Prosciutto"}
        << "1 von 2 Positionen der Internet Bestellung konnten nicht übernommen werden.";
    QStringList many;
    QStringList hundert;
    for (int i = 0; i < 101; ++i) {
        many << (i % 2 ? "P2" : "P1");
        hundert << (i % 2 ? "Pizza Prosciutto" : "Pizza Margherita");
    }
    hundert.removeLast();
    QTest::newRow("more lines than rows")
        << many << hundert
        << "1 von 101 Positionen der Internet Bestellung konnten nicht übernommen werden.\n"
           "Die Bestellung kann höchstens 100 Positionen enthalten.";
    QTest::newRow("a product id that is no number")
        << QStringList{"P1", "1 OR 1=1"} << QStringList{}
        << "Die Positionen der Internet Bestellung konnten nicht gelesen werden. Die Auftragserfassung "
           "enthält nur den Kunden.";
    QTest::newRow("no records") << QStringList{} << QStringList{} << "";
}

void TestWebBestellungUebernahme::linesThatCannotBeTakenOver()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    QVERIFY(TakeOver(DetailsOf(lines)));
    QCOMPARE(Names(), names);
    // What the total of the lines taken says is another test's.
    QList<testsupport::Question> questions = m_program->dialogs().Questions();
    questions.removeIf([](const testsupport::Question& question) {
        return question.text.startsWith(QStringLiteral("Das Total der Bestellung ("));
    });
    QCOMPARE(questions.size(), message.isEmpty() ? 1 : 2); // the customer question, then the message
    if (!message.isEmpty()) {
        QCOMPARE(questions.last().title, QStringLiteral("Internet Bestellung"));
        QCOMPARE(questions.last().text, message);
    }
    // No half line stays behind: every row with a name is a complete line.
    for (int row = 0; row < m_auftrag->BestellungGrid()->RowSet().Count(); ++row) {
        QCOMPARE(Line(row, m_auftrag->lngColBezeichnung).toString().isEmpty(),
                 Line(row, m_auftrag->lngColCcy).toString().isEmpty());
    }
    QVERIFY(m_auftrag->lngKundenID > 0);
}

void TestWebBestellungUebernahme::anOrderInTheWindowGoesOnlyOnYes_data()
{
    QTest::addColumn<bool>("ja");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

// An order being taken in the window when a web order is taken over: the window asks first. No keeps
// that order as it was, and neither the customer nor a line of the web order reaches it; Yes shows the
// web order alone.
void TestWebBestellungUebernahme::anOrderInTheWindowGoesOnlyOnYes()
{
    QFETCH(bool, ja);
    auto* auftrag = qobject_cast<frmAuftragswesenAuftragserfassung*>(core::ShowWorkingWindow(
        QStringLiteral("frmAuftragswesenAuftragserfassung"), core::WindowShow::ModelessToFront));
    QVERIFY(auftrag);
    m_auftrag = auftrag;
    auftrag->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"))
        ->setText(QStringLiteral("0442213344")); // Müller, on the line
    auftrag->txt_SucheTelefonNummer_KeyPress(13);
    QVERIFY(auftrag->TakeProductLine(0, Produkt("P2"), QStringLiteral("P2"), QStringLiteral("1")));
    const orders::Bestellung vorher = auftrag->BestellungAusMaske();

    m_server->setPage("/shop/WebShopBestellungen_Details.asp", DetailsOf({"P1", "P3"}));
    // The shop's total is the total of its lines, so the take-over tells no difference.
    shoptest::Execute(QStringLiteral(
        "UPDATE tbl_WebShop_Bestellungen_Master SET dbl_Total = (SELECT SUM(r.dbl_Preis) FROM "
        "tbl_Verwaltung_Produkte_Preise r JOIN tbl_Verwaltung_Produkte p ON p.lng_ID = r.lng_ProduktID "
        "WHERE p.txt_Kurzzeichen IN ('P1', 'P3') AND r.lng_Gruppe = 1)"));
    m_program->dialogs().QueueAnswer(forms::Answer::Yes); // the customer found is the one
    m_program->dialogs().QueueAnswer(ja ? forms::Answer::Yes : forms::Answer::No);
    frmInternetBestellungen* window = forms::Instance<frmInternetBestellungen>();
    window->show();
    auto* list = window->findChild<forms::ListGrid*>(QStringLiteral("BestellungGrid"));
    QVERIFY(list && list->model()->rowCount() == 1);
    list->selectRow(0);
    emit list->doubleClicked(list->model()->index(0, 1));

    QVERIFY2(m_program->dialogs().AsScripted(), qPrintable(m_program->dialogs().Problems()));
    QCOMPARE(m_program->dialogs().Last().text,
             QStringLiteral("Die Bestellung ist nicht gespeichert. Wollen Sie sie verwerfen ?"));
    const qint32 meier =
        shoptest::Scalar(
            QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kunden WHERE txt_Natel = '0791234567'"))
            .toInt();
    int detailRequests = 0;
    for (const LoopbackHttpServer::Received& request : m_server->received()) {
        detailRequests += request.target.startsWith("/shop/WebShopBestellungen_Details.asp") ? 1 : 0;
    }
    if (ja) {
        QCOMPARE(detailRequests, 1);
        QCOMPARE(auftrag->lngKundenID, meier);
        QCOMPARE(Names(), (QStringList{"Pizza Margherita", "Pizza Funghi"}));
    } else {
        QCOMPARE(detailRequests, 0);
        QVERIFY(auftrag->BestellungAusMaske() == vorher);
        QCOMPARE(Names(), QStringList{"Pizza Prosciutto"});
    }
}

// A web order taken over and booked is remembered with its order number, also over a poll that replaces
// the web orders; taking it over again asks first, and No leaves everything as it is.
void TestWebBestellungUebernahme::bookedWebOrderIsTakenOverAgainOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("again");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestWebBestellungUebernahme::bookedWebOrderIsTakenOverAgainOnlyWhenAsked()
{
    QFETCH(bool, again);
    testsupport::ScriptedDialogs& dialogs = m_program->dialogs();
    QVERIFY(TakeOver(ThreeLines()));
    dialogs.QueueAnswer(forms::Answer::No); // no receipt
    m_auftrag->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    QVERIFY2(dialogs.AsScripted(), qPrintable(dialogs.Problems()));
    QCOMPARE(shoptest::Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Auftragswesen_Bestellungen_Master"))
                 .toInt(),
             1);
    QVERIFY(Names().isEmpty());

    // The next poll replaces the web orders; the shop still lists this one.
    QCOMPARE(
        shop::ImportWebShopBestellungen(QStringLiteral(
            "<BESTELLUNGEN><RECORD><ID>4711</ID><FIRMA></FIRMA><NAME>Meier</NAME><VORNAME>Hans</VORNAME>"
            "<STRASSE>Seeweg 3</STRASSE><ETAGE></ETAGE><PLZORT>8000 Zürich</PLZORT><TELEFON>079 123 45 67"
            "</TELEFON><EMAIL>hm@example.ch</EMAIL><VERSANDART>Lieferung</VERSANDART><VERSANDZEIT>5. Mai "
            "2026</VERSANDZEIT><ANMERKUNG></ANMERKUNG><TOTAL>38.50</TOTAL></RECORD>")),
        std::optional<int>(1));

    dialogs.ClearQuestions();
    const qsizetype requests = m_server->received().size();
    dialogs.QueueAnswer(again ? forms::Answer::Yes : forms::Answer::No);
    if (again)
        dialogs.QueueAnswer(forms::Answer::Yes); // the customer found is the one
    DoubleClickWebOrder();
    QVERIFY2(dialogs.AsScripted(), qPrintable(dialogs.Problems()));
    const testsupport::Question question = dialogs.Questions().value(0);
    QCOMPARE(question.title, QStringLiteral("Internet Bestellung"));
    QCOMPARE(question.text,
             QStringLiteral("Diese Internet-Bestellung wurde bereits als Auftrag 1000 übernommen. "
                            "Wollen Sie sie nochmals übernehmen ?"));
    QCOMPARE(question.buttons, forms::Buttons::YesNo);
    if (!again) {
        QCOMPARE(dialogs.Questions().size(), 1);
        QCOMPARE(m_server->received().size(), requests);
        QVERIFY(Names().isEmpty());
        return;
    }
    QCOMPARE(m_server->received().size(), requests + 1);
    QCOMPARE(Names().size(), 3);
    // Booked a second time, both orders are named at the next take-over.
    dialogs.QueueAnswer(forms::Answer::No); // no receipt
    m_auftrag->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    dialogs.ClearQuestions();
    dialogs.QueueAnswer(forms::Answer::No);
    DoubleClickWebOrder();
    QCOMPARE(dialogs.Last().text,
             QStringLiteral("Diese Internet-Bestellung wurde bereits als Aufträge 1000, 1001 "
                            "übernommen. Wollen Sie sie nochmals übernehmen ?"));
}

// The link of a web order follows its order through the stores: stored as a pre-order, stored again, booked
// from the pre-order, cancelled; a pre-order deleted takes its link along. Another web order is untouched.
void TestWebBestellungUebernahme::linkFollowsTheOrderThroughItsStores()
{
    auto von = [](qint64 web) {
        const orders::WebUebernahmen u = orders::UebernahmenVon(core::MainConnection, web);
        QStringList texts;
        for (const qint32 nummer : u.auftraege)
            texts << QStringLiteral("A%1").arg(nummer);
        for (const qint32 nummer : u.vorbestellungen)
            texts << QStringLiteral("V%1").arg(nummer);
        return texts.join(QLatin1Char(' '));
    };
    orders::Bestellung bestellung;
    bestellung.Kopf.lng_KundenID = 1;
    bestellung.Kopf.lng_KurierID = 1;
    bestellung.Kopf.BestellDatum = QDate(2026, 5, 5);
    bestellung.Kopf.LieferDatum = QDate(2026, 5, 9);
    bestellung.WebBestellung = 4711;
    QCOMPARE(von(4711), QString());

    const std::optional<qint32> v1 = orders::SaveVorbestellung(bestellung);
    QVERIFY(v1);
    QCOMPARE(von(4711), QStringLiteral("V%1").arg(*v1));
    // Opened from the pre-order list, the order carries no web order of its own any more.
    orders::Bestellung wieder = bestellung;
    wieder.WebBestellung = 0;
    const std::optional<qint32> v2 = orders::SaveVorbestellung(wieder, *v1);
    QVERIFY(v2 && *v2 != *v1);
    QCOMPARE(von(4711), QStringLiteral("V%1").arg(*v2));
    const std::optional<qint32> nummer = orders::SaveBestellung(wieder, *v2);
    QCOMPARE(nummer, std::optional<qint32>(1000));
    QCOMPARE(von(4711), QStringLiteral("A1000"));
    QVERIFY(orders::DeleteBestellung(1000));
    QCOMPARE(von(4711), QString());

    const std::optional<qint32> v3 = orders::SaveVorbestellung(bestellung);
    QVERIFY(v3);
    QCOMPARE(von(4711), QStringLiteral("V%1").arg(*v3));
    QVERIFY(orders::DeleteVorbestellung(*v3));
    QCOMPARE(von(4711), QString());
    QCOMPARE(shoptest::Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_WebShop_Uebernahmen WHERE "
                                             "lng_Vorbestellung IS NOT NULL"))
                 .toInt(),
             0);
    QCOMPARE(von(4712), QString());
}

// The shop's prices are those of price group 1, whatever group the order window was left in; a total that
// then differs from the shop's is told with both amounts.
void TestWebBestellungUebernahme::takeOverPricesInTheShopsPriceGroup_data()
{
    QTest::addColumn<int>("gruppe");      // the order window's group before the take-over
    QTest::addColumn<double>("webTotal"); // the shop's total
    QTest::addColumn<QString>("message"); // empty: none
    const QString differs =
        QStringLiteral("Das Total der Bestellung (38.50 CHF) weicht vom Total der "
                       "Internet-Bestellung (%1 CHF) ab. Bitte prüfen Sie die Positionen.");
    QTest::newRow("group 3, the shop's total") << 3 << 38.5 << QString();
    QTest::newRow("group 1, another total") << 1 << 40.0 << differs.arg(QStringLiteral("40.00"));
    QTest::newRow("group 3, another total") << 3 << 38.49 << differs.arg(QStringLiteral("38.49"));
}

void TestWebBestellungUebernahme::takeOverPricesInTheShopsPriceGroup()
{
    QFETCH(int, gruppe);
    QFETCH(double, webTotal);
    QFETCH(QString, message);
    shoptest::Execute(QStringLiteral("UPDATE tbl_WebShop_Bestellungen_Master SET dbl_Total = ?"), {webTotal});
    auto* auftrag = qobject_cast<frmAuftragswesenAuftragserfassung*>(core::ShowWorkingWindow(
        QStringLiteral("frmAuftragswesenAuftragserfassung"), core::WindowShow::Modeless));
    QVERIFY(auftrag);
    auto* combo = auftrag->findChild<QComboBox*>(QStringLiteral("combo_PreisGruppe"));
    combo->setCurrentIndex(gruppe - 1);
    emit combo->activated(gruppe - 1);
    QCOMPARE(auftrag->PreisGruppe(), gruppe);

    QVERIFY(TakeOver(ThreeLines()));
    QCOMPARE(m_auftrag, auftrag);
    QCOMPARE(auftrag->PreisGruppe(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("Gruppe 1"));
    QCOMPARE(Line(0, auftrag->lngColPreis).toDouble(), 33.0);
    QCOMPARE(Line(1, auftrag->lngColPreis).toDouble(), 4.0);
    QCOMPARE(Line(2, auftrag->lngColPreis).toDouble(), 1.5);
    QCOMPARE(qRound64(Total(3) * 100), 3850);
    const QList<testsupport::Question>& questions = m_program->dialogs().Questions();
    QCOMPARE(questions.size(), message.isEmpty() ? 1 : 2); // the customer question, then the message
    if (!message.isEmpty()) {
        QCOMPARE(questions.last().title, QStringLiteral("Internet Bestellung"));
        QCOMPARE(questions.last().text, message);
        QCOMPARE(questions.last().icon, forms::Icon::Warning);
    }
}

QTEST_MAIN(TestWebBestellungUebernahme)
#include "tst_webbestellunguebernahme.moc"
