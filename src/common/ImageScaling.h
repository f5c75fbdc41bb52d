#pragma once
#include <osg/Image>
#include <osg/ref_ptr>

/** `source` scaled to `width` x `height` by averaging the source area under each pixel (every
    source pixel counts with the part of it that a target pixel covers), in the source's pixel
    format; an alpha channel comes out fully opaque. 8-bit RGB, RGBA, BGR, BGRA, luminance and
    luminance-alpha images; null for any other kind or an empty size. */
osg::ref_ptr<osg::Image> scaleImageOpaque(const osg::Image& source, int width, int height);
