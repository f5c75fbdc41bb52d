/*
 * Maps each toolkit key code to the key its press queued, so its release reports that same key and
 * releaseAll can let go of whatever is still down.
 */
#include "navigation/HeldKeys.h"

#include <osgGA/EventQueue>

// A repeated press of one code keeps only the latest key.
void HeldKeys::press(int code, int key) { _keys[code] = key; }

int HeldKeys::release(int code, int fallback)
{
    const std::map<int, int>::iterator held = _keys.find(code);
    if (held == _keys.end()) return fallback;
    const int key = held->second;
    _keys.erase(held);
    return key;
}

void HeldKeys::releaseAll(osgGA::EventQueue& queue)
{
    for (const std::map<int, int>::value_type& held : _keys) queue.keyRelease(held.second);
    _keys.clear();
}
