#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace forms {

// The Enter key (either one) moves the focus along fixed chains of fields instead of reaching the
// widget or the dialog's default button. Fields outside every chain keep their own Enter handling.
//   auto* enter = new forms::EnterChain(this);
//   enter->Link({ui->txt_Extra, ui->combo_Einheit, ui->txt_Preis1});
//   enter->Link(prices, forms::EnterChain::Wrap); // the last one goes back to the first
class EnterChain : public QObject {
    Q_OBJECT
public:
    enum Ending { Stop, Wrap };
    explicit EnterChain(QObject* parent);

    void Link(const QList<QWidget*>& fields, Ending ending = Stop);
    void SetNext(QWidget* from, QWidget* to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, QPointer<QWidget>> m_next;
};

// A text box (QLineEdit, QPlainTextEdit, QTextEdit) selects its whole text whenever it receives the
// focus, also by a mouse click or a programmatic setFocus.
void SelectAllOnFocus(const QList<QWidget*>& textBoxes);

// A field of digits only. Typed keys other than digits are refused; pasted text keeps its digits and loses
// the rest, so "044 201 11 22" arrives as "0442011122", as if typed, up to the field's length. Text set by
// the program is left as it is.
void DigitsOnly(const QList<QLineEdit*>& fields);

// Escape anywhere in the window presses its close button, as in every list-and-mask window.
void CloseOnEscape(QWidget* window, QAbstractButton* closeButton);

} // namespace forms
