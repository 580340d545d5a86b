/*
 * Tests the forms::Dialogs service in two modes. With a ScriptedDialogsGuard in place, queued
 * answers are used up and each call is recorded as a Question to check afterwards. Without a
 * guard, the real Qt dialogs open and whenModalOpens drives them from inside their exec() loop.
 * The scripted tests cover recording, the answers given when nothing is queued, reports of misfit
 * and leftover answers, and nested guards. The real-dialog tests check that titles, texts, icons,
 * buttons, presets and page ranges reach the widgets and that the widgets' results come back.
 * whenModalOpens must be armed before the blocking call, because that call returns only after the
 * dialog closes.
 */
#include "platform/forms/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

// Registering both enums as metatypes lets QTest::addColumn and QFETCH carry them in the
// data-driven tests below.
Q_DECLARE_METATYPE(forms::Buttons)
Q_DECLARE_METATYPE(forms::Answer)

namespace {

// Runs `act` on the modal dialog that the next call opens (the real dialogs block in exec()).
void whenModalOpens(std::function<void(QWidget*)> act)
{
    // The timer has no parent and frees itself through deleteLater. Its 10 ms polls keep firing
    // inside the dialog's nested event loop, which is how the action reaches a dialog whose exec()
    // has not yet returned.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer stops before act runs, so later ticks cannot act on this or any later
            // modal widget.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    // One answer of each kind is queued before any call. The first call is an OK-only Message, and
    // the queued Yes does not fit it. That Yes is therefore left for AskYesNo, which returns true.
    void scriptedRecordsEachQuestion()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        dialogs->QueueAnswer(forms::Answer::Yes);
        dialogs->QueueInput(QStringLiteral("42"));
        dialogs->QueueFile(QStringLiteral("/tmp/bild.jpg"));
        // The second field is the printer name and the fourth the copy count, as the checks on
        // printer->name and printer->copies below read them.
        dialogs->QueuePrinter(forms::PrinterChoice{QString(), QStringLiteral("Kueche"), QString(), 2});

        forms::Message(QStringLiteral("Fehlende Eingabe"), QStringLiteral("Bitte Namen eingeben."));
        QVERIFY(forms::AskYesNo(QStringLiteral("Löschen"), QStringLiteral("Wirklich löschen?")));
        QCOMPARE(forms::Dialogs::instance().InputBox(QStringLiteral("Anzahl"), QStringLiteral("Eingabe"),
                                                     QStringLiteral("1")),
                 std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(forms::Dialogs::instance().GetOpenFileName(QString(), QStringLiteral("/tmp"),
                                                            QStringLiteral("Images (*.gif *.jpg)")),
                 QStringLiteral("/tmp/bild.jpg"));
        const auto printer =
            forms::Dialogs::instance().ChoosePrinter({QString(), QStringLiteral("PDF"), {}, 1});
        QVERIFY(printer);
        QCOMPARE(printer->name, QStringLiteral("Kueche"));
        QCOMPARE(printer->copies, 2);

        const QList<testsupport::Question>& q = dialogs->Questions();
        // Five questions are recorded, one per call, including the Message that no answer fitted.
        QCOMPARE(q.size(), 5);
        QCOMPARE(q[0].kind, testsupport::Question::Kind::MsgBox);
        QCOMPARE(q[0].title, QStringLiteral("Fehlende Eingabe"));
        QCOMPARE(q[0].text, QStringLiteral("Bitte Namen eingeben."));
        QCOMPARE(q[0].icon, forms::Icon::Information);
        QCOMPARE(q[0].buttons, forms::Buttons::Ok);
        QVERIFY(q[0].answerDidNotFit); // the queued Yes stays for the question that follows
        QCOMPARE(q[1].buttons, forms::Buttons::YesNo);
        QCOMPARE(q[1].icon, forms::Icon::Question);
        QVERIFY(!q[1].unscripted);
        QCOMPARE(q[2].kind, testsupport::Question::Kind::InputBox);
        QCOMPARE(q[2].defaultText, QStringLiteral("1"));
        QCOMPARE(q[3].directory, QStringLiteral("/tmp"));
        QCOMPARE(q[3].filter, QStringLiteral("Images (*.gif *.jpg)"));
        QCOMPARE(q[4].preset.name, QStringLiteral("PDF"));

        // AsScripted is false because one question got an answer that did not fit. Problems names
        // that question by its title.
        QVERIFY(!dialogs->AsScripted());
        QVERIFY(dialogs->Problems().contains(QStringLiteral("Fehlende Eingabe")));
    }

    // With nothing queued, each button set gets the answer that changes nothing: Ok for a lone OK
    // box, Cancel wherever Cancel is offered, and No for a plain Yes/No box.
    void scriptedDefaultsChangeNothing_data()
    {
        QTest::addColumn<forms::Buttons>("buttons");
        QTest::addColumn<forms::Answer>("expected");
        QTest::newRow("ok") << forms::Buttons::Ok << forms::Answer::Ok;
        QTest::newRow("ok cancel") << forms::Buttons::OkCancel << forms::Answer::Cancel;
        QTest::newRow("yes no") << forms::Buttons::YesNo << forms::Answer::No;
        QTest::newRow("yes no cancel") << forms::Buttons::YesNoCancel << forms::Answer::Cancel;
    }
    void scriptedDefaultsChangeNothing()
    {
        QFETCH(forms::Buttons, buttons);
        QFETCH(forms::Answer, expected);
        testsupport::ScriptedDialogsGuard dialogs;
        QCOMPARE(forms::Dialogs::instance().MsgBox(QStringLiteral("?"), buttons, forms::Icon::None, {}),
                 expected);
        // Unscripted input, save-file and printer calls give no value, an empty path and no
        // choice. All four calls, the MsgBox included, are still recorded and each is flagged
        // unscripted.
        QVERIFY(!forms::Dialogs::instance().InputBox({}, {}, {}));
        QVERIFY(forms::Dialogs::instance().GetSaveFileName({}, QStringLiteral("Backup"), {}).isEmpty());
        QVERIFY(!forms::Dialogs::instance().ChoosePrinter({}));
        QCOMPARE(dialogs->Questions().size(), 4);
        for (const testsupport::Question& q : dialogs->Questions())
            QVERIFY(q.unscripted);
    }

    // Both a misfit answer and a queued answer that no question took make AsScripted false. It
    // turns true only once every queued answer has been used by a question it fits.
    void scriptedFlagsMisfitsAndLeftovers()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        dialogs->QueueAnswer(forms::Answer::Yes); // does not fit an OK box
        forms::Message(QStringLiteral("Hinweis"), QStringLiteral("Gespeichert."));
        QVERIFY(dialogs->Last().answerDidNotFit);
        QVERIFY(!dialogs->AsScripted());

        // The second guard starts with an empty queue and record, so the first guard's misfit does
        // not count against it.
        testsupport::ScriptedDialogsGuard fresh;
        fresh->QueueAnswer(forms::Answer::Yes);
        QVERIFY(!fresh->AsScripted()); // queued but never asked
        QVERIFY(forms::AskYesNo(QStringLiteral("Frage"), QStringLiteral("Weiter?")));
        // Problems is printed as the failure message, so a failing run shows why the script did
        // not match.
        QVERIFY2(fresh->AsScripted(), qPrintable(fresh->Problems()));
    }

    // Guards nest like a stack. Leaving the inner scope puts the outer guard back, so the later
    // Message lands in the outer record alone and the inner call is not counted there.
    void guardRestoresPreviousService()
    {
        testsupport::ScriptedDialogsGuard outer;
        {
            testsupport::ScriptedDialogsGuard inner;
            forms::Message(QStringLiteral("innen"), QStringLiteral("x"));
            QCOMPARE(inner->Questions().size(), 1);
        }
        forms::Message(QStringLiteral("aussen"), QStringLiteral("y"));
        QCOMPARE(outer->Questions().size(), 1);
        QCOMPARE(outer->Last().title, QStringLiteral("aussen"));
    }

    void realMessageBoxShowsWhatItWasGiven_data()
    {
        QTest::addColumn<forms::Buttons>("buttons");
        QTest::addColumn<int>("press"); // QMessageBox::StandardButton, or 0 to close with Escape
        QTest::addColumn<forms::Answer>("expected");
        QTest::newRow("ok") << forms::Buttons::Ok << int(QMessageBox::Ok) << forms::Answer::Ok;
        QTest::newRow("yes") << forms::Buttons::YesNo << int(QMessageBox::Yes) << forms::Answer::Yes;
        QTest::newRow("no") << forms::Buttons::YesNo << int(QMessageBox::No) << forms::Answer::No;
        QTest::newRow("cancel") << forms::Buttons::YesNoCancel << int(QMessageBox::Cancel)
                                << forms::Answer::Cancel;
        // Escape gives Cancel when the box offers Cancel and No for a Yes/No box, the same answers
        // as the scripted defaults.
        QTest::newRow("escape ok/cancel") << forms::Buttons::OkCancel << 0 << forms::Answer::Cancel;
        QTest::newRow("escape yes/no") << forms::Buttons::YesNo << 0 << forms::Answer::No;
    }
    void realMessageBoxShowsWhatItWasGiven()
    {
        QFETCH(forms::Buttons, buttons);
        QFETCH(int, press);
        QFETCH(forms::Answer, expected);

        // These are filled by reference inside the dialog's event loop and read only after MsgBox
        // returns. If the dialog is not a message box they keep these defaults, and the
        // comparisons fail.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons shown;
        whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close(); // the comparisons below then fail instead of hanging
                return;
            }
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            shown = box->standardButtons();
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        });
        // MsgBox takes the text first and the title last. The text carries markup and umlauts so
        // the test can check that it reaches the box unchanged.
        const forms::Answer answer =
            forms::Dialogs::instance().MsgBox(QStringLiteral("Kunde <b>Müller</b> löschen?"), buttons,
                                              forms::Icon::Warning, QStringLiteral("Kunde löschen"));
        QCOMPARE(answer, expected);
        QCOMPARE(title, QStringLiteral("Kunde löschen"));
        QCOMPARE(text, QStringLiteral("Kunde <b>Müller</b> löschen?"));
        QCOMPARE(icon, QMessageBox::Warning);
        // Each Buttons value maps to the exact set of standard buttons the box must show; for
        // example, YesNoCancel must show Yes, No and Cancel and nothing else.
        const QMap<forms::Buttons, QMessageBox::StandardButtons> expectedButtons{
            {forms::Buttons::Ok, QMessageBox::Ok},
            {forms::Buttons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel},
            {forms::Buttons::YesNo, QMessageBox::Yes | QMessageBox::No},
            {forms::Buttons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel}};
        QCOMPARE(shown, expectedButtons.value(buttons));
    }

    // InputBox takes prompt, title and default text in that order. Accepting returns the dialog's
    // text, and closing returns nullopt.
    void realInputBoxReturnsTextOrNothing()
    {
        whenModalOpens([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            // A wrong title, prompt or default text gives back a different text.
            if (dialog->windowTitle() == QStringLiteral("Menge") &&
                dialog->labelText() == QStringLiteral("Anzahl eingeben") &&
                dialog->textValue() == QStringLiteral("1"))
                dialog->setTextValue(QStringLiteral("3"));
            // The dialog is accepted even when a check fails, so the comparison below reports the
            // mismatch instead of the test blocking.
            dialog->accept();
        });
        QCOMPARE(forms::Dialogs::instance().InputBox(QStringLiteral("Anzahl eingeben"),
                                                     QStringLiteral("Menge"), QStringLiteral("1")),
                 std::optional<QString>(QStringLiteral("3")));

        // Closing the window without accepting stands for Cancel and must give no value.
        whenModalOpens([](QWidget* modal) { modal->close(); });
        QCOMPARE(forms::Dialogs::instance().InputBox(QStringLiteral("Anzahl"), QStringLiteral("Menge"), {}),
                 std::nullopt);
    }

    // The printer dialog lists the printers it is given (it never asks the print system itself), with
    // the preset printer and copies selected, and gives back the chosen printer as listed.
    void realPrinterDialogIsPresetWithTheCopies()
    {
        // Each entry lists driver first and name second, with the third field empty and one copy;
        // the check of choice->driver against "Star" relies on this order.
        const QList<forms::PrinterChoice> offered{{QStringLiteral("EPSON"), QStringLiteral("Kasse"), {}, 1},
                                                  {QStringLiteral("Star"), QStringLiteral("Küche"), {}, 1}};
        // A value of -1 shows afterwards that no spin box named "copies" was found.
        int shownCopies = -1;
        QStringList listed;
        whenModalOpens([&](QWidget* modal) {
            if (auto* copies = modal->findChild<QSpinBox*>(QStringLiteral("copies")))
                shownCopies = copies->value();
            auto* printer = modal->findChild<QComboBox*>(QStringLiteral("printer"));
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!printer || !dialog) {
                modal->close();
                return;
            }
            for (int i = 0; i < printer->count(); ++i)
                listed << printer->itemText(i);
            QCOMPARE(printer->currentText(), QStringLiteral("Küche")); // the preset
            dialog->accept();
        });
        // The preset asks for 3 copies on "Küche". The copy count comes from the preset, while the
        // driver comes from the offered entry with that name.
        const auto choice = forms::Dialogs::instance().ChoosePrinter(
            {QString(), QStringLiteral("Küche"), QString(), 3}, offered);
        QVERIFY(choice);
        QCOMPARE(listed, (QStringList{QStringLiteral("Kasse"), QStringLiteral("Küche")}));
        QCOMPARE(shownCopies, 3);
        QCOMPARE(choice->copies, 3);
        QCOMPARE(choice->name, QStringLiteral("Küche"));
        QCOMPARE(choice->driver, QStringLiteral("Star"));

        // Closing the printer dialog, even with printers offered, gives no choice.
        whenModalOpens([](QWidget* modal) { modal->close(); });
        QVERIFY(!forms::Dialogs::instance().ChoosePrinter({}, offered));
    }
    // A preset printer the print system no longer lists (a receipt printer that was removed) stays
    // selected, marked as missing, and cannot be printed on; it is not replaced by the first printer.
    void realPrinterDialogKeepsAMissingPresetPrinter()
    {
        // The same two printers are offered as above, so the preset "Bon" matches neither name.
        const QList<forms::PrinterChoice> offered{{QStringLiteral("EPSON"), QStringLiteral("Kasse"), {}, 1},
                                                  {QStringLiteral("Star"), QStringLiteral("Küche"), {}, 1}};
        QString shown;
        // This starts as true, so the check also fails when no button box is found.
        bool printable = true;
        whenModalOpens([&](QWidget* modal) {
            if (auto* printer = modal->findChild<QComboBox*>(QStringLiteral("printer")))
                shown = printer->currentText();
            if (auto* buttons = modal->findChild<QDialogButtonBox*>())
                printable = buttons->button(QDialogButtonBox::Ok)->isEnabled();
            modal->close();
        });
        // The call returns no choice because the window is closed. The captured combo text and OK
        // state show how the missing preset was presented.
        QVERIFY(!forms::Dialogs::instance().ChoosePrinter({QString(), QStringLiteral("Bon"), QString(), 1},
                                                          offered));
        QCOMPARE(shown, QStringLiteral("Bon (nicht verfügbar)"));
        QVERIFY(!printable);
    }

    // Each printer is listed with its state; a page range is asked where the page count is known (all
    // pages unless narrowed), and the chosen range comes back.
    void realPrinterDialogMarksPrintersAndTakesAPageRange_data()
    {
        // A page count of 0 means the page range is unknown. In that case no range boxes are
        // expected, and the choice carries 0 for both pages.
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("from"); // 0: left as shown
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("fromChosen");
        QTest::addColumn<int>("toChosen");
        // With 303 pages and the boxes left alone, the range shown and returned is 1 to 303.
        QTest::newRow("all pages by default") << 303 << 0 << 0 << 1 << 303;
        // Setting both boxes to 12 must return the single page 12 as both ends.
        QTest::newRow("one page again") << 303 << 12 << 12 << 12 << 12;
        QTest::newRow("page count not known") << 0 << 0 << 0 << 0 << 0;
    }
    void realPrinterDialogMarksPrintersAndTakesAPageRange()
    {
        QFETCH(int, pageCount);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, fromChosen);
        QFETCH(int, toChosen);
        QList<forms::PrinterChoice> offered{{QStringLiteral("EPSON"), QStringLiteral("Kasse"), {}, 1},
                                            {QStringLiteral("Star"), QStringLiteral("Küche"), {}, 1}};
        // Only the second printer refuses jobs, so only its entry carries the state suffix.
        offered[1].status = forms::PrinterStatus::Refusing;
        forms::PrinterChoice preset{QString(), QStringLiteral("Kasse"), QString(), 1};
        preset.pageCount = pageCount;
        QStringList listed;
        QList<int> shownRange;
        whenModalOpens([&](QWidget* modal) {
            if (auto* printer = modal->findChild<QComboBox*>(QStringLiteral("printer"))) {
                for (int i = 0; i < printer->count(); ++i)
                    listed << printer->itemText(i);
            }
            auto* fromBox = modal->findChild<QSpinBox*>(QStringLiteral("fromPage"));
            auto* toBox = modal->findChild<QSpinBox*>(QStringLiteral("toPage"));
            // When no range boxes exist, shownRange stays empty; the case with no known page count
            // expects exactly that.
            if (fromBox && toBox) {
                shownRange = {fromBox->value(), toBox->value()};
                if (to > 0)
                    toBox->setValue(to);
                if (from > 0)
                    fromBox->setValue(from);
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
            else
                modal->close();
        });
        const auto choice = forms::Dialogs::instance().ChoosePrinter(preset, offered);
        QVERIFY(choice);
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("Kasse"), QStringLiteral("Küche (nimmt keine Aufträge an)")}));
        // The shown range must be 1 to the page count when the count is known, and empty
        // otherwise.
        QCOMPARE(shownRange, pageCount > 0 ? (QList<int>{1, pageCount}) : QList<int>{});
        QCOMPARE(choice->name, QStringLiteral("Kasse"));
        QCOMPARE(choice->fromPage, fromChosen);
        QCOMPARE(choice->toPage, toChosen);
    }
};

// QTEST_MAIN creates the QApplication the dialogs need and runs each private slot in turn. Every
// _data slot feeds its rows to the test of the same name.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
