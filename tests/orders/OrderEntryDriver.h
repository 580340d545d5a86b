#pragma once

// Works order entry as an operator does, for the tests that drive its window: keys to the focused widget,
// the telephone search, picks from the product and extra lists, a typed grid cell and a button's click.

#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "control/CCurCell.h"
#include "control/CTabulonCtrl.h"
#include "control/GridWindow.h"
#include "platform/forms/ListGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace ordertest {

// A key pressed and released where the operator's keys go: an open popup, else the focused widget.
inline void Press(int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target) {
        target = QApplication::focusWidget();
    }
    QVERIFY(target != nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
}

// Types the text key by key (digits on their keys, every other character on a letter key).
inline void Type(const QString& text)
{
    for (const QChar c : text) {
        Press(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, QString(c));
    }
}

// Types the number into the telephone search field and presses Enter.
inline void Search(frmAuftragswesenAuftragserfassung* form, const QString& number)
{
    auto* field = form->findChild<QLineEdit*>(QStringLiteral("txt_SucheTelefonNummer"));
    QVERIFY(field);
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, number);
    QTest::keyClick(field, Qt::Key_Return);
}

// Clicks the entry of a picker list ("ProdukteGrid", "ExtrasGrid"), as the operator's click picks it.
inline void PickFrom(frmAuftragswesenAuftragserfassung* form, const char* list, const QString& text)
{
    auto* grid = form->findChild<forms::ListGrid*>(QLatin1String(list));
    QVERIFY(grid);
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->CellText(row, 1) == text) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no %1 in %2").arg(text, QLatin1String(list))));
}

// Moves to the cell, opens its editor with F2 and types the text over what it holds, ending with Enter.
inline void TypeIntoCell(tabulon::CTabulonCtrl* grid, int row, qint32 column, const QString& text)
{
    grid->CurCell().SetRow(row);
    grid->CurCell().SetColumn(column);
    grid->gridWindow()->setFocus();
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "no editor opened");
    editor->selectAll();
    Type(text);
    Press(Qt::Key_Return, QStringLiteral("\r"));
}

// Clicks the window's button of this name, which must be there and enabled.
inline void Click(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b && b->isEnabled(), button);
    b->click();
}

} // namespace ordertest
