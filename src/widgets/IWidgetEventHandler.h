#pragma once

#include "widgets/WidgetEvent.h"

namespace osgNewWidget
{

class Widget;

/** Receives the pointer events picked on a widget. Implementers are owned elsewhere: the
    widget only points at its handler. */
class IWidgetEventHandler
{
public:
    /** A pointer event on `widget` (null for events handed to the manager's listener). */
    virtual void handleEvent(Widget* widget, const WidgetEvent& event) = 0;
};

} // namespace osgNewWidget
