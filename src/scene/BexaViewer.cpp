#include "scene/BexaViewer.h"

BexaViewer* BexaViewer::instance = nullptr;

BexaViewer::~BexaViewer()
{
    if (instance == this) instance = nullptr;
}
