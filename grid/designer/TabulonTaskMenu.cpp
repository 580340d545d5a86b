#include "TabulonTaskMenu.h"

#include "control/CTabulonCtrl.h"
#include "control/pages/PropertyPagesDialog.h"

#include <QAction>
#include <QMetaProperty>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

#include <map>
#include <memory>

namespace tabulon {

namespace {

// The values of the control's own properties that Designer shows, by name. The pages change none of the
// widget properties it inherits (some of which, such as icons, never compare equal and would each become a
// step of their own in Designer's undo).
std::map<QString, QVariant> DesignableValues(const QObject* object)
{
    std::map<QString, QVariant> values;
    const QMetaObject* meta = object->metaObject();
    for (int i = CTabulonCtrl::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.isDesignable() && p.isWritable()) {
            values[QLatin1String(p.name())] = p.read(object);
        }
    }
    return values;
}

} // namespace

TabulonTaskMenu::TabulonTaskMenu(CTabulonCtrl* control, QObject* parent)
    : QObject(parent), control_(control), edit_(new QAction(tr("Edit Properties..."), this))
{
    connect(edit_, &QAction::triggered, this, &TabulonTaskMenu::editProperties);
}

QAction* TabulonTaskMenu::preferredEditAction() const
{
    return edit_;
}

QList<QAction*> TabulonTaskMenu::taskActions() const
{
    return {edit_};
}

void TabulonTaskMenu::editProperties()
{
    auto* dialog = new PropertyPagesDialog({control_}, control_->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto before = std::make_shared<std::map<QString, QVariant>>(DesignableValues(control_));
    // Each apply hands the changed properties to Designer: the old value is put back and the new one set
    // through the cursor, which records the step for undo and marks the form changed.
    const auto handOver = [this, before] {
        QDesignerFormWindowInterface* form = QDesignerFormWindowInterface::findFormWindow(control_);
        const std::map<QString, QVariant> after = DesignableValues(control_);
        for (const auto& [name, value] : after) {
            const auto old = before->find(name);
            if (!form || old == before->end() || old->second == value) {
                continue;
            }
            control_->setProperty(name.toLatin1().constData(), old->second);
            form->cursor()->setWidgetProperty(control_, name, value);
        }
        *before = after;
    };
    connect(dialog, &PropertyPagesDialog::applied, this, handOver);
    dialog->open();
}

TabulonTaskMenuFactory::TabulonTaskMenuFactory(QExtensionManager* parent) : QExtensionFactory(parent)
{
}

QObject* TabulonTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    if (iid != Q_TYPEID(QDesignerTaskMenuExtension)) {
        return nullptr;
    }
    if (auto* control = qobject_cast<CTabulonCtrl*>(object)) {
        return new TabulonTaskMenu(control, parent);
    }
    return nullptr;
}

} // namespace tabulon
