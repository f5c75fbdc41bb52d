// Stored form of narratives, in a model file (each a child of the model root) and as the root of
// a ".nar" file. The order of the properties, their types and their defaults are a file format.

#include "narratives/Narrative.h"
#include "narratives/NarrativeNode.h"
#include "narratives/NarrativeReference.h"
#include "narratives/NarrativeTransition.h"

#include "common/PeramSerializers.h"
#include "loading/BoundedInputIterator.h"
#include "loading/BoundedSceneValidator.h"

#include <osgDB/InputStream>
#include <osgDB/ObjectWrapper>
#include <osgDB/OutputStream>

#include <cmath>

namespace
{
/** A text whose construction value is "Unknown": the "osg::Object" part of a narrative has
    already called setName with the empty object name when this is read, so a stored empty text
    would otherwise stay empty instead of reading back as the construction value. */
template <typename C> class UnknownIfEmptySerializer : public peram::StringSerializer<C>
{
public:
    typedef peram::StringSerializer<C> Base;
    using Base::Base;

    bool read(osgDB::InputStream& is, osg::Object& obj) override
    {
        peram::detail::callSetter(OBJECT_CAST<C&>(obj), Base::_setter, std::string("Unknown"));
        return Base::read(is, obj);
    }
};

bool finiteMatrix(const osg::Matrixd& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m(r, c))) return false;
    return true;
}

/** Whether a node read from a file may join the narrative; repairs what can be repaired. A matrix
    that is not finite would reach the camera and, when playback stops there, the navigation. */
bool acceptNode(NarrativeNode& node, NarrativeTransition& transition)
{
    if (!finiteMatrix(node.getViewMatrix())) return false;
    if (!std::isfinite(node.getPause())) node.setPause(4.0f);
    if (!std::isfinite(transition.getDuration())) transition.setDuration(4.0f);
    // A narrative is no group, so the check of the scene read never reaches its nodes' children.
    return BoundedSceneValidator::checkAndDropNonFinite(node).empty();
}

// The smallest number of bytes a stored node can take (its class name's length and its id): a
// count beyond what the rest of the stream can hold is damage, not a reason to loop for hours.
const std::size_t kMinStoredNodeBytes = 8;
} // namespace

namespace narrative_wrapper
{
static bool checkNarrativeNodes(const Narrative& narrative) { return narrative.getNumNodes() > 0; }

static bool writeNarrativeNodes(osgDB::OutputStream& os, const Narrative& narrative)
{
    const unsigned int count = narrative.getNumNodes();
    os << count << os.BEGIN_BRACKET << std::endl;
    for (unsigned int i = 0; i < count; ++i)
    {
        os.writeObject(narrative.getNode(i));
        if (i + 1 < count) os.writeObject(narrative.getTransition(i));
    }
    os << os.END_BRACKET << std::endl;
    return true;
}

static bool readNarrativeNodes(osgDB::InputStream& is, Narrative& narrative)
{
    unsigned int count = 0;
    is >> count;
    if (is.getException()) return true;
    if (const BoundedInputIterator* bounded = BoundedInputIterator::activeFor(is))
        if (count > bounded->remaining() / kMinStoredNodeBytes)
        {
            is.throwException("the narrative announces more nodes than the file holds");
            return true;
        }
    is >> is.BEGIN_BRACKET;
    for (unsigned int i = 0; i < count && !is.getException(); ++i)
    {
        osg::ref_ptr<osg::Object> nodeObject = is.readObject();
        if (is.getException()) break;
        osg::ref_ptr<osg::Object> transitionObject;
        if (i + 1 < count)
        {
            transitionObject = is.readObject();
            if (is.getException()) break;
        }
        else
            transitionObject = new NarrativeTransition;
        osg::ref_ptr<NarrativeNode> node = dynamic_cast<NarrativeNode*>(nodeObject.get());
        osg::ref_ptr<NarrativeTransition> transition = dynamic_cast<NarrativeTransition*>(transitionObject.get());
        if (node.valid() && transition.valid() && acceptNode(*node, *transition))
            narrative.insertNode(static_cast<int>(narrative.getNumNodes()) - 1, node.get(), transition.get());
    }
    if (!is.getException()) is >> is.END_BRACKET;
    narrative.clampSelection();
    return true;
}

static bool checkSelection(const Narrative& narrative) { return narrative.getSelectionIndex() >= 0; }

static bool writeSelection(osgDB::OutputStream& os, const Narrative& narrative)
{
    os << narrative.getSelectionIndex() << narrative.getSelectionOnTransition() << std::endl;
    return true;
}

static bool readSelection(osgDB::InputStream& is, Narrative& narrative)
{
    int index = -1;
    bool onTransition = false;
    is >> index >> onTransition;
    if (is.getException()) return true;
    narrative.setSelection(index, onTransition);
    // Playback starts at the selection, so it must name a node (or a transition that leads on).
    narrative.clampSelection();
    return true;
}

REGISTER_OBJECT_WRAPPER(Narrative, new Narrative, ::Narrative, "osg::Object osg::Node ::Narrative")
{
    PERAM_ADD_USER_SERIALIZER(NarrativeNodes);
    PERAM_ADD_USER_SERIALIZER(Selection);
    wrapper->addSerializer(
        new UnknownIfEmptySerializer<Narrative>("Name", "", &Narrative::getTitle, &Narrative::setTitle),
        osgDB::BaseSerializer::RW_STRING);
    wrapper->addSerializer(
        new UnknownIfEmptySerializer<Narrative>("Author", "", &Narrative::getAuthor, &Narrative::setAuthor),
        osgDB::BaseSerializer::RW_STRING);
    wrapper->addSerializer(new UnknownIfEmptySerializer<Narrative>("Description", "", &Narrative::getDescription,
                                                                   &Narrative::setDescription),
                           osgDB::BaseSerializer::RW_STRING);
    PERAM_ADD_BOOL_SERIALIZER(Lock, false);
}
} // namespace narrative_wrapper

namespace narrative_node_wrapper
{
REGISTER_OBJECT_WRAPPER(NarrativeNode, new NarrativeNode(false), ::NarrativeNode,
                        "osg::Object osg::Node osg::Group ::NarrativeNode")
{
    PERAM_ADD_MATRIXD_SERIALIZER(ViewMatrix, osg::Matrixd());
    wrapper->addSerializer(new peram::PropByValSerializer<NarrativeNode, float>(
                               "PauseAtNode", 4.0f, &NarrativeNode::getPause, &NarrativeNode::setPause),
                           osgDB::BaseSerializer::RW_FLOAT);
    wrapper->addSerializer(new peram::PropByValSerializer<NarrativeNode, bool>(
                               "StayOnNode", false, &NarrativeNode::getStay, &NarrativeNode::setStay),
                           osgDB::BaseSerializer::RW_BOOL);
    wrapper->addSerializer(new osgDB::ImageSerializer<NarrativeNode, osg::Image>(
                               "Image", nullptr, &NarrativeNode::getThumbnail, &NarrativeNode::setThumbnail),
                           osgDB::BaseSerializer::RW_IMAGE);
}
} // namespace narrative_node_wrapper

namespace narrative_reference_wrapper
{
REGISTER_OBJECT_WRAPPER(NarrativeReference, new NarrativeReference, ::NarrativeReference,
                        "osg::Object osg::Node ::NarrativeReference")
{
    PERAM_ADD_STRING_SERIALIZER(Filename, "");
}
} // namespace narrative_reference_wrapper

namespace narrative_transition_wrapper
{
REGISTER_OBJECT_WRAPPER(NarrativeTransition, new NarrativeTransition, ::NarrativeTransition,
                        "osg::Object osg::Node ::NarrativeTransition")
{
    PERAM_ADD_FLOAT_SERIALIZER(Duration, 4.0f);
}
} // namespace narrative_transition_wrapper
