#pragma once

#include <QList>
#include <QString>

class QAction;
class QMenuBar;

namespace tembrix {

// Fills `bar` with the compiled-in menu `name` ("TEMBRIX_MENU"). Each item's
// command number is its action's data() and its object name "command_<id>".
// Returns the item actions in menu order; empty when there is no such menu.
QList<QAction*> BuildMenuBar(QMenuBar* bar, const QString& name);

} // namespace tembrix
