#include "platform/forms/Keyboard.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>

namespace forms {
namespace {

class SelectAllFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
        return false;
    }
};

} // namespace

EnterChain::EnterChain(QObject* parent) : QObject(parent)
{
}

void EnterChain::Link(const QList<QWidget*>& fields, Ending ending)
{
    for (qsizetype i = 0; i + 1 < fields.size(); ++i)
        SetNext(fields[i], fields[i + 1]);
    if (ending == Wrap && fields.size() > 1)
        SetNext(fields.last(), fields.first());
}

void EnterChain::SetNext(QWidget* from, QWidget* to)
{
    if (!m_next.contains(from)) {
        from->installEventFilter(this);
        connect(from, &QObject::destroyed, this, [this](QObject* gone) { m_next.remove(gone); });
    }
    m_next.insert(from, to);
}

bool EnterChain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return false;
    const auto next = m_next.constFind(watched);
    if (next == m_next.constEnd() || !next.value())
        return false;
    next.value()->setFocus(Qt::OtherFocusReason);
    return true;
}

void SelectAllOnFocus(const QList<QWidget*>& textBoxes)
{
    for (QWidget* box : textBoxes) {
        static const QString marker = QStringLiteral("forms_SelectAllOnFocus");
        if (box->findChild<QObject*>(marker, Qt::FindDirectChildrenOnly))
            continue;
        auto* filter = new SelectAllFilter(box);
        filter->setObjectName(marker);
        box->installEventFilter(filter);
    }
}

void CloseOnEscape(QWidget* window, QAbstractButton* closeButton)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, closeButton, &QAbstractButton::click);
}

} // namespace forms
