/*
 * Opens a fresh coordinate window on each call, filled before it is shown.
 */
#include "scene/CoordinateDialogHolder.h"

void CoordinateDialogHolder::show()
{
    CCoordinateDialog* window = new CCoordinateDialog;
    dialog = window;
    window->updateCoordinate();
    window->Show();
}
