/*
 * Helpers that give form widgets keyboard habits by attaching event filters, validators or
 * shortcuts to them. These are parented to the widgets (EnterChain to its caller), so they go when
 * their owner goes. EnterChain keeps a table from a field to the field that follows it and
 * consumes a plain Enter. SelectAllOnFocus selects the text once a focus event has been handled.
 * DigitsOnly pairs a validator for digits with a filter that turns every kind of paste into an
 * insert of digits only. CloseOnEscape turns Escape into a click on a button.
 */
#include "platform/forms/Keyboard.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace forms {
namespace {

class SelectAllFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The timer gets the watched object as its context, so a box destroyed before the
        // zero-delay timer fires is never touched.
        if (event->type() == QEvent::FocusIn) {
            // After the event: a mouse click that gave the focus would otherwise place the cursor and
            // undo the selection.
            QTimer::singleShot(0, watched, [watched] {
                if (auto* edit = qobject_cast<QLineEdit*>(watched))
                    edit->selectAll();
                else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched))
                    plain->selectAll();
                else if (auto* rich = qobject_cast<QTextEdit*>(watched))
                    rich->selectAll();
            });
        }
        // The event is never consumed, so the box still takes the focus and handles it as usual.
        return false;
    }
};

// Keeps only the ASCII digits 0 to 9, so "044 201 11 22" gives "0442011122". Text without digits
// gives an empty string.
QString Digits(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

// Typing is refused by the field's validator; a paste would be refused whole. The paste key, the paste of
// the context menu and the middle button therefore insert the clipboard's digits, as many as the field
// has room for, as if they were typed.
class DigitsPasteFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = qobject_cast<QLineEdit*>(watched);
        // Read-only fields, and objects that are not line edits, get every event unchanged.
        if (!field || field->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            // Only the platform's paste key sequence is taken. Any other key reaches the field and
            // its validator.
            if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
                return false;
            PasteDigits(field, QClipboard::Clipboard);
            return true;
        case QEvent::MouseButtonRelease:
            // Where the clipboard has no selection mode, a middle-button release goes on to the
            // field unchanged.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
                !QGuiApplication::clipboard()->supportsSelection())
                return false;
            // Deselecting first makes the middle-button paste add text at the cursor instead of
            // replacing the selection. The room counted in PasteDigits then covers the whole text.
            field->deselect();
            PasteDigits(field, QClipboard::Selection);
            return true;
        case QEvent::ContextMenu: {
            // The line edit builds its own menu. WA_DeleteOnClose frees it once it closes.
            QMenu* menu = field->createStandardContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The menu's paste entry, found by the text the line edit gives it in any language.
            for (QAction* action : menu->actions()) {
                // The entry is matched against the line edit's translated label. startsWith lets
                // any text after the label still match.
                if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                    // Dropping the line edit's own connection to the entry makes it paste digits
                    // only.
                    disconnect(action, &QAction::triggered, field, nullptr);
                    connect(action, &QAction::triggered, field,
                            [field] { PasteDigits(field, QClipboard::Clipboard); });
                }
            }
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            // Consumed, so the field does not open its own menu as well.
            return true;
        }
        default:
            return false;
        }
    }

private:
    static void PasteDigits(QLineEdit* field, QClipboard::Mode mode)
    {
        // The room is the maximum length minus the characters that stay after the selection is
        // replaced. Example: maxLength 10, text "12345" with "45" selected gives 10 − (5 − 2) = 7.
        const qsizetype room = field->maxLength() - (field->text().size() - field->selectedText().size());
        // With 7 free places, a clipboard of "044 201 11 22" inserts "0442011". A text already
        // longer than maxLength gives negative room, which is clamped to 0, so nothing is
        // inserted.
        field->insert(Digits(QGuiApplication::clipboard()->text(mode)).left(std::max<qsizetype>(room, 0)));
    }
};

} // namespace

EnterChain::EnterChain(QObject* parent) : QObject(parent)
{
}

void EnterChain::Link(const QList<QWidget*>& fields, Ending ending)
{
    // Links each field to the one after it. Example: with a, b, c and Wrap, a→b, b→c and c→a. A
    // single field is never linked to itself.
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        SetNext(fields[i], fields[i + 1]);
    if (ending == Wrap && fields.size() > 1)
        SetNext(fields.last(), fields.first());
}

void EnterChain::SetNext(QWidget* from, QWidget* to)
{
    // The filter and the cleanup on destruction are installed once per field. A later SetNext only
    // replaces the target.
    if (!m_next.contains(from)) {
        from->installEventFilter(this);
        // The key is removed when the source field is destroyed. A destroyed target becomes null
        // through its QPointer and is checked in eventFilter.
        connect(from, &QObject::destroyed, this, [this](QObject* gone) { m_next.remove(gone); });
    }
    m_next.insert(from, to);
}

bool EnterChain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is removed so that keypad Enter counts like Return. Any other modifier, such
    // as Shift, lets the key through.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return false;
    const auto next = m_next.constFind(watched);
    // For a field outside every chain, or one whose target is gone, Enter goes on to the widget.
    if (next == m_next.constEnd() || !next.value())
        return false;
    next.value()->setFocus(Qt::OtherFocusReason);
    return true;
}

void SelectAllOnFocus(const QList<QWidget*>& textBoxes)
{
    for (QWidget* box : textBoxes) {
        // The marker is the filter's object name among the box's direct children. A second call
        // for the same box therefore adds no second filter.
        static const QString marker = QStringLiteral("forms_SelectAllOnFocus");
        if (box->findChild<QObject*>(marker, Qt::FindDirectChildrenOnly))
            continue;
        auto* filter = new SelectAllFilter(box);
        filter->setObjectName(marker);
        box->installEventFilter(filter);
    }
}

void DigitsOnly(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* field : fields) {
        // The pattern accepts an empty text and any run of ASCII digits. The validator belongs to
        // the field.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        field->installEventFilter(new DigitsPasteFilter(field));
    }
}

void CloseOnEscape(QWidget* window, QAbstractButton* closeButton)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Escape fires only while the focus is in the window or one of its children.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // click() runs the button's clicked handlers just as a mouse press would.
    QObject::connect(escape, &QShortcut::activated, closeButton, &QAbstractButton::click);
}

} // namespace forms
