/*
 * Registers the program's compiled-in Qt resources on the first call; later calls do nothing.
 */
#include "resources_init.h"

#include <QtGlobal>

// Outside the namespace because Q_INIT_RESOURCE declares an external function, which must be a
// global one.
static void RegisterTembrixResources() {
    Q_INIT_RESOURCE(resources);
}

namespace tembrix {

void EnsureResources() {
    static const bool registered = (RegisterTembrixResources(), true);
    (void)registered;
}

} // namespace tembrix
