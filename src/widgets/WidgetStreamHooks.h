#pragma once

namespace osgNewWidget
{

/**
 * Two corrections to the library's own wrappers that widgets in streams depend on. They
 * change no stored layout. Installed once when the program's library is loaded; safe to call
 * again.
 *
 * - A widget is brought to alpha 1 before its drawables are written, so that every stored
 *   colour carries its base alpha. The widget's own properties come after the geode's
 *   drawable list, too late for that: an overlay saved half-faded (or faded out after a
 *   narrative) would otherwise be stored faded and stay so for good.
 * - Texts with characters beyond Latin-1 ("€", Greek, Chinese) are read back from streams.
 *   The library writes such a text as an array object, but its reader expects the array
 *   layout of old files, so a binary model with one such label fails to load altogether and
 *   the ASCII stream loses the text. A text stored as 8-bit bytes is read as UTF-8 where the
 *   bytes form it and as Windows-1252 otherwise (files written on Windows).
 */
void installWidgetStreamHooks();

} // namespace osgNewWidget
