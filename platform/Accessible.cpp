/*
 * Registers a factory with Qt that gives a TImage a canvas interface and returns null for other
 * objects, leaving them to Qt's other factories.
 */
#include "platform/Accessible.h"

#include "platform/TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface* platformInterface(const QString&, QObject* object) {
    if (auto* image = dynamic_cast<TImage*>(object))
        return new QAccessibleWidget(image, QAccessible::Canvas);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    QAccessible::installFactory(platformInterface);
}
