// The task-menu entry of a grid control in Designer: "Edit Properties..." opens the property pages; what
// they change is written through the form window's cursor, so Designer records an undo step and marks the
// form changed.
#pragma once

#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class QAction;

namespace tabulon {

class CTabulonCtrl;

class TabulonTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    TabulonTaskMenu(CTabulonCtrl* control, QObject* parent);

    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void editProperties();

    CTabulonCtrl* control_;
    QAction* edit_;
};

class TabulonTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT

public:
    explicit TabulonTaskMenuFactory(QExtensionManager* parent = nullptr);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};

} // namespace tabulon
