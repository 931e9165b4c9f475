#pragma once

#include <QAccessibleWidget>

// What a screen reader is told about a plain widget that holds controls,
// without those that carry the property "screenReaderHidden": a field that
// the window never shows has nothing to tell, and is no place to go to.
class ContainerAccessible : public QAccessibleWidget
{
public:
    explicit ContainerAccessible(QWidget *container);

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QWidget *> shownChildren() const;
};
