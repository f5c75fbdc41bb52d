#include "widgets/WidgetManager.h"

#include <osg/Notify>

namespace osgNewWidget {

WidgetManager* WidgetManager::instance()
{
    // Deliberately never released: views and event handlers holding a
    // reference may be torn down after static destructors have run.
    static WidgetManager* s_instance = [] {
        WidgetManager* manager = new WidgetManager;
        manager->ref();
        return manager;
    }();
    return s_instance;
}

void WidgetManager::showMessage(const std::string& text, MessageCorner corner, bool sticky)
{
    _lastMessageText = text;
    _lastMessageCorner = corner;
    _lastMessageSticky = sticky;
    OSG_NOTICE << text << std::endl;
}

} // namespace osgNewWidget
