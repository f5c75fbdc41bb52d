#pragma once
#include <map>

namespace osgGA
{
class EventQueue;
}

/** The keys a window has queued as pressed and not yet as released. A key that goes up while
    another window has the keyboard never comes back to the window that queued its press, and
    a mode would walk on it: the window releases them all when it loses the keyboard. */
class HeldKeys
{
public:
    /** Notes that the toolkit's key `code` was queued as `key`. */
    void press(int code, int key);
    /** The key that `code`'s press queued, or `fallback` when it is not held; forgets it. The
        release must carry the pressed key even when a modifier changed meanwhile. */
    int release(int code, int fallback);
    /** Queues a release for every held key and forgets them. */
    void releaseAll(osgGA::EventQueue& queue);

    bool empty() const { return _keys.empty(); }

private:
    std::map<int, int> _keys;
};
