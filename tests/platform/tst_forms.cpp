/*
 * Tests the forms helpers that size and place widgets: twip-to-pixel sizing, single-instance MDI
 * children, and modal dialogs tied to the registered MDI area. It also tests Enter chains,
 * select-all on focus, Escape to a close button, and a Wait that keeps events flowing and that a
 * recorder can replace. Small local form classes give the registry types to build, and frmEins
 * counts its constructions so reuse can be told from rebuilding. Tests that need the MDI area
 * register it with SetMdiArea and clear it with nullptr at the end, because the area belongs to a
 * local main window.
 */
#include "platform/forms/FormRegistry.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/Wait.h"
#include "tests/support/RecordedWaits.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Each construction increments built, which the MDI test resets and reads. The size of 4500 x 3000
// twips comes to 300 x 200 pixels.
class frmEins : public QWidget {
public:
    frmEins()
    {
        ++built;
        resize(forms::TwipsToPixels(4500, 3000));
    }
    // The counter is static and shared by all instances, so the MDI test resets it itself before
    // counting.
    static inline int built = 0;
};

class frmZwei : public QWidget {
public:
    frmZwei() { resize(forms::TwipsToPixels(3000, 1500)); }
};

// Counts paint events so the Wait test can show that repaints still happen during a wait.
class PaintCounter : public QWidget {
public:
    int painted = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++painted; }
};

// At 3000 x 1500 twips the dialog is 200 x 100 pixels, the size the modal test expects it to be
// shown at.
class dlgModal : public QDialog {
public:
    dlgModal() { resize(forms::TwipsToPixels(3000, 1500)); }
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    // The expected pixels are twips divided by 15, rounded to the nearest whole number. For
    // example, 2500 gives 166.7, so 167, and 12700 gives 846.7, so 847.
    void twipsToPixels_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("rounds down") << 7000 << 467; // 466.7
        QTest::newRow("column") << 2500 << 167;
        QTest::newRow("window") << 12700 << 847;
    }
    void twipsToPixels()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(forms::TwipsToPixels(twips), pixels);
    }

    void mdiChildIsOneInstanceBroughtToFront()
    {
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // ShowMdiChild places forms in whichever area is registered here.
        forms::SetMdiArea(area);

        frmEins::built = 0;
        frmEins* eins = forms::ShowMdiChild<frmEins>();
        QCOMPARE(forms::Existing<frmEins>(), eins);
        QMdiSubWindow* child = area->activeSubWindow();
        QVERIFY(child);
        QCOMPARE(child->widget(), eins);
        QCOMPARE(child->size(), QSize(300, 200)); // 4500 x 3000 twips
        const QSize view = area->viewport()->size();
        // A newly loaded child is centred in the viewport: its top-left corner sits at half the
        // spare width and half the spare height.
        QCOMPARE(child->pos(), QPoint((view.width() - 300) / 2, (view.height() - 200) / 2));

        forms::ShowMdiChild<frmZwei>();
        QVERIFY(area->activeSubWindow() != child);
        // The child is moved and minimized so that showing it again can be seen to restore it
        // without re-centring.
        child->move(10, 10);
        child->showMinimized();

        // The second call returns the same object without a new construction. It adds no
        // subwindow, activates and un-minimizes the child, and leaves its position alone.
        QCOMPARE(forms::ShowMdiChild<frmEins>(), eins);
        QCOMPARE(frmEins::built, 1);
        QCOMPARE(area->subWindowList().size(), 2);
        QCOMPARE(area->activeSubWindow(), child);
        QVERIFY(!child->isMinimized());
        QCOMPARE(child->pos(), QPoint(10, 10)); // a form already open keeps its place

        // Closing the child unloads the form; the next call loads a new one.
        child->close();
        // QTRY is used because the form is unloaded through the event loop after the close, not at
        // once.
        QTRY_VERIFY(!forms::Existing<frmEins>());
        eins = forms::ShowMdiChild<frmEins>();
        QCOMPARE(frmEins::built, 2);
        QCOMPARE(area->subWindowList().size(), 2);

        // A form that closes itself takes its child window along.
        eins->close();
        // Closing the form widget itself also removes its subwindow, leaving only frmZwei.
        QTRY_COMPARE(area->subWindowList().size(), 1);
        QVERIFY(!forms::Existing<frmEins>());
        // The area is unregistered before main, which owns the area, is destroyed at the end of
        // this test.
        forms::SetMdiArea(nullptr);
    }

    void modalDialogGoesWithTheMainWindow()
    {
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        forms::SetMdiArea(area);

        // Instance returns the same object on each call and does not show it.
        dlgModal* dialog = forms::Instance<dlgModal>();
        QCOMPARE(forms::Instance<dlgModal>(), dialog);
        QSize shownSize;
        // With the dialog as context, the zero-delay callback runs inside ShowModal's event loop,
        // after the dialog has been shown.
        QTimer::singleShot(0, dialog, [&] {
            shownSize = dialog->size();
            dialog->accept();
        });
        QCOMPARE(forms::ShowModal(dialog), int(QDialog::Accepted));
        QCOMPARE(shownSize, QSize(200, 100)); // the size its load set
        // The dialog is parented to the main window, not the MDI area, and is still its own
        // top-level window.
        QCOMPARE(dialog->parentWidget(), &main);
        QVERIFY(dialog->isWindow());
        forms::SetMdiArea(nullptr);
    }

    void enterMovesAlongTheChain()
    {
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* name = new QLineEdit;
        auto* unit = new QComboBox;
        unit->setEditable(true);
        auto* price1 = new QLineEdit;
        auto* price2 = new QLineEdit;
        auto* other = new QLineEdit;
        auto* ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        for (QWidget* w : QList<QWidget*>{name, unit, price1, price2, other, ok})
            layout->addWidget(w);
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The two chains share price1. Enter on price1 follows the second chain to price2, and
        // Wrap sends Enter on price2 back to price1.
        auto* enter = new forms::EnterChain(&window);
        enter->Link({name, unit, price1});
        enter->Link({price1, price2}, forms::EnterChain::Wrap);

        name->setFocus();
        // Both Return and keypad Enter move the focus along the chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), unit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), price1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), price2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), price1); // wraps
        // The chain consumes the key, so the default OK button never accepts and the dialog stays
        // open.
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(window.isVisible()); // the default button never saw the key

        // A field outside the chains keeps its own Enter.
        QSignalSpy returned(other, &QLineEdit::returnPressed);
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
    }

    void textBoxSelectsAllOnFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* plain = new QLineEdit(QStringLiteral("ohne"));
        auto* name = new QLineEdit(QStringLiteral("Müller"));
        auto* note = new QPlainTextEdit(QStringLiteral("Zweite Etage\nlinks"));
        layout->addWidget(plain);
        layout->addWidget(name);
        layout->addWidget(note);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Only name and note get the helper, and plain is left out as the control case.
        forms::SelectAllOnFocus({name, note});

        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(3, name->height() / 2));
        QTRY_COMPARE(name->selectedText(), QStringLiteral("Müller"));
        note->setFocus(Qt::OtherFocusReason);
        // QTextCursor returns a paragraph break as U+2029, so the two lines come back joined by
        // that character.
        QTRY_COMPARE(note->textCursor().selectedText(), QStringLiteral("Zweite Etage\u2029links"));
        // Without the helper a click only places the cursor.
        QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(3, plain->height() / 2));
        // A fixed wait is used because nothing should change here, and a QTRY check cannot prove
        // that something stays absent.
        QTest::qWait(20);
        QCOMPARE(plain->selectedText(), QString());
        // Focus back by the program selects again.
        name->setSelection(0, 0);
        name->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(name->selectedText(), QStringLiteral("Müller"));
    }

    void escapePressesTheCloseButton()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        auto* close = new QPushButton(QStringLiteral("Schliessen"));
        layout->addWidget(field);
        layout->addWidget(close);
        forms::CloseOnEscape(&window, close);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicked(close, &QPushButton::clicked);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(clicked.count(), 1);
        // Another window's Escape is not ours.
        QWidget other;
        auto* otherField = new QLineEdit(&other);
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        otherField->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(otherField, Qt::Key_Escape);
        QCOMPARE(clicked.count(), 1);
    }

    void waitKeepsPaintingAndTimers()
    {
        PaintCounter window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int paintedBefore = window.painted;
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        // The 5 ms ticker must fire during the 60 ms wait, which shows that timers keep running.
        ticker.start(5);

        window.update();
        QElapsedTimer clock;
        clock.start();
        // Wait returns after at least 60 ms, and during that time the timers run and the pending
        // update() is painted.
        forms::Wait(60);
        QVERIFY(clock.elapsed() >= 60);
        QVERIFY(ticks > 0);
        QVERIFY(window.painted > paintedBefore);
    }

    void testsReplaceTheWait()
    {
        QElapsedTimer clock;
        clock.start();
        {
            // While RecordedWaits exists, Wait only records the requested time; WaitAfterWriteMs
            // comes to 1000 here.
            testsupport::RecordedWaits waits;
            forms::Wait(forms::WaitAfterWriteMs);
            QCOMPARE(waits.requested(), QList<int>{1000});
        }
        // Staying under 500 ms shows that the 1000 ms request did not really sleep.
        QVERIFY(clock.elapsed() < 500);
    }

    // Last: the German texts stay loaded for the rest of the process.
    void standardButtonsSpeakGerman()
    {
        // The call returns true once the German texts are loaded; they then apply to every later
        // message box in the process.
        QVERIFY(forms::UseGermanStandardTexts());
        QMessageBox box(QMessageBox::Question, QStringLiteral("Bestellung drucken"),
                        QStringLiteral("Wollen Sie die Bestellung drucken ?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Mnemonic ampersands are removed so the check compares only the visible text.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Abbrechen"));
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
