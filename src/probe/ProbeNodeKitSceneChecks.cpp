// The probe checks no scene (the program checks what the probe hands back), and the node kits' checks
// would make it load the animation kit, and the viewer and window libraries that kit links, at every
// start. Its copy of the scene check has no rows for the kits' classes.

#include "loading/SceneWalk.h"

const scenecheck::ClassRows& scenecheck::nodeKitRows()
{
    static const ClassRows none;
    return none;
}

std::string scenecheck::checkNodeKitLinks(const SceneWalk&) { return std::string(); }
