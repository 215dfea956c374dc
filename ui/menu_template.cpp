/*
 * Turns a JSON resource into menus and hands back the item actions, each tagged with its command
 * number, for the caller to connect.
 */
#include "menu_template.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>

#include "resources_init.h"

namespace tembrix {

QList<QAction*> BuildMenuBar(QMenuBar* bar, const QString& name) {
    EnsureResources();
    QList<QAction*> actions;
    // "TEMBREX_MENU" is looked up as ":/tembrix_menu.json"; resource paths are case-sensitive.
    QFile file(":/" + name.toLower() + ".json");
    if (!file.open(QIODevice::ReadOnly)) return actions;
    // Text that is not valid JSON gives an empty object, so the loops add nothing.
    const QJsonObject menu = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue& popupValue : menu.value("popups").toArray()) {
        const QJsonObject popup = popupValue.toObject();
        QMenu* submenu = bar->addMenu(popup.value("text").toString());
        for (const QJsonValue& itemValue : popup.value("items").toArray()) {
            const QJsonObject item = itemValue.toObject();
            // An item without a number gets 0, which MainWindow::RunCommand ignores.
            const int id = item.value("id").toInt();
            QAction* action = submenu->addAction(item.value("text").toString());
            action->setData(id);
            action->setObjectName(QStringLiteral("command_%1").arg(id));
            actions << action;
        }
    }
    return actions;
}

} // namespace tembrix
