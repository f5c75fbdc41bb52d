// peram-seeds: writes small sound models that hold what only the program's own classes read (a
// resource list with its labels, narratives with nodes, transitions and an overlay canvas), in
// the binary and the ASCII stream, as seeds of the fuzzer and sound files of the damaged-file
// corpus. peram-corpus links the library alone and cannot make them itself.
//   peram-seeds OUT_DIR        writes OUT_DIR/program-classes.peram and OUT_DIR/program-classes.osgt,
//                              and the resource list alone: OUT_DIR/resource-list.ere as the bar
//                              exports it, and OUT_DIR/resource-list.peram, the binary stream that
//                              the probe hands back for that file and the bounded reader takes
#include "common/AtomicFileWriter.h"
#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "narratives/Narrative.h"
#include "narratives/NarrativeNode.h"
#include "narratives/NarrativeTransition.h"
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "resources/EResourcesList.h"

#include <osg/Geode>
#include <osg/Group>
#include <osg/Shape>
#include <osg/ShapeDrawable>

#include <fstream>
#include <iostream>

namespace
{
osg::ref_ptr<EResourcesList> resources()
{
    struct Entry
    {
        const char* name;
        int kind;
        const char* type;
        const char* path;
        int global;
        erCategory category;
    };
    const Entry entries[] = {
        {"Harbour wall", EResourcesNode::KIND_FILE, "pdf", "docs/harbour wall.pdf", 1, {"Places", 200, 60, 40}},
        {"Pier", EResourcesNode::KIND_LINK, "URL", "https://example.org/pier", 1, {"Archive", 40, 110, 200}},
        {"Caf\xC3\xA9 note", EResourcesNode::KIND_NOTE, "NOTE", "", 0, {"Places", 200, 60, 40}},
        {"", EResourcesNode::KIND_LINK, "", "mailto:curator@example.org", 0, {"", 0, 0, 0}},
    };
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    int i = 0;
    for (const Entry& entry : entries)
    {
        osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
        node->setResourceName(entry.name);
        node->setErType(entry.kind);
        node->setResourceType(entry.type);
        node->setResourcePath(entry.path);
        node->setResourceDiscription(std::string("About ") + entry.name + ", for visitors.");
        node->setAuthor("Curator");
        node->setGlobal(entry.global);
        node->setCategory(entry.category);
        node->setAutoLaunch(1);
        node->setReposition(i % 2);
        node->setLocalRange(5.0f + i);
        node->setViewMatrix(osg::Matrixd::translate(2.0 * i, -3.0, 1.5));
        list->push(node.get(), new PRLabel(entry.type, 0));
        ++i;
    }
    return list;
}

osg::ref_ptr<Narrative> narrative(const std::string& title, int nodes, bool overlay)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName(title);
    narrative->setAuthor("Curator");
    narrative->setDescription("A walk around the box.");
    for (int i = 0; i < nodes; ++i)
    {
        osg::ref_ptr<NarrativeNode> node = new NarrativeNode(overlay && i == 0);
        if (PRCanvas* canvas = node->findOverlayCanvas()) canvas->addWidget(new PRLabel("Welcome", 0));
        node->setViewMatrix(osg::Matrixd::rotate(0.5 * i, osg::Vec3d(0, 0, 1)) * osg::Matrixd::translate(0, -8, 2));
        node->setPause(2.0f + i);
        osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
        transition->setDuration(3.0f);
        narrative->insertNode(i - 1, node.get(), transition.get());
    }
    if (nodes > 1) narrative->setSelection(1, true);
    return narrative;
}

bool write(const osg::Node& root, const std::string& path, bool ascii)
{
    std::ofstream out(path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    const bool ok = writeNodeStream(root, out, ascii);
    out.close();
    return ok && out.good();
}

/** The resource list as a file of its own, written as the bar's export writes it, and read back as
    its import reads it; false with the reason on standard error. */
bool writeResourceSeeds(const std::string& dir)
{
    const osg::ref_ptr<EResourcesList> list = resources();
    const std::string ere = dir + "/resource-list.ere";
    AtomicFileWriter file(ere);
    if (!file.create() || !writeNodeStream(*list, file.stream(), true) || !file.commit())
    {
        std::cerr << "peram-seeds: cannot write " << ere << std::endl;
        return false;
    }
    const ModelFileReader::Result back = ModelFileReader::readAsciiStreamFile(ere);
    const EResourcesList* read = dynamic_cast<const EResourcesList*>(back.node.get());
    if (back.status != ModelFileReader::READ_OK || !read || read->size() != list->size())
    {
        std::cerr << "peram-seeds: " << ere << " does not read back as the list: " << back.detail << std::endl;
        return false;
    }
    // The fuzzer reads binary streams only: this is what it would be handed for the file above.
    const std::string binary = dir + "/resource-list.peram";
    if (!write(*read, binary, false))
    {
        std::cerr << "peram-seeds: cannot write " << binary << std::endl;
        return false;
    }
    const ModelFileReader::Result again = ModelFileReader::read(binary);
    if (again.status != ModelFileReader::READ_OK || !dynamic_cast<const EResourcesList*>(again.node.get()))
    {
        std::cerr << "peram-seeds: " << binary << " does not read back: " << again.detail << std::endl;
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " OUT_DIR" << std::endl;
        return 2;
    }
    const std::string dir = argv[1];
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Geode> box = new osg::Geode;
    box->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 4.0f)));
    root->addChild(box.get());
    root->addChild(resources().get());
    root->addChild(narrative("Around the box", 3, true).get());
    root->addChild(narrative("", 0, false).get());

    for (const bool ascii : {false, true})
    {
        const std::string path = dir + "/program-classes" + (ascii ? ".osgt" : ".peram");
        if (!write(*root, path, ascii))
        {
            std::cerr << "peram-seeds: cannot write " << path << std::endl;
            return 1;
        }
        // A seed the program itself refuses would only teach the fuzzer the refusal.
        const ModelFileReader::Result back = ModelFileReader::read(path);
        if (back.status != ModelFileReader::READ_OK || !back.node.valid())
        {
            std::cerr << "peram-seeds: " << path << " does not read back: " << back.detail << std::endl;
            return 1;
        }
    }
    return writeResourceSeeds(dir) ? 0 : 1;
}
